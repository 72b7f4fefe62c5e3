/*
 * Loads one folder's materials into a map keyed by material name, passing on the problems each one
 * recorded. A file that cannot be loaded is reported and skipped, so the set holds whatever was
 * readable.
 */
#include "engine/render/MaterialSet.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Engine {

MaterialSet MaterialSet::Load(const std::string& setName, std::vector<std::string>* problems) {
    MaterialSet set;
    set.name = setName;
    const std::string folder = "Materials/" + setName;
    const auto report = [&](const std::string& problem) {
        if (problems) problems->push_back(problem);
    };
    for (const std::string& path : Resources::ListFolder(folder)) {
        auto material = Resources::Load<Material>(path);
        if (!material) {
            report(path + ": not a readable material");
            continue;
        }
        for (const std::string& problem : material->Problems()) report(problem);
        // The move takes effect only in the assignment, after Name() has been read. A later
        // material of the same name replaces the earlier one.
        set.materials[material->Name()] = std::move(material);
    }
    // Also reached when the folder has files but none could be loaded.
    if (set.materials.empty()) {
        const std::string problem = "material set \"" + setName + "\": no materials under " + folder;
        Log::Warning(problem);
        report(problem);
    }
    return set;
}

std::shared_ptr<Material> MaterialSet::Find(const std::string& materialName) const {
    const auto it = materials.find(materialName);
    return it != materials.end() ? it->second : nullptr;
}

}  // namespace Engine
