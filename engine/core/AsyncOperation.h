#pragma once

namespace engine {

// Something that finishes later (a scene load, an HTTP request), polled once per
// frame by whoever waits for it; routines wait for it with WaitAsync.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0..1; operations without a measure report 0 until done, then 1.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
