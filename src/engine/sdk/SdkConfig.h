#pragma once
// The settings file of an SDK stand-in: "Sdk/<name>" among the assets, or <data folder>/Sdk/<name>.json
// when that exists (so a test or a tester can make a stand-in fail on purpose). A file that is
// missing, does not parse or holds a member of the wrong type is logged with its name and what was
// expected; the stand-in then keeps its defaults for what could not be read.

#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Sdk {

class SdkConfig {
public:
    // An empty configuration (every Read keeps its default) when nothing usable was found.
    static SdkConfig Load(const std::string& name);
    // From text; `file` names it in log lines.
    static SdkConfig Parse(const std::string& text, const std::string& file);

    const std::string& File() const { return file; }
    bool Found() const { return found; }

    // Leave `value` as it is when the member is absent; log and leave it when mistyped.
    void Read(const char* key, bool& value) const;
    void Read(const char* key, int& value) const;
    void Read(const char* key, std::uint64_t& value) const;
    void Read(const char* key, float& value) const;
    void Read(const char* key, double& value) const;
    void Read(const char* key, std::string& value) const;
    void Read(const char* key, std::vector<std::string>& value) const;

    // Reads every field a settings record lists in its Fields function
    // (`ar("fillRate", fillRate)`), then reports the members no field claimed, so a misspelt
    // setting is noticed.
    template <class Settings>
    void ReadFields(Settings& settings) const {
        std::vector<std::string> known;
        auto archive = [this, &known](const char* key, auto& value) {
            known.emplace_back(key);
            Read(key, value);
        };
        settings.Fields(archive);
        WarnUnknown(known);
    }

private:
    void WarnUnknown(const std::vector<std::string>& known) const;

    const nlohmann::json* Member(const char* key) const;
    void Mistyped(const char* key, const char* expected) const;
    template <class T, class Accept>
    void ReadAs(const char* key, T& value, Accept accept, const char* expected) const;

    std::string file;
    nlohmann::json root = nlohmann::json::object();
    bool found = false;
};

}  // namespace Engine::Sdk
