#pragma once
// The platform's in-app review service: ask for a review flow, then launch it. Whether a review
// sheet is really shown is the service's business; both steps answer on the main thread later.

#include <functional>
#include <optional>
#include <string>

namespace Engine::Sdk {

class ReviewService {
public:
    enum class Error { NoError, NetworkError, ServiceUnavailable, PlayStoreNotFound, Internal };
    static const char* ErrorName(Error error);
    // The name's error, none for an unknown name.
    static std::optional<Error> ErrorFromName(const std::string& name);

    struct ReviewInfo {
        int flowId = 0;
    };

    virtual ~ReviewService() = default;
    virtual void RequestReviewFlow(std::function<void(Error, std::optional<ReviewInfo>)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(Error)> done) = 0;
};

}  // namespace Engine::Sdk
