/*
 * Stores shader values by property name, the main colour in its own field and the others in maps,
 * and builds materials from JSON. The colour and float setters raise the version, so a reader can
 * tell that a value changed. Read gives null for text that does not parse, but keeps a material
 * with field errors and lists them in its problems.
 */
#include "engine/render/Material.h"

#include <filesystem>

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine {

Color Material::GetColor(const std::string& property) const {
    // Tested before the map, so a "_Color" entry that a file puts under "colors" has no effect.
    if (property == MainColor) return color;
    const auto it = colors.find(property);
    return it != colors.end() ? it->second : Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void Material::SetColor(const std::string& property, const Color& value) {
    if (property == MainColor) color = value;
    else colors[property] = value;
    ++version;
}

bool Material::HasColor(const std::string& property) const {
    return property == MainColor || colors.count(property) > 0;
}

float Material::GetFloat(const std::string& property) const {
    const auto it = floats.find(property);
    return it != floats.end() ? it->second : 0.0f;
}

void Material::SetFloat(const std::string& property, float value) {
    floats[property] = value;
    ++version;
}

bool Material::HasFloat(const std::string& property) const { return floats.count(property) > 0; }

std::shared_ptr<Material> Material::Default() {
    // Built on first use and shared by every caller, so a change to it shows wherever it is used.
    static const std::shared_ptr<Material> fallback = [] {
        auto m = std::make_shared<Material>("Default");
        m->SetColor(MainColor, {0.7f, 0.7f, 0.7f, 1.0f});
        return m;
    }();
    return fallback;
}

std::shared_ptr<Material> Material::Read(const ResourceFile& file) {
    JsonParseResult parsed = Json::Parse(file.bytes, file.file);
    if (!parsed.document) {
        Log::Error("Material " + parsed.error);
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    const FieldReadResult result = ReadFields(*parsed.document, *material, {.reportUnknownKeys = true});
    for (const std::string& error : result.errors) {
        Log::Error("Material " + error);
        material->problems.push_back(error);
    }
    for (const std::string& warning : result.warnings) {
        Log::Warning("Material " + warning);
        material->problems.push_back(warning);
    }
    // filename() drops the folders but would keep an extension: "Materials/Set/Wood" gives "Wood".
    const std::string stem = std::filesystem::path(file.path).filename().string();
    // A file may leave its name out without a warning; a differing name is reported, then replaced
    // below.
    if (!material->name.empty() && material->name != stem) {
        const std::string problem = file.file + ": name \"" + material->name + "\" differs from the file name \"" + stem + "\"";
        Log::Warning("Material " + problem);
        material->problems.push_back(problem);
    }
    material->name = stem;
    return material;
}

}  // namespace Engine
