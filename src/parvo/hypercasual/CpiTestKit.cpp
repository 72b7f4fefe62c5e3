/*
 * Restores a small JSON record from the player prefs, or creates one, and starts the social events
 * wrapper with it; afterwards it forwards level starts and ends and turns frame time into
 * engagement events. EnsureStarted is the gate: whichever of the start hook, a level start or a
 * level end comes first runs it, so the wrapper has been started before it hears of a level.
 */
#include "parvo/hypercasual/CpiTestKit.h"

#include <algorithm>
#include <charconv>

#include "engine/core/FieldArchive.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/platform/WallClock.h"
#include "parvo/hypercasual/SocialEventsWrapper.h"

namespace Parvo::HyperCasual {

namespace {

// The stored record, or none when there is none or it cannot be used (logged).
std::optional<CpiTestKit::SaveData> ReadRecord(const std::string& text) {
    // Nothing stored is the normal first run, so it is not logged as an error.
    if (text.empty()) return std::nullopt;
    const auto parsed = Engine::Json::Parse(text, CpiTestKit::saveDataKey);
    if (!parsed.document) {
        Engine::Log::Error("CpiTestKit: the stored record does not parse (" + parsed.error + "); starting a new one");
        return std::nullopt;
    }
    if (!parsed.document->root.is_object()) {
        Engine::Log::Error(std::string("CpiTestKit: ") + CpiTestKit::saveDataKey + " is not a JSON object; starting a new one");
        return std::nullopt;
    }
    CpiTestKit::SaveData record;
    const auto result = Engine::ReadFields(*parsed.document, record);
    // Field errors do not discard the record; it is still used with what could be read.
    for (const auto& error : result.errors) Engine::Log::Error("CpiTestKit: " + error);
    return record;
}

// The whole text must be one number: "12x", an empty text or a value too large for 64 bits gives
// 0.
std::int64_t ParseTicks(const std::string& text) {
    std::int64_t ticks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    return error == std::errc() && end == text.data() + text.size() ? ticks : 0;
}

}  // namespace

CpiTestKit::CpiTestKit() { SetHooks(Engine::Hook::Start | Engine::Hook::FrameStep); }

void CpiTestKit::EnsureStarted() {
    if (started) return;
    // Set before the work, so a call back into the kit during the start cannot run it twice.
    started = true;

    auto stored = ReadRecord(Engine::PlayerPrefs::GetString(saveDataKey));
    const bool created = !stored;
    SaveData record = stored.value_or(SaveData{0, std::to_string(Engine::WallClock::UtcNowTicks())});

    // The wrapper updates this copy while the record keeps the old flags, so the comparison below
    // shows whether days were added, for example 1 becoming 3.
    int flags = record.retentionEventsSentFlags;
    if (socialEvents)
        socialEvents->ManualStart(flags, ParseTicks(record.firstOpenTimeTicks), record.retentionEventsSentFlags);
    else
        Engine::Log::Warning("CpiTestKit: no social events wrapper is set; retention days are not handled");

    // A new record is written even with unchanged flags; otherwise the next run would take its own
    // time as the first open.
    if (flags != record.retentionEventsSentFlags || created) {
        record.retentionEventsSentFlags = flags;
        Engine::PlayerPrefs::SetString(saveDataKey, Engine::WriteFields(record).dump());
        Engine::PlayerPrefs::Save();
    }
}

void CpiTestKit::OnLevelStart() {
    EnsureStarted();
    if (socialEvents) socialEvents->OnLevelStart();
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
    EnsureStarted();
    if (socialEvents) socialEvents->OnLevelEnd(justLooped);
}

void CpiTestKit::OnFrameStep() {
    const std::int64_t frame = Engine::Time::FrameCount();
    // Counts a frame once, even if the hook runs again within it.
    if (frame == lastUpdateFrame) return;
    lastUpdateFrame = frame;
    // A long frame adds at most 0.05 s, so a 2 s stall barely moves the timer; below 20 fps it
    // runs slower than real time.
    time += std::min(Engine::Time::UnscaledDeltaTime(), 0.05f);
    if (time >= engagementEventInterval) {
        if (socialEvents) socialEvents->OnUpdateEngagement();
        // Subtracting keeps the remainder: 30.02 s with an interval of 30 leaves about 0.02 s for
        // the next event.
        time -= engagementEventInterval;
    }
}

}  // namespace Parvo::HyperCasual
