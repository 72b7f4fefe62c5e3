#include "engine/sdk/SdkConfig.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "engine/core/FileRead.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Paths.h"

namespace Engine::Sdk {
SdkConfig SdkConfig::Load(const std::string& name) {
    const std::filesystem::path overrideFile = Paths::DataDir() / "Sdk" / (name + ".json");
    const FileRead::Result read = FileRead::Whole(overrideFile);
    // A readable override ends the search even when its text does not parse; the result is then
    // the defaults, not the built-in asset.
    if (read.Ok()) return Parse(read.text, overrideFile.string());
    // A missing override is the ordinary case and stays silent. Any other failure is logged before
    // the asset is tried.
    if (read.failure != FileRead::Failure::Missing)
        Log::Error(fmt::format("{}: cannot be read ({}); using the built-in settings.", overrideFile.string(),
                               read.Reason()));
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
    // The shared reader: a nesting limit, and every failure with its line and column.
    Engine::JsonParseResult result = Json::Parse(text, file);
    if (!result.document) {
        Log::Error(fmt::format("{}: not valid JSON ({}); using the defaults.", file, result.error));
        return config;
    }
    nlohmann::json parsed = std::move(result.document->root);
    if (!parsed.is_object()) {
        Log::Error(fmt::format("{}: expected a JSON object of settings; using the defaults.", file));
        return config;
    }
    // Only an object gets here. The earlier returns leave root as the empty object, so Member
    // finds nothing and WarnUnknown has nothing to report.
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
        // The check has to come before get, which throws on a wrong type and would quietly turn
        // 2.7 into the int 2.
        if (accept(*m)) value = m->get<T>();
        else Mistyped(key, expected);
    }
}

namespace {

// Numbers count only when they fit the setting: never a wrapped integer or an infinite float.
template <class T>
bool FitsInteger(const nlohmann::json& m) {
    // Unsigned goes first because is_number_integer is true for unsigned values too:
    // 18446744073709551615 read as int64 would become -1 and pass as an int. Negative numbers
    // reach the second test, where -1 fits int but not std::uint64_t.
    if (m.is_number_unsigned()) return m.get<std::uint64_t>() <= std::numeric_limits<T>::max();
    if (m.is_number_integer()) return std::in_range<T>(m.get<std::int64_t>());
    return false;
}

bool FitsFloat(const nlohmann::json& m) {
    // Compared as a double, so 1e39 is refused before narrowing could make it infinite.
    return m.is_number() && std::fabs(m.get<double>()) <= std::numeric_limits<float>::max();
}

}  // namespace

void SdkConfig::Read(const char* key, bool& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_boolean(); }, "true or false");
}

void SdkConfig::Read(const char* key, int& value) const {
    ReadAs(key, value, FitsInteger<int>, "a whole number (-2147483648 to 2147483647)");
}

void SdkConfig::Read(const char* key, std::uint64_t& value) const {
    ReadAs(key, value, FitsInteger<std::uint64_t>, "a whole number of at least 0");
}

void SdkConfig::Read(const char* key, float& value) const {
    ReadAs(key, value, FitsFloat, "a number (at most 3.4e38 either way)");
}

void SdkConfig::Read(const char* key, double& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_number(); }, "a number");
}

void SdkConfig::Read(const char* key, std::string& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) { return m.is_string(); }, "a string");
}

void SdkConfig::Read(const char* key, std::vector<std::string>& value) const {
    ReadAs(key, value, [](const nlohmann::json& m) {
        // An empty array passes and replaces the default list with an empty one; a single element
        // that is not a string refuses the whole array.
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
