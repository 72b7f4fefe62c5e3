// The service's own reports: the first open's install time, the attribution event and the log
// hook with its "pv_exception" events.

#include "parvo/hypercasual/SystemService.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include <fmt/chrono.h>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Resources.h"
#include "engine/platform/Paths.h"
#include "parvo/hypercasual/AnalyticsSdkWrapper.h"

namespace Parvo::HyperCasual {
namespace {

// Also the highest number in the trace1 to trace8 parameters that OnException builds.
constexpr std::size_t maxTracePieces = 8;

// At most `maxTracePieces` non-empty lines; the last one holds the rest of the text.
std::vector<std::string> SplitTrace(const std::string& trace) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < trace.size()) {
        if (trace[at] == '\n') {
            ++at;
            continue;
        }
        // True once seven pieces are stored. This has to be tested before the next line is cut
        // off, or the rest of the text would be lost.
        if (pieces.size() + 1 == maxTracePieces) {
            pieces.push_back(trace.substr(at));
            break;
        }
        // The last line may have no line break: find then returns npos, and the minimum brings it
        // back to the end of the text. The break itself is left for the branch above to skip.
        const std::size_t end = std::min(trace.find('\n', at), trace.size());
        pieces.push_back(trace.substr(at, end - at));
        at = end;
    }
    return pieces;
}

}  // namespace

// Errors are only remembered, while exceptions are also reported as an event. Other log types
// leave lastError as it was.
void SystemService::OnLogReceived(const std::string& logString, const std::string& stackTrace, Engine::LogType type) {
    if (type == Engine::LogType::Error) {
        lastError = logString;
    } else if (type == Engine::LogType::Exception) {
        // Stored before OnException runs, because that call returns at once when a report is
        // already under way.
        lastError = logString;
        OnException(logString, stackTrace);
    }
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
    // An exception raised while one is being reported (the analytics SDK rejecting the report)
    // is kept in LastError but not reported again, which would never end.
    if (exceptionDepth > 0) return;
    ++exceptionDepth;
    const std::vector<std::string> pieces = SplitTrace(stackTrace);
    std::vector<Analytics::Param> parameters{Analytics::Param("message", std::optional<std::string>(logString))};
    std::string text = fmt::format("Send Error to {}: {}", AnalyticsSdkWrapper::SdkName(), logString);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = fmt::format("trace{}", i + 1);
        parameters.emplace_back(name, std::optional<std::string>(pieces[i]));
        text += fmt::format("\n\t{}: {}", name, pieces[i]);
    }
    // Written as an error, not an exception, so that this entry coming back through OnLogReceived
    // cannot start another report. The log text is written even when there is no analytics object.
    Engine::Log::Error(text);
    if (analytics) analytics->AddEvent(std::optional<std::string>("pv_exception"), Analytics::Params(std::move(parameters)));
    --exceptionDepth;
}

// Sends the attribution at most once per service object. While the wrapper or its data is absent
// it returns without setting the flag, so a later call can still send.
void SystemService::TrySendAttribution() {
    if (attributionSent || !attributionWrapper || !attributionWrapper->Attribution()) return;
    const AttributionWrapper::AttributionInfo* info = &*attributionWrapper->Attribution();
    // Set before the event goes out, so a call made again from within AddEvent finds it set and
    // returns.
    attributionSent = true;
    using P = Analytics::Param;
    analytics->AddEvent(std::optional<std::string>("pv_attribution"),
                        Analytics::Params({
                            P("attr_ad_id", info->AdId), P("attr_network", info->Network),
                            P("attr_ad_group", info->AdGroup), P("attr_campaign", info->Campaign),
                            P("attr_creative", info->Creative), P("attr_click_label", info->ClickLabel),
                            P("attr_tracker_name", info->TrackerName), P("attr_tracker_token", info->TrackerToken),
                            P("attr_cost_type", info->CostType), P("attr_cost_amount", info->CostAmount.value_or(0.0)),
                            P("attr_cost_currency", info->CostCurrency),
                            P("attr_fb_install_referrer", info->SocialInstallReferrer),
                        }));
    Engine::Log::Info(info->ToString());
}

// ---- install time ----------------------------------------------------------------------------

std::vector<std::filesystem::path> SystemService::InstallLocations() {
    // Collects the data directory, the first resource root that exists as a directory, and the
    // parents of both. If no root exists, the two asset entries are empty paths, which
    // GetDirectoryCreateTimestamp turns into 0.
    const std::filesystem::path data = Engine::Paths::DataDir();
    std::filesystem::path assets;
    std::error_code error;
    for (const std::string& root : Engine::Resources::Roots())
        if (std::filesystem::is_directory(root, error)) {
            assets = root;
            break;
        }
    const auto parent = [](const std::filesystem::path& p) { return p.empty() ? p : p.lexically_normal().parent_path(); };
    return {parent(data), parent(assets), data, assets};
}

// Returns the earliest known creation time in microseconds. A 0 means unknown and is passed over:
// 0, 5000000 and 3000000 give 3000000. If no location has a time, the result is the largest 64-bit
// value, so callers must test for that and not for 0.
std::int64_t SystemService::GetInstallTimestamp(const std::vector<std::filesystem::path>& locations) {
    std::int64_t result = std::numeric_limits<std::int64_t>::max();
    try {
        for (const auto& location : locations) {
            const std::int64_t created = GetDirectoryCreateTimestamp(location);
            if (created != 0 && created < result) result = created;
        }
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("SystemService.GetInstallTimestamp: {}", e.what()));
    }
    return result;
}

// Drops the fraction towards zero before scaling, so 1.75 becomes 1000000 and -1.75 becomes
// -1000000. NaN and infinity give 0, the same value that stands for an unknown time.
std::int64_t SystemService::WholeSecondMicros(double secondsSinceEpoch) {
    if (!std::isfinite(secondsSinceEpoch)) return 0;
    const double whole = std::trunc(secondsSinceEpoch);
    // At the limit the product is 9.2e18, just under the 64-bit maximum of about 9.22e18.
    if (std::abs(whole) > 9.2e12) return 0;  // beyond what microseconds in 64 bits hold
    return static_cast<std::int64_t>(whole) * 1'000'000;
}

std::int64_t SystemService::GetDirectoryCreateTimestamp(const std::filesystem::path& path) {
    try {
        Engine::Log::Info("GetDirectoryCreateTimestamp : " + path.string());
        std::error_code error;
        // The error_code overload does not throw for a path that cannot be examined; such a path
        // counts as no directory.
        if (path.empty() || !std::filesystem::is_directory(path, error)) return 0;
        struct statx info {};
        if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_CTIME | STATX_MTIME, &info) != 0) {
            Engine::Log::Error(fmt::format("GetDirectoryCreateTimestamp: cannot read {}", path.string()));
            return 0;
        }
        // Without a birth time (some file systems keep none) the older of the change and
        // modification times is the best estimate.
        const auto seconds = [](const statx_timestamp& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; };
        // The returned mask tells which fields were really filled in, so the birth time is used
        // only when its bit is set, even though it was requested.
        const double created = (info.stx_mask & STATX_BTIME) ? seconds(info.stx_btime)
                                                             : std::min(seconds(info.stx_ctime), seconds(info.stx_mtime));
        const std::int64_t value = WholeSecondMicros(created);
        const std::chrono::sys_seconds when{std::chrono::seconds(static_cast<std::int64_t>(created))};
        Engine::Log::Info(fmt::format("\t{:%Y-%m-%d %H:%M:%S} UTC -> {}", when, value));
        return value;
    } catch (const std::exception& e) {
        Engine::Log::Exception(fmt::format("GetDirectoryCreateTimestamp {}: {}", path.string(), e.what()));
        return 0;
    }
}

}  // namespace Parvo::HyperCasual
