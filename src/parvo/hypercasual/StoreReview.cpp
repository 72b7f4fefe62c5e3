/*
 * Runs the review request as a coroutine in two steps: ask the service for a review flow, then
 * launch it with the info received. The service answers through callbacks, so each step shares a
 * small answer record with its callback and waits until that is marked done. The service itself is
 * one process-wide pointer, created on first use or replaced through SetService().
 */
#include "parvo/hypercasual/StoreReview.h"

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/sdk/LocalReviewService.h"

namespace Parvo::HyperCasual {
namespace {

using Engine::Sdk::ReviewService;

// Returned by reference so that Service() and SetService() can both assign to the one static
// pointer.
std::shared_ptr<ReviewService>& Current() {
    static std::shared_ptr<ReviewService> service;
    return service;
}

// Held by shared_ptr from both the callback and the waiting coroutine, so it stays alive for
// whichever of them finishes last.
struct FlowAnswer {
    bool done = false;
    ReviewService::Error error = ReviewService::Error::NoError;
    std::optional<ReviewService::ReviewInfo> info;
};

}  // namespace

std::shared_ptr<ReviewService> StoreReview::Service() {
    // After SetService(nullptr) the next call comes through here and makes a local service again.
    if (!Current()) Current() = std::make_shared<Engine::Sdk::LocalReviewService>();
    return Current();
}

void StoreReview::SetService(std::shared_ptr<ReviewService> service) { Current() = std::move(service); }

// onComplete also runs after a failed request, because the inner routine logs errors and returns
// normally. It gets no word of the outcome.
Engine::Coroutine StoreReview::CoRequestReview(std::function<void()> onComplete) {
    co_await CoRequestReviewImpl();
    if (onComplete) onComplete();
}

Engine::RoutineHandle StoreReview::RequestReview(Engine::Component& runner, std::function<void()> onComplete) {
    return runner.StartCoroutine(CoRequestReview(std::move(onComplete)));
}

Engine::Coroutine StoreReview::CoRequestReviewImpl() {
    // The local copy keeps this service alive through both waits even if SetService() replaces it
    // meanwhile.
    const std::shared_ptr<ReviewService> service = Service();
    auto request = std::make_shared<FlowAnswer>();
    service->RequestReviewFlow([request](ReviewService::Error error, std::optional<ReviewService::ReviewInfo> info) {
        request->error = error;
        request->info = info;
        // Set last, so that the wait cannot end before error and info are filled in. A callback
        // that runs at once works too: the condition is then already true when the wait begins.
        request->done = true;
    });
    // Awaiters are named: GCC 12 mishandles temporaries with destructors inside co_await.
    Engine::WaitUntil requestAnswered{[request] { return request->done; }};
    co_await requestAnswered;
    Engine::Log::Info("CoAndroidReview: RequestReviewFlow()");
    // An answer without info counts as a failure even with NoError, since the launch below
    // dereferences it.
    if (request->error != ReviewService::Error::NoError || !request->info) {
        Engine::Log::Error(std::string("RequestReviewFlow Error: ") + ReviewService::ErrorName(request->error));
        co_return;
    }

    auto launch = std::make_shared<FlowAnswer>();
    service->LaunchReviewFlow(*request->info, [launch](ReviewService::Error error) {
        launch->error = error;
        launch->done = true;
    });
    Engine::Log::Info("CoAndroidReview: LauncheReviewFlow()");
    Engine::WaitUntil launchAnswered{[launch] { return launch->done; }};
    co_await launchAnswered;
    if (launch->error != ReviewService::Error::NoError)
        Engine::Log::Error(std::string("LaunchReviewFlow Error: ") + ReviewService::ErrorName(launch->error));
    Engine::Log::Info(std::string("CoAndroidReview end : ") + ReviewService::ErrorName(launch->error));
}

}  // namespace Parvo::HyperCasual
