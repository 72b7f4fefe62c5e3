/*
 * Builds a scene from JSON: the environment block is read here, and the rest goes to
 * Template::Read as the object tree. Load parses the bytes and passes the document to Read, which
 * merges the problems of both parts. A parse failure gives null, while errors found by Read still
 * give a scene, with HasErrors true.
 */
#include "engine/core/SceneFile.h"

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"

namespace Engine {

std::shared_ptr<SceneFile> SceneFile::Read(JsonDocument document, const std::string& path) {
    auto scene = std::make_shared<SceneFile>();
    FieldReadResult read;
    // For the path "Scenes/Day" the default name is "Day"; without a slash, npos + 1 wraps to 0
    // and the whole path is used.
    if (document.root.is_object()) {
        if (const auto it = document.root.find("environment"); it != document.root.end()) {
            FieldReadContext context(document, FieldReadOptions{.reportUnknownKeys = true}, read);
            FieldTraits<SceneEnvironment>::Read(*it, scene->environment, "/environment", context);
            // The rest of the file is a template node, which knows no such key.
            document.root.erase("environment");
        }
        // A root without a name of its own is named after the scene.
        if (!document.root.contains("name") && !document.root.contains("template"))
            document.root["name"] = path.substr(path.find_last_of('/') + 1);
    }
    for (const std::string& error : read.errors) Log::Error("Scene " + error);
    for (const std::string& warning : read.warnings) Log::Warning("Scene " + warning);
    scene->content = Template::Read(document, path);
    // Counted before the errors are moved out below. The tree adds at most one, so two environment
    // errors and a faulty tree give 3.
    scene->errorCount = static_cast<int>(read.errors.size()) + (scene->content->HasErrors() ? 1 : 0);
    scene->problems = std::move(read.errors);
    scene->problems.insert(scene->problems.end(), read.warnings.begin(), read.warnings.end());
    scene->problems.insert(scene->problems.end(), scene->content->Problems().begin(), scene->content->Problems().end());
    return scene;
}

std::shared_ptr<SceneFile> SceneFile::Load(const ResourceFile& file) {
    auto parsed = Json::Parse(file.bytes, file.file);
    if (!parsed.document) {
        Log::Error("Scene " + parsed.error);
        return nullptr;
    }
    return Read(std::move(*parsed.document), file.path);
}

}  // namespace Engine
