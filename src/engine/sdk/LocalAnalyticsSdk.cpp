/*
 * Writes analytics events and user properties as JSON lines to a local file. LogEvent and
 * SetUserProperty build a record and pass it to Append, which rotates the file, puts the session
 * mark above the first line it manages to write, and counts the lines that fail. Names listed as
 * failing in the settings throw before anything is written, while a file that cannot be opened or
 * written is only logged and counted. The dependency check just returns the configured status
 * after its delay and does not hold back logging.
 */
#include "engine/sdk/LocalAnalyticsSdk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "engine/core/FileRotation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/SdkConfig.h"

namespace Engine::Sdk {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::optional<AnalyticsSdk::DependencyStatus> ParseStatus(const std::string& name) {
    // The walk relies on the statuses being numbered from 0 without gaps, with UnavailableOther
    // last; one numbered after it would not be recognised by name.
    for (int i = 0; i <= static_cast<int>(AnalyticsSdk::DependencyStatus::UnavailableOther); ++i) {
        const auto status = static_cast<AnalyticsSdk::DependencyStatus>(i);
        if (name == AnalyticsSdk::StatusName(status)) return status;
    }
    return std::nullopt;
}

}  // namespace

LocalAnalyticsSdk::Settings LocalAnalyticsSdk::LoadSettings() {
    const SdkConfig config = SdkConfig::Load("Analytics");
    Settings s;
    config.ReadFields(s);
    if (!ParseStatus(s.dependencyStatus)) {
        Log::Error(fmt::format("{}: \"dependencyStatus\" {} is no dependency status; the check answers UnavailableOther.",
                               config.File(), s.dependencyStatus));
        s.dependencyStatus = "UnavailableOther";
    }
    return s;
}

// The file is chosen from this->settings because the parameter has been moved from by then. This
// needs settings to be declared before file in the class, as members are initialised in that
// order.
LocalAnalyticsSdk::LocalAnalyticsSdk(Settings settings)
    : settings(std::move(settings)),
      file(this->settings.file.empty() ? Paths::AnalyticsFile() : this->settings.file) {}

LocalAnalyticsSdk::LocalAnalyticsSdk() : LocalAnalyticsSdk(LoadSettings()) {}

void LocalAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
    // The fallback matters for settings handed straight to the constructor, which have not been
    // through the check in LoadSettings.
    const DependencyStatus status = ParseStatus(settings.dependencyStatus).value_or(DependencyStatus::UnavailableOther);
    later.After(settings.dependencyCheckSeconds, [completion = std::move(completion), status] { completion(status); });
}

void LocalAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (Contains(settings.failingEvents, name))
        throw std::runtime_error(fmt::format("LocalAnalytics rejected the event {}", name));
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Each value keeps its own JSON type, so numbers are not written as strings. When two
    // parameters share a name, the later value replaces the earlier.
    for (const Parameter& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    nlohmann::ordered_json line;
    line["time"] = Time::UnscaledTime();
    line["frame"] = Time::FrameCount();
    line["event"] = name;
    line["params"] = std::move(params);
    // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
    // replace handler swaps invalid UTF-8 for a replacement character; the default handler would
    // throw.
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    if (Contains(settings.failingUserProperties, name))
        throw std::runtime_error(fmt::format("LocalAnalytics rejected the user property {}", name));
    nlohmann::ordered_json line;
    line["time"] = Time::UnscaledTime();
    line["frame"] = Time::FrameCount();
    line["userProperty"] = name;
    line["value"] = value;
    Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string LocalAnalyticsSdk::SessionMark() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The stamp takes 20 characters and a terminator for a four-digit year, so 32 leaves room.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    nlohmann::ordered_json line;
    line["time"] = Time::UnscaledTime();
    line["frame"] = Time::FrameCount();
    line["session"] = "start";
    line["utc"] = stamp;
    line["pid"] = static_cast<long>(::getpid());
    return line.dump();
}

void LocalAnalyticsSdk::Append(const std::string& line) {
    std::error_code ignored;
    // A bare file name has no parent to create. A failure here is ignored because opening the file
    // below then fails and is reported there.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    FileRotation::RotateIfFull(file, settings.maxFileBytes);
    // Runs append to one file: each session's lines start below a mark of their own.
    const std::string text = (sessionMarked ? std::string() : SessionMark() + '\n') + line + '\n';
    // Reset so that the message below cannot name an error left by an earlier call. If it is still
    // 0 after a failure, the text is "write failed".
    errno = 0;
    std::FILE* out = std::fopen(file.c_str(), "ab");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closing flushes the buffer, so a full disk may show only here. fclose stands first in the
    // condition so that the file is closed even after a short write.
    if (out) written = std::fclose(out) == 0 && written;
    if (!written) {
        // One line when the file stops taking lines, not one per event; the lost ones are counted.
        if (unwrittenRun.Fail())
            Log::Error(fmt::format("LocalAnalytics: cannot append to {} ({}); analytics lines are counted but not "
                                   "written until it can be written again.",
                                   file.string(), errno ? std::strerror(errno) : "write failed"));
        // The total over the object's life, never reset here; unwrittenRun counts just the current
        // run of failures.
        ++unwrittenLines;
        return;
    }
    // Set only after a successful write: if the first append fails, the next one tries the session
    // mark again.
    sessionMarked = true;
    if (const std::uint64_t lost = unwrittenRun.Succeed()) {
        Log::Warning(fmt::format("LocalAnalytics: {} takes lines again; {} line(s) before this one could not be written.",
                                 file.string(), lost));
    }
}

}  // namespace Engine::Sdk
