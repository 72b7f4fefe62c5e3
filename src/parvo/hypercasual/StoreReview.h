#pragma once
// The one-time in-app review request: asks the platform's review service for a review flow and
// launches it. Whether a sheet is shown is the platform's decision; errors are logged, not retried.

#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace Engine {
class Component;
namespace Sdk {
class ReviewService;
}
}  // namespace Engine

namespace Parvo::HyperCasual {

class StoreReview {
public:
    static Engine::Coroutine CoRequestReview(std::function<void()> onComplete = {});
    // Runs CoRequestReview(onComplete) on `runner`.
    static Engine::RoutineHandle RequestReview(Engine::Component& runner, std::function<void()> onComplete = {});

    // The review service; the local stand-in unless one is set.
    static std::shared_ptr<Engine::Sdk::ReviewService> Service();
    static void SetService(std::shared_ptr<Engine::Sdk::ReviewService> service);

private:
    static Engine::Coroutine CoRequestReviewImpl();
};

}  // namespace Parvo::HyperCasual
