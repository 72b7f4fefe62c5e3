#pragma once
// Something that completes on a later frame: a resource request, a scene load, an unload pass.
// Routines wait for one with `co_await operation`.

#include <memory>

namespace Engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0 … 1; 1 once done.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace Engine
