#pragma once
// An analytics SDK double that records every call and checks the framework's contract as the
// calls arrive: the dependency check is answered only when the test says so, and with
// `requireUserPropertiesFirst` an event that arrives before any user property fails the test.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/AnalyticsSdk.h"

class RecordingAnalyticsSdk final : public Engine::Sdk::AnalyticsSdk {
public:
    struct Call {
        bool isEvent = true;
        std::string name;
        std::vector<Parameter> parameters;  // events
        std::string value;                  // user properties
    };

    std::vector<Call> calls;
    bool requireUserPropertiesFirst = false;
    std::vector<std::string> rejected;  // names whose call throws
    int checksStarted = 0;

    std::string Name() const override { return "Recorder"; }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override {
        ++checksStarted;
        pending = std::move(completion);
    }
    bool CheckPending() const { return static_cast<bool>(pending); }
    void CompleteCheck(DependencyStatus status = DependencyStatus::Available) {
        ASSERT_TRUE(pending) << "no dependency check was started";
        auto completion = std::move(pending);
        pending = nullptr;
        completion(status);
    }

    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override {
        if (requireUserPropertiesFirst && !sawUserProperty)
            ADD_FAILURE() << "event " << name << " was sent before the user properties";
        if (IsRejected(name)) throw std::runtime_error("rejected " + name);
        calls.push_back(Call{true, name, parameters, {}});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        sawUserProperty = true;
        if (IsRejected(name)) throw std::runtime_error("rejected " + name);
        calls.push_back(Call{false, name, {}, value});
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const Call& c : calls)
            if (c.isEvent) names.push_back(c.name);
        return names;
    }
    const Call* FindEvent(const std::string& name) const {
        for (const Call& c : calls)
            if (c.isEvent && c.name == name) return &c;
        return nullptr;
    }

private:
    bool IsRejected(const std::string& name) const {
        for (const auto& r : rejected)
            if (r == name) return true;
        return false;
    }
    std::function<void(DependencyStatus)> pending;
    bool sawUserProperty = false;
};
