#pragma once
// The framework's analytics: events and user properties collected in memory and forwarded to the
// analytics SDK wrapper once it is ready. Nothing is stored on the device; the queue is unbounded.

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Parvo::HyperCasual {

class IAnalyticsSdkWrapper;

class Analytics {
public:
    enum class EventType { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };
    enum class ParamType { LevelName = 0, Index = 1, Custom = 2 };
    enum class ValueType { Int = 0, Float = 1, String = 2 };

    // One typed event parameter. The fields that do not carry the value are 0 or empty.
    struct Param {
        ParamType Type = ParamType::Custom;
        Analytics::ValueType ValueType = Analytics::ValueType::Int;
        std::optional<std::string> CustomName;
        std::int64_t IntValue = 0;
        double FloatValue = 0.0;
        std::string StringValue;

        Param(ParamType type, std::int64_t value);
        Param(ParamType type, int value) : Param(type, static_cast<std::int64_t>(value)) {}
        Param(ParamType type, double value);
        // None becomes empty; 99 characters or more are cut to the first 99.
        Param(ParamType type, const std::optional<std::string>& value);
        Param(ParamType type, const char* value) : Param(type, Optional(value)) {}
        Param(std::optional<std::string> customName, std::int64_t value);
        Param(std::optional<std::string> customName, int value)
            : Param(std::move(customName), static_cast<std::int64_t>(value)) {}
        Param(std::optional<std::string> customName, double value);
        Param(std::optional<std::string> customName, const std::optional<std::string>& value);
        Param(std::optional<std::string> customName, const char* value)
            : Param(std::move(customName), Optional(value)) {}

        // The longest text a string parameter keeps, in characters (code points).
        static constexpr std::size_t maxStringLength = 99;

    private:
        static std::optional<std::string> Optional(const char* value) {
            return value ? std::optional<std::string>(value) : std::nullopt;
        }
    };

    // Parameters are shared, never copied, when an event is queued; may be null.
    using ParamList = std::shared_ptr<const std::vector<Param>>;
    static ParamList Params(std::initializer_list<Param> params);
    static ParamList Params(std::vector<Param> params);

    struct Event {
        EventType Type = EventType::Custom;
        std::optional<std::string> CustomName;  // only for Custom events
        ParamList Parameters;

        Event(EventType type, ParamList parameters) : Type(type), Parameters(std::move(parameters)) {}
        Event(std::optional<std::string> customName, ParamList parameters)
            : Type(EventType::Custom), CustomName(std::move(customName)), Parameters(std::move(parameters)) {}
    };

    struct UserProperty {
        std::vector<std::pair<std::string, std::string>> Pairs;
    };

    // How ad revenue reaches the install-attribution SDK: revenue (USD), network name, ad unit id,
    // the mediation's placement.
    using AdRevenueReporter = std::function<void(double revenue, const std::string& networkName,
                                                 const std::string& adUnitId, const std::string& placement)>;

    explicit Analytics(AdRevenueReporter attributionWrapper);
    ~Analytics();

    void SetAnalyticsSdk(std::shared_ptr<IAnalyticsSdkWrapper> sdk);
    const std::shared_ptr<IAnalyticsSdkWrapper>& AnalyticsSdk() const { return analyticsSdk; }

    void ManualUpdate();
    // Nothing while no wrapper is set or it initialises; then the user properties once, then the
    // whole queue, sent when the wrapper is ready and dropped when it is not.
    void TrySend();

    void AddEvent(EventType eventType, ParamList parameters = nullptr);
    void AddEvent(std::optional<std::string> customEventName, ParamList parameters = nullptr);
    // The custom name is kept only for Custom events.
    void AddEvent(EventType eventType, std::optional<std::string> customEventName, ParamList parameters);
    void AddErrorEvent(const std::string& message);
    void AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                         const std::string& adUnitId, const std::string& mediationPlacement);
    void SetUserProperty(std::vector<std::pair<std::string, std::string>> properties);

    std::size_t QueuedCount() const { return eventQueue.size(); }
    const std::deque<Event>& Queue() const { return eventQueue; }

private:
    std::deque<Event> eventQueue;
    std::optional<UserProperty> userProperty;
    bool userPropertySent = false;
    AdRevenueReporter attributionWrapper;
    std::shared_ptr<IAnalyticsSdkWrapper> analyticsSdk;
};

}  // namespace Parvo::HyperCasual
