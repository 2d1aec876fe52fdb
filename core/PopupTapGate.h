#pragma once

#include "engine/base/Vector.h"

namespace zirvel {

// The short-tap filter of the UI root's popup test: a touch counts as a tap when it ends soon
// and close to where it began. One pending touch at a time.
class PopupTapGate {
public:
    static constexpr float kMaxTapSeconds = 0.2f;
    static constexpr int ToucheEXMaxMoveDistance = 100;

    void Begin(float realtime, engine::Vector2 position) {
        _touchexTime = realtime;
        _touchexPosition = position;
    }
    // True for a tap; the pending touch is then cleared.
    bool End(float realtime, engine::Vector2 position) {
        if (realtime - _touchexTime > kMaxTapSeconds) return false;
        if (engine::Vector2::Distance(position, _touchexPosition) > static_cast<float>(ToucheEXMaxMoveDistance))
            return false;
        _touchexTime = 0.0f;
        _touchexPosition = {};
        return true;
    }

    float _touchexTime = 0.0f;
    engine::Vector2 _touchexPosition;
};

}  // namespace zirvel
