/*
 * Describes each component type by a set of type-erased functions, so code that knows only a name
 * or a type_index can create, read, write and copy components. Register builds these functions for
 * a concrete type and hands the record to Add; the Find functions give it back later.
 */
#pragma once
// Component types by name, so that templates can create them and copies can be made of live
// objects. Each layer registers its types in one function called at start-up
// (RegisterEngineComponents, RegisterParvoComponents, RegisterGameComponents):
//
//   ComponentRegistry::Register<EnemyPart>("EnemyPart");

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldArchive.h"

namespace Engine {

// The read, write and copy functions cast to the registered type without a check, so they must be
// given components of exactly the type this record was made for.
struct ComponentType {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, const nlohmann::json&, const std::string& pointer, FieldReadContext&)> read;
    std::function<JsonOut(const Component&, FieldWriteContext&)> write;
    std::function<void(const Component&, Component&, FieldCopyContext&)> copy;
};

class ComponentRegistry {
public:
    template <class T>
    static bool Register(std::string name) {
        ComponentType type{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                           {}, {}, {}};
        // Chosen at compile time: a type with a Fields function gets functions that go through its
        // fields.
        if constexpr (HasFields<T>) {
            type.read = [](Component& c, const nlohmann::json& j, const std::string& p, FieldReadContext& ctx) {
                // "type" and "enabled" are named separately because they belong to each
                // component's entry and not to T's own fields.
                ReadFieldsFrom(j, static_cast<T&>(c), p, ctx, {"type", "enabled"});
            };
            type.write = [](const Component& c, FieldWriteContext& ctx) { return WriteFields(static_cast<const T&>(c), ctx); };
            type.copy = [](const Component& s, Component& d, FieldCopyContext& ctx) {
                CopyFields(static_cast<const T&>(s), static_cast<T&>(d), ctx);
            };
        } else {
            // A type without fields still gets working functions, so callers need not test for
            // empty ones: writing gives an empty object and copying does nothing.
            type.read = [](Component&, const nlohmann::json& j, const std::string& p, FieldReadContext& ctx) {
                JsonReadArchive archive(j, p, ctx);
                archive.Finish({"type", "enabled"});
            };
            type.write = [](const Component&, FieldWriteContext&) { return JsonOut::object(); };
            type.copy = [](const Component&, Component&, FieldCopyContext&) {};
        }
        Add(std::move(type));
        return true;
    }

    // Every registered type, in registration order.
    static const std::vector<ComponentType>& All();
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);

private:
    static void Add(ComponentType type);
};

}  // namespace Engine
