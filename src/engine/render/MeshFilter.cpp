/*
 * Turns a JSON value into a shared built-in mesh: null or empty text clears the field, a known
 * name fetches the shape, and other values are reported through the read context.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/PrimitiveMeshes.h"


namespace Engine {

void FieldTraits<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, const std::string& p,
                                              FieldReadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
    } else if (!j.is_string()) {
        // A wrong type leaves `out` as it was; an unknown name leaves it null, since the lookup
        // assigns before the test.
        c.Expected(p, "the name of a built-in mesh (Plane, Cube, Sphere, Capsule)", j);
    } else if (!(out = PrimitiveMeshes::Get(j.get<std::string>()))) {
        c.Error(p, "no built-in mesh \"" + j.get<std::string>() + "\" (Plane, Cube, Sphere, Capsule)");
    }
}

}  // namespace Engine
