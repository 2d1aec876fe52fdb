#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vector.h"
#include "engine/ui/gui/GTweener.h"

namespace engine::gui {

// Starting tweens and finding them by target. Every tween made here runs from the next
// animation phase of the frame loop (TweenManager) and eases with QuadOut unless told otherwise.
class GTween {
public:
    static GTweener* To(float start, float end, float duration);
    static GTweener* To(Vector2 start, Vector2 end, float duration);
    static GTweener* To(Vector3 start, Vector3 end, float duration);
    static GTweener* To(Vector4 start, Vector4 end, float duration);
    static GTweener* To(Color start, Color end, float duration);
    // A tween without a value whose complete callback runs after `delay` seconds.
    static GTweener* DelayedCall(float delay);
    // The value jumps around `start` in x and y by up to `amplitude`, shrinking to nothing over
    // `duration`; it ends exactly at `start`.
    static GTweener* Shake(Vector3 start, float amplitude, float duration);

    static bool IsTweening(const TweenTargetRef& target, TweenPropType prop = TweenPropType::None);
    // Kills every running tween of `target` (of that property, when given).
    static void Kill(const TweenTargetRef& target, bool complete = false);
    static void Kill(const TweenTargetRef& target, TweenPropType prop, bool complete);
    static GTweener* GetTween(const TweenTargetRef& target, TweenPropType prop = TweenPropType::None);
    // Kills every tween without callbacks.
    static void Clean();
};

}  // namespace engine::gui
