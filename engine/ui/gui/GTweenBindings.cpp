/*
 * Exposes tweens to scripts through handles instead of raw pointers, because tweeners are pooled
 * and reused. Each call on a handle looks the tweener up again: a setter does nothing when it is
 * gone, and a getter gives a fixed fallback. Setters return the handle, so scripts can chain them
 * in either case. Functions whose C++ form is overloaded, has default arguments or takes another
 * target type are wrapped in lambdas, while the others go through the two helper templates.
 */
#include "engine/ui/gui/GTweenBindings.h"

#include <functional>

#include "engine/lua/Class.h"
#include "engine/ui/gui/GTween.h"

namespace engine::gui {

namespace {

// Enum tables of the script side: numbers under their names.
struct EaseTypeTable {};
struct TweenPropTypeTable {};

using Handle = GTweenerRef;
using ScriptCallback = std::function<void(GTweener*)>;

// A chained setter on a handle: forwards while the tweener is in use, and returns the handle.
template <class... A>
auto Chain(GTweener* (GTweener::*setter)(A...)) {
    // The member pointer is captured by value, so the returned function outlives this call.
    // Arguments for a tweener that is gone are dropped without an error.
    return [setter](Handle& h, A... args) -> Handle {
        if (GTweener* t = h.get()) (t->*setter)(args...);
        return h;
    };
}

// Wraps a const getter; `whenGone` is what scripts read after the tweener was recycled, such as 1
// for the normalized time and 0 for the duration.
template <class R>
auto Read(R (GTweener::*getter)() const, R whenGone) {
    return [getter, whenGone](const Handle& h) -> R {
        GTweener* t = h.get();
        return t ? (t->*getter)() : whenGone;
    };
}

}  // namespace

void BindGTween(lua::State& state) {
    {
        lua::Class<EaseTypeTable> c(state, "GuiKit.EaseType");
        // Relies on the ease values running from 0 without gaps up to the count.
        for (int i = 0; i < kEaseTypeCount; ++i) c.Constant(EaseTypeName(static_cast<EaseType>(i)), i);
    }
    {
        // The index becomes the script's number, so the order has to match the TweenPropType enum:
        // "X" is 1, "Alpha" is 13 and "Progress" is 14. A property added to the enum needs its
        // name at the same place here.
        static const char* const kProps[] = {"None",     "X",         "Y",         "Position", "Width",
                                             "Height",   "Size",      "ScaleX",    "ScaleY",   "Scale",
                                             "Rotation", "RotationX", "RotationY", "Alpha",    "Progress"};
        lua::Class<TweenPropTypeTable> c(state, "GuiKit.TweenPropType");
        for (int i = 0; i < static_cast<int>(std::size(kProps)); ++i) c.Constant(kProps[i], i);
    }

    // A plain value without a handle: the vector and color properties are views made from its
    // components by the C++ accessors.
    lua::Class<TweenValue>(state, "GuiKit.TweenValue")
        .Ctor<>()
        .Field("x", &TweenValue::x)
        .Field("y", &TweenValue::y)
        .Field("z", &TweenValue::z)
        .Field("w", &TweenValue::w)
        .Property("vec2", &TweenValue::vec2, &TweenValue::set_vec2)
        .Property("vec3", &TweenValue::vec3, &TweenValue::set_vec3)
        .Property("vec4", &TweenValue::vec4, &TweenValue::set_vec4)
        .Property("color", &TweenValue::color, &TweenValue::set_color);

    lua::Class<Handle>(state, "GuiKit.GTweener")
        .Method("SetDelay", Chain(&GTweener::SetDelay))
        .Method("SetDuration", Chain(&GTweener::SetDuration))
        .Method("SetEase", Chain(&GTweener::SetEase))
        .Method("SetRepeat", [](Handle& h, int times) -> Handle {
            // A member pointer carries no default arguments, so the form without the yoyo flag
            // needs a lambda of its own.
            if (GTweener* t = h.get()) t->SetRepeat(times);
            return h;
        })
        .Method("SetRepeat", Chain(&GTweener::SetRepeat))
        .Method("SetTimeScale", Chain(&GTweener::SetTimeScale))
        .Method("SetIgnoreEngineTimeScale", Chain(&GTweener::SetIgnoreEngineTimeScale))
        .Method("SetTarget", [](Handle& h, Object* target) -> Handle {
            // The object pointer turns into a target reference here. A null target gives an empty
            // one, which removes the binding.
            if (GTweener* t = h.get()) t->SetTarget(target);
            return h;
        })
        .Method("SetTarget", [](Handle& h, Object* target, TweenPropType prop) -> Handle {
            if (GTweener* t = h.get()) t->SetTarget(target, prop);
            return h;
        })
        .Method("SetPaused", Chain(&GTweener::SetPaused))
        .Method("OnUpdate", [](Handle& h, ScriptCallback f) -> Handle {
            // The one-argument function type selects the C++ overload that passes the tween, which
            // reaches the script as a handle. A second call replaces the function set before.
            if (GTweener* t = h.get()) t->OnUpdate(std::move(f));
            return h;
        })
        .Method("OnStart", [](Handle& h, ScriptCallback f) -> Handle {
            if (GTweener* t = h.get()) t->OnStart(std::move(f));
            return h;
        })
        .Method("OnComplete", [](Handle& h, ScriptCallback f) -> Handle {
            if (GTweener* t = h.get()) t->OnComplete(std::move(f));
            return h;
        })
        .Method("Seek", [](Handle& h, float time) {
            // The time excludes the delay and is not below zero: with a delay of 1, seeking to 0.5
            // sets the elapsed time to 1.5. The step is made at once, so callbacks can run inside
            // this call.
            if (GTweener* t = h.get()) t->Seek(time);
        })
        .Method("Kill", [](Handle& h) {
            if (GTweener* t = h.get()) t->Kill();
        })
        .Method("Kill", [](Handle& h, bool complete) {
            // Passing true jumps to the end value and runs the update and complete callbacks
            // during the call, after the start callback if that had not run yet. Passing false
            // ends the tween without callbacks.
            if (GTweener* t = h.get()) t->Kill(complete);
        })
        .Property("value", [](const Handle& h) { return h.get() ? h.get()->value() : TweenValue(); })
        .Property("deltaValue", [](const Handle& h) { return h.get() ? h.get()->deltaValue() : TweenValue(); })
        .Property("startValue", [](const Handle& h) { return h.get() ? h.get()->startValue() : TweenValue(); })
        .Property("endValue", [](const Handle& h) { return h.get() ? h.get()->endValue() : TweenValue(); })
        .Property("normalizedTime", Read(&GTweener::normalizedTime, 1.0f))
        .Property("delay", Read(&GTweener::delay, 0.0f))
        .Property("duration", Read(&GTweener::duration, 0.0f))
        .Property("repeat", Read(&GTweener::repeat, 0))
        .Property("paused", Read(&GTweener::paused, false))
        // A handle whose tweener went back to the pool reads as finished.
        .Property("completed", [](const Handle& h) { return !h.get() || h.get()->completed(); })
        .Property("allCompleted", [](const Handle& h) { return !h.get() || h.get()->allCompleted(); })
        .Property("target", [](const Handle& h) -> Object* { return h.get() ? h.get()->target().object() : nullptr; });

    // New tweens are wrapped in a handle before they reach the script. GetTween returns the
    // pointer instead and leaves the wrapping to the Stack specialization, which pushes nil when
    // nothing is found. The forms without a property pass on the C++ default, which covers every
    // property, and Kill with only a target runs no callbacks.
    lua::Class<GTween>(state, "GuiKit.GTween")
        .Static("To", [](float s, float e, float d) { return Handle(GTween::To(s, e, d)); })
        .Static("To", [](Vector4 s, Vector4 e, float d) { return Handle(GTween::To(s, e, d)); })
        .Static("To", [](Vector3 s, Vector3 e, float d) { return Handle(GTween::To(s, e, d)); })
        .Static("To", [](Vector2 s, Vector2 e, float d) { return Handle(GTween::To(s, e, d)); })
        .Static("To", [](Color s, Color e, float d) { return Handle(GTween::To(s, e, d)); })
        .Static("DelayedCall", [](float delay) { return Handle(GTween::DelayedCall(delay)); })
        .Static("Shake", [](Vector3 s, float amplitude, float d) { return Handle(GTween::Shake(s, amplitude, d)); })
        .Static("IsTweening", [](Object* target) { return GTween::IsTweening(target); })
        .Static("IsTweening", [](Object* target, TweenPropType prop) { return GTween::IsTweening(target, prop); })
        .Static("GetTween", [](Object* target) { return GTween::GetTween(target); })
        .Static("GetTween", [](Object* target, TweenPropType prop) { return GTween::GetTween(target, prop); })
        .Static("Kill", [](Object* target) { GTween::Kill(target); })
        .Static("Kill", [](Object* target, bool complete) { GTween::Kill(target, complete); })
        .Static("Kill", [](Object* target, TweenPropType prop, bool complete) { GTween::Kill(target, prop, complete); });
}

}  // namespace engine::gui
