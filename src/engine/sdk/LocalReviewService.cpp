#include "engine/sdk/LocalReviewService.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/sdk/SdkConfig.h"

namespace Engine::Sdk {
namespace {

constexpr std::array errorNames{"NoError", "NetworkError", "ServiceUnavailable", "PlayStoreNotFound", "Internal"};

ReviewService::Error ReadError(const SdkConfig& config, const char* key) {
    std::string name = "NoError";
    config.Read(key, name);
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
    Settings s;
    config.Read("requestSeconds", s.requestSeconds);
    config.Read("launchSeconds", s.launchSeconds);
    s.requestError = ReadError(config, "requestError");
    s.launchError = ReadError(config, "launchError");
    config.WarnUnknown({"requestSeconds", "launchSeconds", "requestError", "launchError"});
    return s;
}

LocalReviewService::LocalReviewService(Settings settings) : settings(settings) {}
LocalReviewService::LocalReviewService() : LocalReviewService(LoadSettings()) {}

void LocalReviewService::RequestReviewFlow(std::function<void(Error, std::optional<ReviewInfo>)> done) {
    ++requests;
    Log::Info(fmt::format("LocalReview: review flow requested ({} so far)", requests));
    const Error error = settings.requestError;
    const int flow = requests;
    later.After(settings.requestSeconds, [done = std::move(done), error, flow] {
        if (error == Error::NoError) done(error, ReviewInfo{flow});
        else done(error, std::nullopt);
    });
}

void LocalReviewService::LaunchReviewFlow(const ReviewInfo& info, std::function<void(Error)> done) {
    ++launches;
    Log::Info(fmt::format("LocalReview: review sheet {} shown", info.flowId));
    later.After(settings.launchSeconds, [done = std::move(done), error = settings.launchError] { done(error); });
}

}  // namespace Engine::Sdk
