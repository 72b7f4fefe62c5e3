#pragma once
// Turns the framework's events into analytics SDK calls. A dummy wrapper never starts the SDK and
// never becomes ready, so the queue drops everything (devices where analytics must stay silent).

#include <memory>
#include <optional>

#include "engine/sdk/AnalyticsSdk.h"
#include "parvo/hypercasual/IAnalyticsSdkWrapper.h"

namespace Parvo::HyperCasual {

class AnalyticsSdkWrapper final : public IAnalyticsSdkWrapper, public std::enable_shared_from_this<AnalyticsSdkWrapper> {
public:
    // Starts the dependency check unless `isDummy`. Use Create: the check's answer needs a
    // handle to the wrapper that outlives it safely.
    static std::shared_ptr<AnalyticsSdkWrapper> Create(bool isDummy, std::shared_ptr<Engine::Sdk::AnalyticsSdk> sdk);

    // The SDK's name in error reports.
    static const char* SdkName() { return "LocalAnalytics"; }

    bool Initializing() const override { return initializing; }
    bool Ready() const override { return ready; }
    void SendEvent(const Analytics::Event& data) override;
    void SendUserProperty(const Analytics::UserProperty& data) override;

    // None for a parameter type or value type the SDK does not know.
    static std::optional<Engine::Sdk::AnalyticsSdk::Parameter> CreateSdkParameter(const Analytics::Param& src);

private:
    explicit AnalyticsSdkWrapper(std::shared_ptr<Engine::Sdk::AnalyticsSdk> sdk) : sdk(std::move(sdk)) {}
    void Start();
    void OnDependencyChecked(Engine::Sdk::AnalyticsSdk::DependencyStatus status);

    std::shared_ptr<Engine::Sdk::AnalyticsSdk> sdk;
    bool initializing = false;
    bool ready = false;
};

}  // namespace Parvo::HyperCasual
