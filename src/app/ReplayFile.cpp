/*
 * Saves a recorded run as JSON lines and reads it back with strict checks. Write puts down the
 * header, the events in their stored order and an end line with the frame count; Read expects the
 * same sequence and gives back either a complete recording or none. The end line is what tells a
 * finished recording from one that was cut short. The two methods must agree on member names and
 * on which members may be null, so a change to one needs the same change in the other.
 */
#include "app/ReplayFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

// These names are part of the file format, and KindFromName has to accept each of them. The return
// after the switch serves values outside the enumeration.
const char* KindName(Engine::PointerEvent::Kind kind) {
    switch (kind) {
        case Engine::PointerEvent::Kind::Down: return "down";
        case Engine::PointerEvent::Kind::Up: return "up";
        case Engine::PointerEvent::Kind::Move: return "move";
    }
    return "move";
}

std::optional<Engine::PointerEvent::Kind> KindFromName(const std::string& name) {
    if (name == "down") return Engine::PointerEvent::Kind::Down;
    if (name == "up") return Engine::PointerEvent::Kind::Up;
    if (name == "move") return Engine::PointerEvent::Kind::Move;
    return std::nullopt;
}

}  // namespace

bool ReplayFile::Write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    nlohmann::ordered_json header;
    header["starcutReplay"] = Version;
    header["seed"] = seed;
    // Absent values are written as null instead of being left out, because Read fetches these
    // members with at(), which throws when a key is missing.
    header["table"] = table ? nlohmann::ordered_json(*table) : nlohmann::ordered_json(nullptr);
    header["level"] = level ? nlohmann::ordered_json(*level) : nlohmann::ordered_json(nullptr);
    header["levels"] = levels;
    header["maxSeconds"] = maxSeconds;
    // Here the key itself carries meaning: no key says that the starting record is unknown, null
    // says that there was none, and a string is the record.
    if (startRecorded)
        header["savedRecord"] = savedRecord ? nlohmann::ordered_json(*savedRecord) : nlohmann::ordered_json(nullptr);
    out << header.dump() << "\n";
    for (const Event& e : events) {
        nlohmann::ordered_json line;
        line["frame"] = e.frame;
        line["step"] = e.step;
        line["kind"] = KindName(e.event.kind);
        line["id"] = e.event.pointerId;
        line["x"] = e.event.position.x;
        line["y"] = e.event.position.y;
        out << line.dump() << "\n";
    }
    out << nlohmann::ordered_json{{"end", true}, {"frames", frames}}.dump() << "\n";
    // Buffered output can still fail when it reaches the disk, so the stream is flushed before its
    // state decides the result.
    out.flush();
    if (!out) error = "cannot write " + path;
    return static_cast<bool>(out);
}

std::optional<ReplayFile> ReplayFile::Read(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads nothing, which would pass for an empty file.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a replay file";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    ReplayFile file;
    bool ended = false;
    long number = 0;
    // Returns nullopt, so a caller can set the message and leave Read in one statement. The number
    // is that of the line last read, counted from 1.
    const auto fail = [&](const std::string& what) {
        error = path + " line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    for (std::string text; std::getline(in, text);) {
        ++number;
        if (ended) return fail("text after the end line");
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object.
        // The next check therefore catches broken text, blank lines and plain values alike.
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (!line.is_object()) return fail("not a JSON object");
        try {
            if (number == 1) {
                if (!line.contains("starcutReplay")) return fail("not a replay file (no \"starcutReplay\" version)");
                // The version is compared before the other members are read, so a file of another
                // version gets that message and not one about a missing member.
                if (line.at("starcutReplay").get<int>() != Version)
                    return fail("replay version " + line.at("starcutReplay").dump() + " is not " + std::to_string(Version));
                file.seed = line.at("seed").get<long>();
                if (!line.at("table").is_null()) file.table = line.at("table").get<std::string>();
                if (!line.at("level").is_null()) file.level = line.at("level").get<int>();
                file.levels = line.at("levels").get<long>();
                file.maxSeconds = line.at("maxSeconds").get<double>();
                if (line.contains("savedRecord")) {
                    file.startRecorded = true;
                    if (!line.at("savedRecord").is_null()) file.savedRecord = line.at("savedRecord").get<std::string>();
                }
                if (file.seed < 0 || file.levels < 1 || !std::isfinite(file.maxSeconds) || file.maxSeconds <= 0.0)
                    return fail("seed, levels or maxSeconds out of range");
                continue;
            }
            // The presence of the key marks the end line, whatever its value. It is tested before
            // the event members, which an end line lacks.
            if (line.contains("end")) {
                file.frames = line.at("frames").get<long>();
                ended = true;
                continue;
            }
            Event e;
            e.frame = line.at("frame").get<long>();
            e.step = line.at("step").get<std::int64_t>();
            const auto kind = KindFromName(line.at("kind").get<std::string>());
            if (!kind) return fail("unknown event kind " + line.at("kind").dump());
            e.event.kind = *kind;
            e.event.pointerId = line.at("id").get<int>();
            e.event.position = {line.at("x").get<float>(), line.at("y").get<float>()};
            // Several events may share a frame: 31, 31, 40 is accepted, while 31, 30 is refused.
            if (!file.events.empty() && e.frame < file.events.back().frame) return fail("frames go backward");
            if (!std::isfinite(e.event.position.x) || !std::isfinite(e.event.position.y))
                return fail("position is not a number");
            file.events.push_back(e);
        } catch (const nlohmann::json::exception&) {
            // Catches what at() throws for a missing key and what get() throws for a wrong type,
            // so one handler covers the header, event and end lines.
            return fail("a member is missing or has the wrong type");
        }
    }
    if (number == 0) {
        error = path + ": the file is empty";
        return std::nullopt;
    }
    if (!ended) return fail("the file ends before its end line (truncated?)");
    return file;
}
