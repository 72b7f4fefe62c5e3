#pragma once
// Bookkeeping for the social SDK's app events: which retention days have been handled, and level
// and engagement events queued while the SDK is still initialising. No social SDK is linked, so the
// first activity check marks the wrapper ready and no app event leaves the device.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace Parvo::HyperCasual {

class SocialEventsWrapper final : public Engine::Component {
public:
    static constexpr const char* firstOpenKey = "PvFirstOpen";
    static constexpr const char* retentionTrunk = "PvRetention";
    static constexpr const char* levelStartKey = "PvLevelStart";
    static constexpr const char* levelEndKey = "PvLevelEnd";
    static constexpr const char* levelLoopKey = "PvLevelLoop";
    static constexpr const char* engagementKey = "PvEngagement";
    static constexpr const char* sessionStartKey = "PvSessionStart";
    static constexpr int maxRetentionDay = 30;

    // Handles every retention day from the first open up to now (at most day 30) whose bit is not
    // yet set; `retentionEventsSentFlagsOut` gets the flags with those bits added. Times are ticks
    // (Engine::WallClock).
    void ManualStart(int& retentionEventsSentFlagsOut, std::int64_t firstOpenTimeTicks, int retentionEventsSentFlags);

    void OnLevelStart();
    void OnLevelEnd(bool justLooped);
    void OnUpdateEngagement();
    void CheckActivity();
    void OnApplicationResumed() { CheckActivity(); }
    void OnSocialSdkInitComplete();

    // "PvRetention" and the day in two digits; the first-open event for day 0.
    static std::string RetentionEventName(int day);

    bool InitializeRequested() const { return initializeRequested; }
    bool InitializeComplete() const { return initializeComplete; }
    bool SessionStartRequested() const { return sessionStartRequested; }
    int RetentionEventsRequested() const { return retentionEventsRequested; }
    int LevelStartQueued() const { return levelStartQueued; }
    int LevelEndQueued() const { return levelEndQueued; }
    bool LevelLoopQueued() const { return levelLoopQueued; }
    int EngagementQueued() const { return engagementQueued; }
    // Starts the social SDK's initialisation (a linked SDK would call this; nothing does here).
    void RequestInitialize() { initializeRequested = true; }

private:
    // Returns whether initialisation is complete (the event could go out).
    bool SendRetentionEvent(int day);
    bool SendEvent(const std::string& key, int value);
    // Queues while the SDK initialises; false when the event may be sent now.
    bool QueueWhileInitializing();

    int levelStartQueued = 0;
    int levelEndQueued = 0;
    int engagementQueued = 0;
    bool levelLoopQueued = false;
    bool initializeRequested = false;
    bool initializeComplete = false;
    bool sessionStartRequested = false;
    int retentionEventsRequested = 0;  // bit d: day d waits for the SDK
};

}  // namespace Parvo::HyperCasual
