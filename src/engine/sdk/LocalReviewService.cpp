/*
 * Plays the two steps of an in-app review: a request that yields a flow id after a delay, and a
 * launch that shows a review sheet and reports back when it ends. The result of each step comes
 * from the settings, where errors are given by name and turned into enum values while loading. It
 * also holds the conversions between ReviewService errors and their names.
 */
#include "engine/sdk/LocalReviewService.h"

#include <array>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/SdkConfig.h"
#include "engine/sdk/StandInScreen.h"

namespace Engine::Sdk {
namespace {

// The position of a name is its error's numeric value: ErrorName indexes with the enum, and
// ErrorFromName casts the index back, so index 1 gives static_cast<Error>(1). The order must match
// the enum, and a new error needs its name at the same place.
constexpr std::array errorNames{"NoError", "NetworkError", "ServiceUnavailable", "PlayStoreNotFound", "Internal"};

// The settings file's record: errors by name.
struct SettingsFile {
    double requestSeconds = 0.2;
    double launchSeconds = 0.5;
    std::string requestError = "NoError";
    std::string launchError = "NoError";

    template <class Archive>
    void Fields(Archive& ar) {
        ar("requestSeconds", requestSeconds);
        ar("launchSeconds", launchSeconds);
        ar("requestError", requestError);
        ar("launchError", launchError);
    }
};

// An unknown name becomes Internal and not NoError, so a misspelt error still makes the step fail.
// The key is used only to name the setting in the log.
ReviewService::Error ErrorNamed(const std::string& name, const SdkConfig& config, const char* key) {
    if (const auto error = ReviewService::ErrorFromName(name)) return *error;
    Log::Error(fmt::format("{}: \"{}\" should be one of NoError, NetworkError, ServiceUnavailable, PlayStoreNotFound, "
                           "Internal; using Internal.", config.File(), key));
    return ReviewService::Error::Internal;
}

}  // namespace

const char* ReviewService::ErrorName(Error error) { return errorNames[static_cast<std::size_t>(error)]; }

std::optional<ReviewService::Error> ReviewService::ErrorFromName(const std::string& name) {
    for (std::size_t i = 0; i < errorNames.size(); ++i)
        if (name == errorNames[i]) return static_cast<Error>(i);
    return std::nullopt;
}

LocalReviewService::Settings LocalReviewService::LoadSettings() {
    const SdkConfig config = SdkConfig::Load("Review");
    SettingsFile file;
    config.ReadFields(file);
    Settings s;
    s.requestSeconds = file.requestSeconds;
    s.launchSeconds = file.launchSeconds;
    s.requestError = ErrorNamed(file.requestError, config, "requestError");
    s.launchError = ErrorNamed(file.launchError, config, "launchError");
    return s;
}

LocalReviewService::LocalReviewService(Settings settings) : settings(settings) {}
LocalReviewService::LocalReviewService() : LocalReviewService(LoadSettings()) {}

void LocalReviewService::RequestReviewFlow(std::function<void(Error, std::optional<ReviewInfo>)> done) {
    ++requests;
    Log::Info(fmt::format("LocalReview: review flow requested ({} so far)", requests));
    const Error error = settings.requestError;
    // The flow id is this request's own number. If a second request comes before the first is
    // answered, they still answer with 1 and 2; reading requests inside the callback would give 2
    // both times.
    const int flow = requests;
    later.After(settings.requestSeconds, [done = std::move(done), error, flow] {
        if (error == Error::NoError) done(error, ReviewInfo{flow});
        else done(error, std::nullopt);
    });
}

void LocalReviewService::LaunchReviewFlow(const ReviewInfo& info, std::function<void(Error)> done) {
    ++launches;
    Log::Info(fmt::format("LocalReview: review sheet {} shown", info.flowId));
    // The sheet answers once: when the player closes it or when its time is up, whichever is first.
    auto answer = std::make_shared<std::function<void(Error)>>(std::move(done));
    const Error error = settings.launchError;
    StandInScreen::Content content;
    content.name = "LocalReviewSheet";
    content.title = "Enjoying Starcut?";
    content.body = "★★★★★\n\nTell others in the store.";
    content.closeLabel = "Not now";
    // Closing early gives the same configured result as running out of time, so the caller cannot
    // tell the two apart.
    content.onClose = [answer, error] {
        if (auto call = std::exchange(*answer, nullptr)) call(error);
    };
    // The sheet is shown even when launchError is set; the error only changes the answer.
    const Ref<StandInScreen> sheet(StandInScreen::Open(std::move(content)));
    later.After(settings.launchSeconds, [answer, error, sheet] {
        // The player may have closed the sheet already, so the reference is tested before use.
        if (StandInScreen* s = sheet.Get()) s->Dismiss();
        if (auto call = std::exchange(*answer, nullptr)) call(error);
    });
}

}  // namespace Engine::Sdk
