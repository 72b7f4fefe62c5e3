/*
 * Builds typed event parameters, queues events in memory and drains the queue into whichever SDK
 * wrapper is set. The AddEvent overloads meet in the three-argument one, which appends and then
 * calls TrySend, so events leave in the order they were added. SetUserProperty and ManualUpdate
 * start the same drain, the latter picking up events that were held back while the wrapper
 * initialised. Ad revenue also goes straight to the attribution callback, without waiting for the
 * queue.
 */
#include "parvo/hypercasual/Analytics.h"

#include "parvo/hypercasual/IAnalyticsSdkWrapper.h"

namespace Parvo::HyperCasual {
namespace {

// Cuts at a character boundary, so a Japanese message stays valid UTF-8.
std::string ClampText(const std::optional<std::string>& value) {
    if (!value) return {};
    const std::string& text = *value;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (continuation) continue;
        // Only lead bytes get this far, and the test comes before the count, so it first holds at
        // the lead byte of character 100. With 100 characters of 3 bytes each, i is 297 and 99
        // whole characters remain; a text of exactly 99 runs out of lead bytes first and is
        // returned whole.
        if (characters == Analytics::Param::maxStringLength) return text.substr(0, i);
        ++characters;
    }
    return text;
}

}  // namespace

Analytics::Param::Param(ParamType type, std::int64_t value)
    : Type(type), ValueType(Analytics::ValueType::Int), IntValue(value) {}

Analytics::Param::Param(ParamType type, double value)
    : Type(type), ValueType(Analytics::ValueType::Float), FloatValue(value) {}

Analytics::Param::Param(ParamType type, const std::optional<std::string>& value)
    : Type(type), ValueType(Analytics::ValueType::String), StringValue(ClampText(value)) {}

Analytics::Param::Param(std::optional<std::string> customName, std::int64_t value)
    : Type(ParamType::Custom), ValueType(Analytics::ValueType::Int), CustomName(std::move(customName)),
      IntValue(value) {}

Analytics::Param::Param(std::optional<std::string> customName, double value)
    : Type(ParamType::Custom), ValueType(Analytics::ValueType::Float), CustomName(std::move(customName)),
      FloatValue(value) {}

Analytics::Param::Param(std::optional<std::string> customName, const std::optional<std::string>& value)
    : Type(ParamType::Custom), ValueType(Analytics::ValueType::String), CustomName(std::move(customName)),
      StringValue(ClampText(value)) {}

Analytics::ParamList Analytics::Params(std::initializer_list<Param> params) {
    // The elements of an initializer_list are const, so they are copied once here; the vector
    // overload moves its list instead.
    return std::make_shared<const std::vector<Param>>(params);
}

Analytics::ParamList Analytics::Params(std::vector<Param> params) {
    return std::make_shared<const std::vector<Param>>(std::move(params));
}

Analytics::Analytics(AdRevenueReporter attributionWrapper) : attributionWrapper(std::move(attributionWrapper)) {}

Analytics::~Analytics() = default;

void Analytics::SetAnalyticsSdk(std::shared_ptr<IAnalyticsSdkWrapper> sdk) { analyticsSdk = std::move(sdk); }

void Analytics::ManualUpdate() { TrySend(); }

void Analytics::TrySend() {
    // Tests Initializing() rather than Ready(): a wrapper that finished without becoming ready
    // must get past this point, or the queue would keep growing.
    if (!analyticsSdk || analyticsSdk->Initializing()) return;
    // Keep the wrapper alive even if a send replaces it.
    const std::shared_ptr<IAnalyticsSdkWrapper> sdk = analyticsSdk;
    if (userProperty && !userPropertySent) {
        if (sdk->Ready()) sdk->SendUserProperty(*userProperty);
        userPropertySent = true;
    }
    while (!eventQueue.empty()) {
        // Taken off the queue before the send, so an AddEvent made during SendEvent, which
        // re-enters TrySend, cannot find the same event again.
        const Event event = std::move(eventQueue.front());
        eventQueue.pop_front();
        if (sdk->Ready()) sdk->SendEvent(event);
    }
}

void Analytics::AddEvent(EventType eventType, ParamList parameters) {
    AddEvent(eventType, std::nullopt, std::move(parameters));
}

void Analytics::AddEvent(std::optional<std::string> customEventName, ParamList parameters) {
    AddEvent(EventType::Custom, std::move(customEventName), std::move(parameters));
}

void Analytics::AddEvent(EventType eventType, std::optional<std::string> customEventName, ParamList parameters) {
    Event event(eventType, std::move(parameters));
    if (eventType == EventType::Custom) event.CustomName = std::move(customEventName);
    eventQueue.push_back(std::move(event));
    TrySend();
}

void Analytics::AddErrorEvent(const std::string& message) {
    // The message becomes a string parameter, so ClampText shortens a long one.
    AddEvent(std::optional<std::string>("pv_error"), Params({Param("arg", std::optional<std::string>(message))}));
}

void Analytics::AddRevenueEvent(const std::string& userPlacement, double revenue, const std::string& networkName,
                                const std::string& adUnitId, const std::string& mediationPlacement) {
    AddEvent(std::optional<std::string>("pv_revenue"),
             Params({Param("placement", std::optional<std::string>(userPlacement)), Param("revenue", revenue)}));
    // Runs at once, even while the event above is still held in the queue. The check matters
    // because calling an empty std::function throws.
    if (attributionWrapper) attributionWrapper(revenue, networkName, adUnitId, mediationPlacement);
}

void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> properties) {
    userProperty = UserProperty{std::move(properties)};
    TrySend();
}

}  // namespace Parvo::HyperCasual
