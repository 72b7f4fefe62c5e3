/*
 * Decides whether an app event could go out now or has to wait for the SDK, and keeps the outcome
 * in flags and counters. Unless initialisation was requested first, the first check simply marks
 * the wrapper ready. ManualStart makes that check before it walks the retention days, and days
 * that cannot go out stay as bits for OnSocialSdkInitComplete.
 */
#include "parvo/hypercasual/SocialEventsWrapper.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/platform/WallClock.h"

namespace Parvo::HyperCasual {

void SocialEventsWrapper::ManualStart(int& retentionEventsSentFlagsOut, std::int64_t firstOpenTimeTicks,
                                      int retentionEventsSentFlags) {
    retentionEventsSentFlagsOut = retentionEventsSentFlags;
    CheckActivity();
    const std::int64_t elapsed = Engine::WallClock::UtcNowTicks() - firstOpenTimeTicks;
    // Capped before the cast, so a very old first open can neither overflow the int nor shift past
    // bit 30. With a first open 3.5 days ago and flags 0b0011, days is 3; days 2 and 3 are handled
    // and the flags become 0b1111.
    const auto days = static_cast<int>(std::min<std::int64_t>(elapsed / Engine::WallClock::TicksPerDay, maxRetentionDay));
    for (int day = 0; day <= days; ++day) {
        const int bit = 1 << day;
        if (retentionEventsSentFlagsOut & bit) continue;
        if (!SendRetentionEvent(day)) retentionEventsRequested |= bit;
        retentionEventsSentFlagsOut |= bit;
    }
    if (!initializeComplete) sessionStartRequested = true;
}

std::string SocialEventsWrapper::RetentionEventName(int day) {
    return day < 1 ? std::string(firstOpenKey) : fmt::format("{}{:02}", retentionTrunk, day);
}

bool SocialEventsWrapper::SendRetentionEvent(int day) { return SendEvent(RetentionEventName(day), 1); }

// No social SDK is linked: an event "sent" goes nowhere; what matters is whether it could go.
bool SocialEventsWrapper::SendEvent(const std::string&, int) { return initializeComplete; }

void SocialEventsWrapper::CheckActivity() {
    if (!initializeComplete && !initializeRequested) initializeComplete = true;
}

// Returns true when the wrapper is ready and false while initialisation is pending; callers count
// the event only on false.
bool SocialEventsWrapper::QueueWhileInitializing() {
    if (initializeComplete) return true;
    if (!initializeRequested) {
        initializeComplete = true;
        return true;
    }
    return false;
}

void SocialEventsWrapper::OnLevelStart() {
    if (!QueueWhileInitializing()) ++levelStartQueued;
}

void SocialEventsWrapper::OnLevelEnd(bool justLooped) {
    if (QueueWhileInitializing()) return;
    ++levelEndQueued;
    levelLoopQueued = justLooped;
}

void SocialEventsWrapper::OnUpdateEngagement() {
    if (!QueueWhileInitializing()) ++engagementQueued;
}

void SocialEventsWrapper::OnSocialSdkInitComplete() {
    initializeComplete = true;
    for (int day = 0; day <= maxRetentionDay; ++day)
        if (retentionEventsRequested & (1 << day)) SendRetentionEvent(day);
}

}  // namespace Parvo::HyperCasual
