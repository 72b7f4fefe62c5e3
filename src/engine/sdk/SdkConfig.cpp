#include "engine/sdk/SdkConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Paths.h"

namespace Engine::Sdk {
namespace {

constexpr int maxDepth = 32;

}  // namespace

SdkConfig SdkConfig::Load(const std::string& name) {
    const std::filesystem::path overrideFile = Paths::DataDir() / "Sdk" / (name + ".json");
    std::error_code error;
    if (std::filesystem::is_regular_file(overrideFile, error)) {
        std::ifstream in(overrideFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in.bad()) return Parse(text.str(), overrideFile.string());
        Log::Error(fmt::format("{}: cannot be read; using the built-in settings.", overrideFile.string()));
    }
    if (const auto asset = Resources::LoadText("Sdk/" + name))
        return Parse(asset->Text(), asset->File().empty() ? "Sdk/" + name : asset->File());
    Log::Warning(fmt::format("Sdk/{}: no settings file; the {} stand-in uses its defaults.", name, name));
    SdkConfig config;
    config.file = "Sdk/" + name;
    return config;
}

SdkConfig SdkConfig::Parse(const std::string& text, const std::string& file) {
    SdkConfig config;
    config.file = file;
    bool tooDeep = false;
    nlohmann::json parsed = nlohmann::json::parse(
        text,
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > maxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    if (tooDeep) {
        Log::Error(fmt::format("{}: nested deeper than {} levels; using the defaults.", file, maxDepth));
        return config;
    }
    if (parsed.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        try {
            const nlohmann::json strict = nlohmann::json::parse(text);
            (void)strict;
        } catch (const nlohmann::json::exception& e) {
            Log::Error(fmt::format("{}: not valid JSON ({}); using the defaults.", file, e.what()));
            return config;
        }
    }
    if (!parsed.is_object()) {
        Log::Error(fmt::format("{}: expected a JSON object of settings; using the defaults.", file));
        return config;
    }
    config.root = std::move(parsed);
    config.found = true;
    return config;
}

const nlohmann::json* SdkConfig::Member(const char* key) const {
    const auto it = root.find(key);
    return it == root.end() ? nullptr : &*it;
}

void SdkConfig::Mistyped(const char* key, const char* expected) const {
    Log::Error(fmt::format("{}: \"{}\" should be {}; keeping the default.", file, key, expected));
}

template <class T, class Accept>
void SdkConfig::ReadAs(const char* key, T& value, Accept accept, const char* expected) const {
    if (const auto* m = Member(key)) {
        if (accept(*m)) value = m->get<T>();
        else Mistyped(key, expected);
    }
}

void SdkConfig::Read(const char* key, bool& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_boolean(); }, "true or false");
}

void SdkConfig::Read(const char* key, int& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_number_integer(); }, "a whole number");
}

void SdkConfig::Read(const char* key, float& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_number(); }, "a number");
}

void SdkConfig::Read(const char* key, double& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_number(); }, "a number");
}

void SdkConfig::Read(const char* key, std::string& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_string(); }, "a string");
}

void SdkConfig::Read(const char* key, std::vector<std::string>& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) {
        return m.is_array() && std::all_of(m.begin(), m.end(), [](const auto& v) { return v.is_string(); });
    }, "an array of strings");
}

void SdkConfig::WarnUnknown(const std::vector<std::string>& known) const {
    for (const auto& [key, value] : root.items()) {
        const bool isKnown = std::find(known.begin(), known.end(), key) != known.end();
        if (!isKnown) Log::Warning(fmt::format("{}: unknown setting \"{}\" is ignored.", file, key));
    }
}

}  // namespace Engine::Sdk
