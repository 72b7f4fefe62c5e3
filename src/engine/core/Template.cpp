/*
 * Turns JSON nodes into inert object trees, and copies trees into live objects. Reading runs from
 * Template::Load through Read into TemplateBuilder, where ReadNode and Apply call each other down
 * the children and LoadNested supplies a copy of an included template. Instantiating runs through
 * CopyTree, which makes an inert copy whose pose may still be set, and then BringToLife, which
 * attaches and registers it. The builder counts objects as it reads, and a per-thread list of
 * paths stops include cycles. Problems in the content are collected, so a damaged file still
 * yields a tree.
 */
#include "engine/core/Template.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldArchive.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

// Builds inert trees from JSON or from other trees, and brings them to life.
class TemplateBuilder {
public:
    // An inert copy of `source` with its designer values; references inside it remapped.
    static std::unique_ptr<GameObject> CopyTree(const GameObject& source) {
        // Works in two passes: Mirror creates the objects and components and fills the remap, then
        // the fields are copied. A field may refer to something later in the tree, so copying has
        // to wait until the map is complete.
        FieldCopyContext context;
        std::vector<Pair> pairs;
        auto copy = Mirror(source, pairs, context);
        for (const Pair& pair : pairs) {
            pair.destination->enabled = pair.source->enabled;
            if (pair.type) pair.type->copy(*pair.source, *pair.destination, context);
        }
        return copy;
    }

    // Turns an inert tree into live objects under `parent` (or a root of `scene`): hooks
    // registered, OnEnable announced where active, starts queued.
    static GameObject* BringToLife(std::unique_ptr<GameObject> root, GameObject* parent, Scene* scene) {
        // The order matters: the tree stops being a template, takes its place in the world, has
        // its components registered, and only then are the enabled states worked out. Code run by
        // that last step thus finds the whole tree registered.
        MarkLive(*root);
        // Taken before the move, which leaves root null.
        GameObject* raw = root.get();
        raw->Attach(std::move(root), parent, parent ? nullptr : scene);
        Register(*raw);
        raw->RefreshEnabledStates();
        return raw;
    }

    explicit TemplateBuilder(FieldReadContext& context) : context(context) {}

    std::unique_ptr<GameObject> ReadNode(const nlohmann::json& node, const std::string& pointer) {
        // Counted before the node is checked, since a malformed node still yields one object.
        ++objects;
        if (!node.is_object()) {
            context.Expected(pointer, "an object (a template node)", node);
            // An empty object is returned instead of null, so callers can link the result without
            // a check.
            return GameObject::MakeTemplate("GameObject");
        }
        const auto nested = node.find("template");
        if (nested == node.end()) {
            auto object = GameObject::MakeTemplate("GameObject");
            Apply(*object, node, pointer, Keys::Node);
            return object;
        }
        std::unique_ptr<GameObject> object = LoadNested(*nested, pointer + "/template");
        // The node's own keys go first, so a path in "overrides" can also reach children that this
        // node has just appended.
        Apply(*object, node, pointer, Keys::Nested);
        if (const auto overrides = node.find("overrides"); overrides != node.end()) {
            if (!overrides->is_array()) {
                context.Expected(pointer + "/overrides", "an array of changes", *overrides);
            } else {
                // Changes apply in array order, so the later one wins when two set the same value.
                for (std::size_t i = 0; i < overrides->size(); ++i) ApplyOverride(*object, (*overrides)[i], pointer + "/overrides/" + std::to_string(i));
            }
        }
        return object;
    }

private:
    // The raw pointers stay valid between the two passes because each component is a separate heap
    // object; moving its unique_ptr or growing the vector does not move the component.
    struct Pair {
        const Component* source;
        Component* destination;
        const ComponentType* type;
    };

    // Tells Apply which keys to accept besides the shared ones: "template" and "overrides" for
    // Nested, "path" for Override, none for Node. It only affects the unknown-key warning.
    enum class Keys { Node, Nested, Override };

    static std::unique_ptr<GameObject> Mirror(const GameObject& source, std::vector<Pair>& pairs, FieldCopyContext& context) {
        auto copy = GameObject::MakeTemplate(source.name);
        copy->activeSelf = source.activeSelf;
        // Objects are entered as well as components, so references to either kind can be remapped.
        context.remap[&source] = copy.get();
        for (const auto& component : source.components) {
            if (!component->Alive()) continue;
            // The copy already has a transform from MakeTemplate, so the values go into that one
            // and no second transform is created.
            if (component.get() == source.transform) {
                const Transform& from = *source.transform;
                // These are local values: the root of a copied subtree keeps its offset from the
                // old parent unless the caller sets another pose.
                copy->transform->SetLocalPose(from.LocalPosition(), from.LocalRotation());
                copy->transform->SetLocalScale(from.LocalScale());
                context.remap[component.get()] = copy->transform;
                continue;
            }
            // typeid of the dereferenced component gives its dynamic type, so the lookup is for
            // the concrete class and not for Component.
            const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*component)));
            if (!type) {
                Log::Warning("Instantiate: " + source.name + " has a component of an unregistered type (" +
                             typeid(*component).name() + "); the copy goes without it");
                continue;
            }
            std::unique_ptr<Component> made = type->create();
            made->gameObject = copy.get();
            context.remap[component.get()] = made.get();
            // Recorded before the move below, after which made is null.
            pairs.push_back({component.get(), made.get(), type});
            copy->components.push_back(std::move(made));
        }
        for (const auto& child : source.children) {
            if (!child->Alive()) continue;
            auto childCopy = Mirror(*child, pairs, context);
            // Links inside the copy are set by hand; Attach is called just once, for the root,
            // when the tree is brought to life.
            childCopy->parent = copy.get();
            copy->children.push_back(std::move(childCopy));
        }
        return copy;
    }

    static void MarkLive(GameObject& object) {
        object.isTemplate = false;
        for (auto& child : object.children) MarkLive(*child);
    }

    static void Register(GameObject& object) {
        // Components of a parent are registered before those of its children.
        for (auto& component : object.components)
            if (component.get() != object.transform) World::Register(*component);
        for (auto& child : object.children) Register(*child);
    }

    std::unique_ptr<GameObject> LoadNested(const nlohmann::json& value, const std::string& pointer) {
        if (!value.is_string()) {
            context.Expected(pointer, "a template path", value);
            // Each failure in this method returns an empty object, so the including node's own
            // keys and overrides still have something to apply to.
            return GameObject::MakeTemplate("GameObject");
        }
        const std::string nestedPath = value.get<std::string>();
        // This check has to come before Resources::Load, or a template that includes itself could
        // be read again and again without end.
        const auto& loading = Loading();
        if (const auto first = std::find(loading.begin(), loading.end(), nestedPath); first != loading.end()) {
            std::string cycle;
            // With "A", "B" and "C" being read and "C" including "B", the message says "B"
            // includes "C" includes "B". "A" is left out because it only leads to the cycle.
            for (auto it = first; it != loading.end(); ++it) cycle += "\"" + *it + "\" includes ";
            context.Error(pointer, "include cycle: " + cycle + "\"" + nestedPath + "\"");
            return GameObject::MakeTemplate(nestedPath);
        }
        const auto nested = Resources::Load<Template>(nestedPath);
        if (!nested) {
            context.Error(pointer, Resources::Exists(nestedPath) ? "template \"" + nestedPath + "\" cannot be read"
                                                                 : "no template \"" + nestedPath + "\"");
            return GameObject::MakeTemplate(nestedPath);
        }
        // The included template's problems are this template's too: a level with a broken enemy
        // is a broken level.
        for (std::size_t i = 0; i < nested->problems.size(); ++i) {
            // Errors come first in problems and errorCount tells how many there are, so the index
            // gives the severity: with errorCount 2 and five problems, 0 and 1 are errors and 2 to
            // 4 are warnings. The prefix is added once per level of inclusion.
            const std::string message = "in template \"" + nestedPath + "\": " + nested->problems[i];
            if (static_cast<int>(i) < nested->errorCount) context.Error(pointer, message);
            else context.Warning(pointer, message);
        }
        // objects already counts the node holding the include.
        if (objects - 1 + nested->objectCount > Template::MaxObjects) {
            context.Error(pointer, "template \"" + nestedPath + "\" (" + std::to_string(nested->objectCount) +
                                       " objects) would take this template past " +
                                       std::to_string(Template::MaxObjects) + " objects; left out");
            return GameObject::MakeTemplate(nestedPath);
        }
        // The included root takes the place of the including node, which is counted already. With
        // 5 objects so far and an included template of 3, the total becomes 7.
        objects += nested->objectCount - 1;
        // The loaded template itself stays unchanged; the node's keys and overrides are applied to
        // this copy.
        return CopyTree(nested->Root());
    }

    void ApplyOverride(GameObject& root, const nlohmann::json& change, const std::string& pointer) {
        // A faulty change is reported and skipped, and the remaining ones still apply.
        if (!change.is_object()) return context.Expected(pointer, "an object (a change)", change);
        const auto at = change.find("path");
        if (at == change.end() || !at->is_string()) return context.Error(pointer, "a change needs a \"path\" string");
        GameObject* target = root.Find(at->get<std::string>());
        if (!target) return context.Error(pointer + "/path", "no object \"" + at->get<std::string>() + "\" in the template");
        Apply(*target, change, pointer, Keys::Override);
    }

    void Apply(GameObject& object, const nlohmann::json& node, const std::string& pointer, Keys keys) {
        // A nlohmann::json object iterates in sorted key order, so the order of keys in the file
        // has no effect: "children" are built before "components", and "transform" is read after
        // both.
        for (const auto& [key, value] : node.items()) {
            const std::string p = pointer + "/" + key;
            if (key == "name") {
                // A value of the wrong type leaves the name as it was: the default, or the one
                // from the included template.
                if (value.is_string()) object.name = value.get<std::string>();
                else context.Expected(p, "a string", value);
            } else if (key == "active") {
                if (value.is_boolean()) object.activeSelf = value.get<bool>();
                else context.Expected(p, "a boolean", value);
            } else if (key == "transform") {
                ReadTransform(*object.transform, value, p);
            } else if (key == "components") {
                if (!value.is_array()) {
                    context.Expected(p, "an array of components", value);
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) ReadComponent(object, value[i], p + "/" + std::to_string(i));
            } else if (key == "children") {
                if (!value.is_array()) {
                    context.Expected(p, "an array of nodes", value);
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    // Tested before each child, so object number 20000 is still built and the next
                    // is refused. The break leaves one error for the rest of this array.
                    if (objects >= Template::MaxObjects) {
                        context.Error(p + "/" + std::to_string(i), "more than " + std::to_string(Template::MaxObjects) +
                                                                       " objects; the rest are left out");
                        break;
                    }
                    auto child = ReadNode(value[i], p + "/" + std::to_string(i));
                    child->parent = &object;
                    object.children.push_back(std::move(child));
                }
            } else if (!(keys == Keys::Nested && (key == "template" || key == "overrides")) &&
                       !(keys == Keys::Override && key == "path")) {
                // Only a warning, so HasErrors stays false. A "template" key inside an override
                // ends up here, as does "overrides" on a node without "template".
                context.Warning(p, "unknown key");
            }
        }
    }

    void ReadTransform(Transform& transform, const nlohmann::json& value, const std::string& pointer) {
        if (!value.is_object()) return context.Expected(pointer, "an object", value);
        // "euler" is passed along because it is not a field of the transform but is still a
        // permitted key, handled below.
        ReadFieldsFrom(value, transform, pointer, context, {"euler"});
        // Starts from the rotation the fields have left, so "euler" wins when both are given, and
        // with neither the earlier rotation stays.
        Quaternion rotation = transform.LocalRotation();
        if (const auto euler = value.find("euler"); euler != value.end()) {
            Vector3 degrees(0.0f);
            FieldTraits<Vector3>::Read(*euler, degrees, pointer + "/euler", context);
            rotation = Math::Euler(degrees);
        }
        // The fields were written in place: the setters refresh the cached world pose.
        transform.SetLocalPose(transform.LocalPosition(), rotation);
        transform.SetLocalScale(transform.LocalScale());
    }

    void ReadComponent(GameObject& object, const nlohmann::json& entry, const std::string& pointer) {
        if (!entry.is_object()) return context.Expected(pointer, "an object (a component)", entry);
        const auto typeName = entry.find("type");
        if (typeName == entry.end() || !typeName->is_string())
            return context.Error(pointer, "a component needs a \"type\" string");
        const ComponentType* type = ComponentRegistry::Find(typeName->get<std::string>());
        if (!type) return context.Error(pointer + "/type", "unknown component type \"" + typeName->get<std::string>() + "\"");
        // The search compares exact types and stops at the first match. Two entries of the same
        // type in one "components" array therefore end in one component, the second changing what
        // the first added.
        Component* component = nullptr;
        for (auto& existing : object.components)
            if (std::type_index(typeid(*existing)) == type->type) {
                component = existing.get();
                break;
            }
        if (!component) {
            if (type->type == std::type_index(typeid(Transform))) return context.Error(pointer, "use \"transform\" for the transform");
            std::unique_ptr<Component> made = type->create();
            made->gameObject = &object;
            // The raw pointer stays usable after ownership moves into the object's list.
            component = made.get();
            object.components.push_back(std::move(made));
        }
        // Without this key the flag keeps its value, which for a change to an included object is
        // the one its template gave it.
        if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (enabled->is_boolean()) component->enabled = enabled->get<bool>();
            else context.Expected(pointer + "/enabled", "a boolean", *enabled);
        }
        type->read(*component, entry, pointer, context);
    }

public:
    // Template paths being read on this thread, to refuse a template that includes itself.
    static std::vector<std::string>& Loading() {
        // Each Read makes its own builder, so the list has to live outside the builder to span
        // nested reads. Being per thread, it needs no lock.
        thread_local std::vector<std::string> loading;
        return loading;
    }

    int ObjectCount() const { return objects; }

private:
    FieldReadContext& context;
    int objects = 0;  // objects of the tree so far, included ones too
};

// The result is non-null even for a document full of errors; HasErrors tells the caller about
// them.
std::shared_ptr<Template> Template::Read(const JsonDocument& document, const std::string& path) {
    auto result = std::make_shared<Template>();
    FieldReadResult problems;
    FieldReadContext context(document, FieldReadOptions{.reportUnknownKeys = true}, problems);
    // On the list for as long as the tree is being built, so an include further down can recognise
    // this path. A document read without a path is not listed.
    if (!path.empty()) TemplateBuilder::Loading().push_back(path);
    TemplateBuilder builder(context);
    result->root = builder.ReadNode(document.root, "");
    result->objectCount = builder.ObjectCount();
    // Runs once the whole tree stands, since a reference may name an object that is read later
    // than the field holding it.
    context.ResolveReferences(*result->root);
    // Added before the logging and storing below, so repeated keys are reported and kept like
    // other warnings.
    for (std::string& duplicate : document.DuplicateKeys()) problems.warnings.push_back(std::move(duplicate));
    if (!path.empty()) TemplateBuilder::Loading().pop_back();
    for (const std::string& error : problems.errors) Log::Error("Template " + error);
    for (const std::string& warning : problems.warnings) Log::Warning("Template " + warning);
    // Taken before the move below empties the errors. Appending the warnings after the errors
    // keeps the order that LoadNested relies on.
    result->errorCount = static_cast<int>(problems.errors.size());
    result->problems = std::move(problems.errors);
    result->problems.insert(result->problems.end(), problems.warnings.begin(), problems.warnings.end());
    return result;
}

GameObject* Template::Instantiate(GameObject* parent) const {
    // The game scene only matters when parent is null; BringToLife ignores the scene otherwise.
    return TemplateBuilder::BringToLife(TemplateBuilder::CopyTree(*root), parent, &World::GameScene());
}

GameObject* Template::Instantiate(Scene& scene) const {
    return TemplateBuilder::BringToLife(TemplateBuilder::CopyTree(*root), nullptr, &scene);
}

GameObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation) const {
    auto copy = TemplateBuilder::CopyTree(*root);
    // The copy becomes a root, so its local pose is also its world pose.
    copy->GetTransform().SetLocalPose(position, rotation);
    return TemplateBuilder::BringToLife(std::move(copy), nullptr, &World::GameScene());
}

GameObject* Instantiate(const GameObject& source, GameObject* parent, bool keepWorldPose) {
    auto copy = TemplateBuilder::CopyTree(source);
    // When this is false, the copy keeps the source's local pose and applies it relative to the
    // new parent.
    if (keepWorldPose) {
        // The pose is set while the copy is still inert, so that it comes to life in place.
        const Transform& from = source.GetTransform();
        Transform& to = copy->GetTransform();
        const Transform* base = parent ? &parent->GetTransform() : nullptr;
        // Divides out the new parent's scale, component by component: a source of world scale 2
        // under a parent of world scale 4 gets local scale 0.5.
        const Vector3 scale = from.LossyScale() / (base ? base->LossyScale() : Vector3(1.0f));
        to.SetLocalScale(scale);
        if (base) {
            // Position and rotation are likewise expressed relative to the parent: a source turned
            // 120 degrees under a parent turned 90 about the same axis gets a local turn of 30.
            to.SetLocalPose(base->InverseTransformPoint(from.Position()), glm::inverse(base->Rotation()) * from.Rotation());
        } else {
            to.SetLocalPose(from.Position(), from.Rotation());
        }
    }
    return TemplateBuilder::BringToLife(std::move(copy), parent, &World::GameScene());
}

nlohmann::ordered_json WriteObjectTree(const GameObject& root) {
    FieldWriteContext context{&root};
    // A lambda cannot name itself while its return value initialises the variable, so it receives
    // itself as self to recurse into children.
    const auto writeNode = [&](const auto& self, const GameObject& object) -> JsonOut {
        JsonOut node;
        node["name"] = object.Name();
        node["active"] = object.ActiveSelf();
        const Transform& t = object.GetTransform();
        node["transform"] = {{"position", {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z}},
                             {"rotation", {t.LocalRotation().x, t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w}},
                             {"scale", {t.LocalScale().x, t.LocalScale().y, t.LocalScale().z}}};
        JsonOut components = JsonOut::array();
        for (const auto& component : object.Components()) {
            // The transform is skipped because it has its own key above.
            if (component.get() == &t || !component->Alive()) continue;
            const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(*component)));
            // Unregistered types are left out silently here, whereas Mirror logs a warning for
            // them.
            if (!type) continue;
            JsonOut entry{{"type", type->name}, {"enabled", component->Enabled()}};
            entry.update(type->write(*component, context));
            components.push_back(std::move(entry));
        }
        // Empty lists are omitted, so a bare object has only its name, active flag and transform.
        if (!components.empty()) node["components"] = std::move(components);
        JsonOut children = JsonOut::array();
        for (std::size_t i = 0; i < object.ChildCount(); ++i) children.push_back(self(self, *object.GetChild(i)));
        if (!children.empty()) node["children"] = std::move(children);
        return node;
    };
    return writeNode(writeNode, root);
}

// Null means that the text did not parse. Wrong content in valid JSON still gives a template with
// problems, and LoadNested reports the two cases differently.
std::shared_ptr<Template> Template::Load(const ResourceFile& file) {
    auto parsed = Json::Parse(file.bytes, file.file);
    if (!parsed.document) {
        Log::Error("Template " + parsed.error);
        return nullptr;
    }
    return Read(*parsed.document, file.path);
}

}  // namespace Engine
