/*
 * Starts the analytics SDK with an asynchronous dependency check and translates queued events into
 * its calls. Two flags tell Analytics::TrySend what to do: while initializing is set it holds the
 * queue, and afterwards ready decides between sending and dropping. Create starts the check,
 * OnDependencyChecked settles both flags, and only then do events and user properties reach the
 * SDK. SDK exceptions are logged here instead of reaching the caller.
 */
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Parvo::HyperCasual {

using Engine::Sdk::AnalyticsSdk;

std::shared_ptr<AnalyticsSdkWrapper> AnalyticsSdkWrapper::Create(bool isDummy, std::shared_ptr<AnalyticsSdk> sdk) {
    // Start is a separate step because weak_from_this yields an empty pointer until a shared_ptr
    // owns the object, so the constructor could not register the callback. A dummy skips it and
    // keeps both flags false, which lets TrySend drain and drop.
    std::shared_ptr<AnalyticsSdkWrapper> wrapper(new AnalyticsSdkWrapper(std::move(sdk)));
    if (!isDummy) wrapper->Start();
    return wrapper;
}

void AnalyticsSdkWrapper::Start() {
    if (!sdk) {
        Engine::Log::Error("AnalyticsSdkWrapper: no analytics SDK; analytics stays off.");
        return;
    }
    // Set before the call, so that a callback running inside it can clear the flag without being
    // overwritten afterwards.
    initializing = true;
    try {
        // A weak handle: the pending check does not keep the wrapper alive, and an answer that
        // arrives after its destruction is ignored.
        std::weak_ptr<AnalyticsSdkWrapper> self = weak_from_this();
        sdk->CheckAndFixDependenciesAsync([self](AnalyticsSdk::DependencyStatus status) {
            if (const auto wrapper = self.lock()) wrapper->OnDependencyChecked(status);
        });
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("AnalyticsSdkWrapper: the dependency check failed to start: {}", e.what()));
        // Without this reset a check that failed to start would hold the queue back for good.
        initializing = false;
    }
}

void AnalyticsSdkWrapper::OnDependencyChecked(AnalyticsSdk::DependencyStatus status) {
    try {
        Engine::Log::Info(fmt::format("AnalyticsSdkWrapper: {:.3f}s after start, dependency status {}",
                                      Engine::Time::RealtimeSinceStartup(), AnalyticsSdk::StatusName(status)));
        // Cleared before the status is examined, so the failure path releases the queue too; with
        // ready still false, its events are then dropped.
        initializing = false;
        if (status != AnalyticsSdk::DependencyStatus::Available) {
            Engine::Log::Error(fmt::format("AnalyticsSdkWrapper: could not resolve the analytics dependencies: {}",
                                           AnalyticsSdk::StatusName(status)));
            return;
        }
        ready = true;
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("AnalyticsSdkWrapper: dependency check completion failed: {}", e.what()));
        initializing = false;
    }
}

std::optional<AnalyticsSdk::Parameter> AnalyticsSdkWrapper::CreateSdkParameter(const Analytics::Param& src) {
    std::optional<std::string> name;
    switch (src.Type) {
        case Analytics::ParamType::Custom: name = src.CustomName; break;
        case Analytics::ParamType::Index: name = AnalyticsSdk::parameterIndex; break;
        case Analytics::ParamType::LevelName: name = AnalyticsSdk::parameterLevelName; break;
    }
    // A custom parameter without a name ends here. SendEvent leaves it out and still sends the
    // event with the others.
    if (!name) return std::nullopt;
    switch (src.ValueType) {
        case Analytics::ValueType::String: return AnalyticsSdk::Parameter{*name, src.StringValue};
        case Analytics::ValueType::Float: return AnalyticsSdk::Parameter{*name, src.FloatValue};
        case Analytics::ValueType::Int: return AnalyticsSdk::Parameter{*name, src.IntValue};
    }
    return std::nullopt;
}

void AnalyticsSdkWrapper::SendEvent(const Analytics::Event& data) {
    try {
        std::optional<std::string> name;
        switch (data.Type) {
            case Analytics::EventType::AppOpen: name = AnalyticsSdk::eventAppOpen; break;
            case Analytics::EventType::LevelStart: name = AnalyticsSdk::eventLevelStart; break;
            case Analytics::EventType::LevelEnd: name = AnalyticsSdk::eventLevelEnd; break;
            case Analytics::EventType::Custom: name = data.CustomName; break;
        }
        // Only a Custom event can lack a name, since the other types take theirs from the SDK's
        // constants.
        if (!name) return;
        std::vector<AnalyticsSdk::Parameter> parameters;
        if (data.Parameters && !data.Parameters->empty()) {
            // A parameter the SDK cannot take is left out rather than sent half-built.
            for (const Analytics::Param& p : *data.Parameters)
                if (auto sdkParameter = CreateSdkParameter(p)) parameters.push_back(std::move(*sdkParameter));
        }
        // The SDK pointer needs no null check when called through TrySend: ready becomes true only
        // in the callback of an existing SDK.
        sdk->LogEvent(*name, parameters);
    } catch (const std::exception& e) {
        // Swallowing the exception lets TrySend go on with the rest of the queue. The failed event
        // is already off it and is not retried.
        Engine::Log::Exception(fmt::format("AnalyticsSdkWrapper.SendEvent: {}", e.what()));
    }
}

void AnalyticsSdkWrapper::SendUserProperty(const Analytics::UserProperty& data) {
    for (const auto& [name, value] : data.Pairs) {
        // The try sits inside the loop, so one rejected property does not keep the later ones from
        // being set.
        try {
            sdk->SetUserProperty(name, value);
        } catch (const std::exception& e) {
            Engine::Log::Exception(fmt::format("AnalyticsSdkWrapper.SendUserProperty {}: {}", name, e.what()));
        }
    }
}

}  // namespace Parvo::HyperCasual
