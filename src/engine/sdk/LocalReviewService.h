#pragma once
// Our review service stand-in: records every request and launch (and logs them), answering after
// configured delays. A launch shows the review sheet over the game (blocking every press behind
// it) until its time is up or the player closes it with "Not now". Settings (assets/Sdk/Review.json or the data folder's Sdk/Review.json) can make
// either step fail with a chosen error.

#include <string>

#include "engine/sdk/DelayedCalls.h"
#include "engine/sdk/ReviewService.h"

namespace Engine::Sdk {

class LocalReviewService final : public ReviewService {
public:
    struct Settings {
        double requestSeconds = 0.2;  // real seconds until the flow request answers
        double launchSeconds = 0.5;   // real seconds the review sheet stays up
        Error requestError = Error::NoError;
        Error launchError = Error::NoError;
    };

    static Settings LoadSettings();
    explicit LocalReviewService(Settings settings);
    LocalReviewService();

    void RequestReviewFlow(std::function<void(Error, std::optional<ReviewInfo>)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(Error)> done) override;

    int Requests() const { return requests; }
    int Launches() const { return launches; }

private:
    Settings settings;
    int requests = 0;
    int launches = 0;
    DelayedCalls later;
};

}  // namespace Engine::Sdk
