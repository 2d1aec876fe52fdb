/*
 * Packs typed start and end values into the common four-component form and hands them to the
 * tweener factory, with the number of components to interpolate. Finding and killing go to the
 * tween manager by the target's key, its address.
 */
#include "engine/ui/gui/GTween.h"

#include "engine/ui/gui/TweenManager.h"

namespace engine::gui {

GTweener* GTween::To(float start, float end, float duration) {
    TweenValue s, e;
    s.set_float(start);
    e.set_float(end);
    return GTweener::Create(GTweener::Kind::Values, 1, s, e, duration);
}

GTweener* GTween::To(Vector2 start, Vector2 end, float duration) {
    TweenValue s, e;
    s.set_vec2(start);
    e.set_vec2(end);
    return GTweener::Create(GTweener::Kind::Values, 2, s, e, duration);
}

GTweener* GTween::To(Vector3 start, Vector3 end, float duration) {
    TweenValue s, e;
    s.set_vec3(start);
    e.set_vec3(end);
    return GTweener::Create(GTweener::Kind::Values, 3, s, e, duration);
}

GTweener* GTween::To(Vector4 start, Vector4 end, float duration) {
    TweenValue s, e;
    s.set_vec4(start);
    e.set_vec4(end);
    return GTweener::Create(GTweener::Kind::Values, 4, s, e, duration);
}

GTweener* GTween::To(Color start, Color end, float duration) {
    TweenValue s, e;
    s.set_color(start);
    e.set_color(end);
    return GTweener::Create(GTweener::Kind::Values, 4, s, e, duration);
}

GTweener* GTween::DelayedCall(float delay) {
    // With a duration of zero, the first step past the delay ends the tween and runs its complete
    // callback.
    return GTweener::Create(GTweener::Kind::Call, 0, TweenValue(), TweenValue(), 0.0f)->SetDelay(delay);
}

GTweener* GTween::Shake(Vector3 start, float amplitude, float duration) {
    TweenValue s;
    s.set_vec3(start);
    // The start also serves as the end, since a shake adds its offset to the start and drops it at
    // the finish.
    GTweener* t = GTweener::Create(GTweener::Kind::Shake, 3, s, s, duration);
    // This is the largest offset per axis; it scales with what is left of the eased progress, so
    // 10 becomes 2.5 at 0.75.
    t->m_extras->shakeAmplitude = amplitude;
    return t;
}

bool GTween::IsTweening(const TweenTargetRef& target, TweenPropType prop) {
    return TweenManager::IsTweening(target.key(), prop);
}

void GTween::Kill(const TweenTargetRef& target, bool complete) {
    // None stands for any property here.
    TweenManager::KillTweens(target.key(), TweenPropType::None, complete);
}

void GTween::Kill(const TweenTargetRef& target, TweenPropType prop, bool complete) {
    TweenManager::KillTweens(target.key(), prop, complete);
}

GTweener* GTween::GetTween(const TweenTargetRef& target, TweenPropType prop) {
    return TweenManager::GetTween(target.key(), prop);
}

void GTween::Clean() { TweenManager::Clean(); }

}  // namespace engine::gui
