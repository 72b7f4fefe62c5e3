#pragma once
// Object templates: an inert object tree read from JSON under the asset folders (no world
// presence, no hooks; its components' const members may be called), and Instantiate, which
// makes live copies of templates and of live subtrees.
//
// A node: {"name", "active", "transform": {"position", "rotation" | "euler", "scale"},
//          "components": [{"type": "X", "enabled": true, <fields>}], "children": [nodes]}
// or a nested template with changes: {"template": "Enemies/Basic", <node keys applied to its
// root>, "overrides": [{"path": "Body/Head", <node keys applied to that object>}]}.
// Components named in a change update the first component of that type on the object, or are
// added when it has none; children named in a change are appended.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Resource.h"

namespace Engine {

struct ResourceFile;

class Template final : public Resource {
public:
    // The most objects one template may expand to, included templates counted in full: files
    // that include each other many times over would otherwise build millions.
    static constexpr int MaxObjects = 20000;

    const char* TypeName() const override { return "Template"; }

    const GameObject& Root() const { return *root; }
    template <class T>
    const T* RootComponent() const {
        return root->GetComponent<T>();
    }
    int ObjectCount() const { return objectCount; }
    // Errors and warnings found while reading, each naming the file and the JSON path; an
    // included template's are repeated here, as are keys given twice.
    const std::vector<std::string>& Problems() const { return problems; }
    bool HasErrors() const { return errorCount > 0; }

    // A live copy at the template's own local pose under `parent` (null: a root of the game scene).
    GameObject* Instantiate(GameObject* parent) const;
    // A live copy at the template's own local pose, a root of `scene`.
    GameObject* Instantiate(Scene& scene) const;
    // A live copy at this world pose, a root of the game scene.
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation) const;

    // Reads a template; problems are logged and kept, the tree is built with defaults where it
    // can be. `path` is the resource path (for cycle detection), empty for none.
    static std::shared_ptr<Template> Read(const JsonDocument& document, const std::string& path = {});
    // The resource loader of ".json" template files: a file that does not parse is logged, null.
    static std::shared_ptr<Template> Load(const ResourceFile& file);

private:
    std::unique_ptr<GameObject> root;
    std::vector<std::string> problems;
    int errorCount = 0;
    int objectCount = 0;
    friend class TemplateBuilder;
};

// A live copy of a live (or template) subtree under `parent`: current designer values copied,
// references inside the subtree remapped to the copy, references outside kept, run-time state
// fresh. With keepWorldPose the copy starts at the source's world pose.
GameObject* Instantiate(const GameObject& source, GameObject* parent, bool keepWorldPose = true);

// The subtree as a template node (designer values only), for inspection and debugging.
nlohmann::ordered_json WriteObjectTree(const GameObject& root);

}  // namespace Engine
