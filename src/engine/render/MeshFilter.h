#pragma once
// Holds the mesh an object shows. Meshes are shared: several holders (and colliders) may show one
// mesh, and a copied object shows its source's mesh until it is given its own. In templates the
// mesh is a built-in shape by name ("Cube", "Plane", "Sphere"); meshes made in code are set with
// SetSharedMesh.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldArchive.h"
#include "engine/core/Mesh.h"

namespace Engine {

// A mesh field: the name of a built-in shape when read; written as the mesh's name; shared on copy.
template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, const std::string& p, FieldReadContext& c);
    static JsonOut Write(const std::shared_ptr<Mesh>& v, FieldWriteContext&) {
        return v ? JsonOut(v->Name()) : JsonOut(nullptr);
    }
    static void Copy(const std::shared_ptr<Mesh>& source, std::shared_ptr<Mesh>& destination, FieldCopyContext&) {
        destination = source;
    }
};

class MeshFilter final : public Component {
public:
    template <class Archive> void Fields(Archive& ar) { ar("mesh", sharedMesh); }

    const std::shared_ptr<Mesh>& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace Engine
