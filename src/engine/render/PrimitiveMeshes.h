#pragma once
// Built-in shapes for templates that need a plain solid (floors, walls, obstacles): shared
// meshes with positions, normals and texture coordinates, outward faces (the cross product of a
// triangle's first two edges points out of the solid).
//   "Plane"   1 × 1 on the xz-plane, facing +y, centred on the origin
//   "Cube"    1 × 1 × 1, centred on the origin
//   "Sphere"  diameter 1, centred on the origin
//   "Capsule" diameter 1 and height 2 along y, centred on the origin

#include <memory>
#include <string>

#include "engine/core/Mesh.h"

namespace Engine {

class PrimitiveMeshes {
public:
    // The one shared mesh of that shape; null for an unknown name.
    static std::shared_ptr<Mesh> Get(const std::string& name);
};

}  // namespace Engine
