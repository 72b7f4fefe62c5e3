#pragma once
// The install test kit: on its first start it reads (or creates) its record of the first open and
// the retention days handled, lets the social events wrapper handle the days since, and keeps an
// engagement timer; the game tells it about level starts and ends.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Parvo::HyperCasual {

class SocialEventsWrapper;

class CpiTestKit final : public Engine::Component {
public:
    static constexpr const char* saveDataKey = "Parvo.HyperCasual.CpiTestKit.SaveData";
    static constexpr const char* templatePath = "Parvo/HyperCasual/Prefabs/CpiTestKit";

    // The stored record.
    struct SaveData {
        int retentionEventsSentFlags = 0;  // bit d: retention day d handled
        std::string firstOpenTimeTicks;    // decimal ticks (Engine::WallClock) of the first start

        template <class Archive>
        void Fields(Archive& ar) {
            ar("retentionEventsSentFlags", retentionEventsSentFlags);
            ar("firstOpenTimeTicks", firstOpenTimeTicks);
        }
    };

    // Designer settings.
    float engagementEventInterval = 30.0f;  // seconds of play between engagement events
    Engine::Ref<SocialEventsWrapper> socialEvents;

    template <class Archive>
    void Fields(Archive& ar) {
        ar("engagementEventInterval", engagementEventInterval);
        ar("socialEvents", socialEvents);
    }

    CpiTestKit();

    // Only the first call acts.
    void EnsureStarted();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);

    void OnStart() override { EnsureStarted(); }
    void OnFrameStep() override;

    bool Started() const { return started; }
    float EngagementTime() const { return time; }

private:
    bool started = false;
    float time = 0.0f;
    std::int64_t lastUpdateFrame = -2147483648LL;
};

}  // namespace Parvo::HyperCasual
