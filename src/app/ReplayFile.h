#pragma once
// Recorded play: JSON lines. The first line holds the version and what the run was started
// with, then one line per pointer event with the frame it was sent before and the physics-step
// count at that moment, and a closing line with the frame count:
//   {"starcutReplay": 1, "seed": 1, "table": "20", "level": null, "levels": 5, "maxSeconds": 60,
//    "savedRecord": "{...}"}
//   {"frame": 31, "step": 60, "kind": "down", "id": -1, "x": 412.5, "y": 880}
//   {"end": true, "frames": 2410}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PointerEvents.h"

struct ReplayFile {
    static constexpr int Version = 1;

    struct Event {
        long frame = 0;
        std::int64_t step = 0;
        Engine::PointerEvent event;
    };

    long seed = 1;
    std::optional<std::string> table;
    std::optional<int> level;
    long levels = 1;
    double maxSeconds = 60.0;
    // The framework record (with the game's progress and A/B groups) the run started from: the
    // run depends on it as much as on the seed. Null when there was none (a first open); not
    // known (`startRecorded` false) in recordings made before it was kept.
    bool startRecorded = false;
    std::optional<std::string> savedRecord;
    std::vector<Event> events;
    long frames = 0;

    bool Write(const std::string& path, std::string& error) const;
    // None with `error` naming the line and what is wrong.
    static std::optional<ReplayFile> Read(const std::string& path, std::string& error);
};
