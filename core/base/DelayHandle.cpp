/*
 * Counts a delay down and fires a callback when it runs out.
 */
#include "core/base/DelayHandle.h"

#include <utility>

namespace zirvel {

DelayHandle::DelayHandle(float delay_, std::function<void()> callback_)
    : delay(delay_), callback(std::move(callback_)) {}

void DelayHandle::Update(float deltaTime) {
    if (delay <= 0.0f) return;
    delay -= deltaTime;
    if (delay <= 0.0f) {
        // Zeroed before the call, so IsDie is already true inside the callback.
        delay = 0.0f;
        if (callback) callback();
    }
}

}  // namespace zirvel
