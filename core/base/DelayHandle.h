#pragma once

#include <functional>

namespace zirvel {

// A one-shot countdown: the callback runs once, on the update that brings the delay to 0.
class DelayHandle {
public:
    DelayHandle(float delay, std::function<void()> callback);

    // A handle whose delay is 0 or less ignores updates.
    void Update(float deltaTime);
    bool IsDie() const { return delay <= 0.0f; }

    float delay;
    std::function<void()> callback;
};

}  // namespace zirvel
