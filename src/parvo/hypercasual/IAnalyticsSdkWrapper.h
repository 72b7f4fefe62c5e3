#pragma once
// What the analytics queue needs of the SDK behind it.

#include "parvo/hypercasual/Analytics.h"

namespace Parvo::HyperCasual {

class IAnalyticsSdkWrapper {
public:
    virtual ~IAnalyticsSdkWrapper() = default;
    virtual bool Initializing() const = 0;
    virtual bool Ready() const = 0;
    virtual void SendEvent(const Analytics::Event& data) = 0;
    virtual void SendUserProperty(const Analytics::UserProperty& data) = 0;
};

}  // namespace Parvo::HyperCasual
