#pragma once
// A scene file, "Scenes/<name>.json": one template node (an object tree, or {"template": path}
// with changes, as in any template) whose root becomes the scene's root object (named after the
// scene unless it has a name), plus an "environment" block (every key optional):
//
//   {"name": "Lighting_Day",
//    "environment": {"ambient": [r, g, b, a], "fog": {"enabled": true, "color": [...], "density": 0.02},
//                    "skybox": [r, g, b, a]},
//    "children": [{"name": "Sun", "transform": {"euler": [50, -30, 0]}}]}

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resource.h"
#include "engine/core/SceneEnvironment.h"

namespace Engine {

struct JsonDocument;
struct ResourceFile;
class Template;

class SceneFile final : public Resource {
public:
    const char* TypeName() const override { return "SceneFile"; }

    const SceneEnvironment& Environment() const { return environment; }
    const Template& Content() const { return *content; }
    // Errors and warnings of the environment and of the object tree, each naming the file and the
    // JSON path.
    const std::vector<std::string>& Problems() const { return problems; }
    bool HasErrors() const { return errorCount > 0; }

    // Reads a scene; problems are logged and kept. `path` is the resource path.
    static std::shared_ptr<SceneFile> Read(JsonDocument document, const std::string& path);
    // The resource loader of ".json" scene files: a file that does not parse is logged, null.
    static std::shared_ptr<SceneFile> Load(const ResourceFile& file);

private:
    SceneEnvironment environment;
    std::shared_ptr<Template> content;
    std::vector<std::string> problems;
    int errorCount = 0;
};

}  // namespace Engine
