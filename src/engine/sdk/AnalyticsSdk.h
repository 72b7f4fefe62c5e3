#pragma once
// The analytics SDK as the framework uses it: an asynchronous dependency check, events with typed
// parameters and user properties. Its predefined event and parameter names are defined here.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Engine::Sdk {

class AnalyticsSdk {
public:
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdateRequired,
        UnavailableUpdating,
        UnavailableOther,
    };

    // Predefined names (the framework's dashboards know them).
    static constexpr const char* eventAppOpen = "app_open";
    static constexpr const char* eventLevelStart = "level_start";
    static constexpr const char* eventLevelEnd = "level_end";
    static constexpr const char* parameterLevelName = "level_name";
    static constexpr const char* parameterIndex = "index";

    struct Parameter {
        std::string name;
        std::variant<std::int64_t, double, std::string> value;
    };

    virtual ~AnalyticsSdk() = default;

    // Shown in the framework's error reports ("Send Error to <name>: ...").
    virtual std::string Name() const = 0;
    // The completion runs on the main thread, on a later frame.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) = 0;
    // May throw when the SDK rejects the call.
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

    static const char* StatusName(DependencyStatus status);
};

}  // namespace Engine::Sdk
