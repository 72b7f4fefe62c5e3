/*
 * Keeps the registered component types in one list, created on first use, and finds them by name
 * or C++ type with a linear search.
 */
#include "engine/core/ComponentRegistry.h"

#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

std::vector<ComponentType>& Types() {
    static std::vector<ComponentType> types;
    return types;
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
    // A clash in either name or type keeps the first registration and drops the new one.
    for (const auto& existing : Types())
        if (existing.name == type.name || existing.type == type.type) {
            Log::Error("ComponentRegistry: " + type.name + " registered twice");
            return;
        }
    // Growing the list can move its elements, so pointers from Find hold only until the next Add.
    Types().push_back(std::move(type));
}

const std::vector<ComponentType>& ComponentRegistry::All() { return Types(); }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (const auto& type : Types())
        if (type.name == name) return &type;
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index index) {
    for (const auto& type : Types())
        if (type.type == index) return &type;
    return nullptr;
}

}  // namespace Engine

