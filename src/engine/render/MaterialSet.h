#pragma once
// The materials of one folder "Materials/<set>/" by name: what the level table's material set
// swaps onto renderers whose shared material has the same name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"

namespace Engine {

class MaterialSet {
public:
    // Every material of the folder; `problems` receives one line per unusable file or value
    // (an empty or missing folder, a file that does not parse, a mistyped value).
    static MaterialSet Load(const std::string& setName, std::vector<std::string>* problems = nullptr);

    const std::string& Name() const { return name; }
    // Null when the set has no material of that name.
    std::shared_ptr<Material> Find(const std::string& materialName) const;
    const std::map<std::string, std::shared_ptr<Material>>& Materials() const { return materials; }
    bool Empty() const { return materials.empty(); }

private:
    std::string name;
    std::map<std::string, std::shared_ptr<Material>> materials;
};

}  // namespace Engine
