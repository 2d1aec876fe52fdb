#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/scene/Message.h"

namespace engine {

// A call made when playback passes `time`: `functionName` is sent as a message to the
// components of the animated object.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;

    // What the message carries: the string when there is one, else the float when it is not
    // 0, else the int (numbers convert for handlers of the other kind).
    MessageArg Argument() const;
};

// A curve of a clip that drives one value of a transform below the animated object: `path` is
// the child path from it ("" for the object itself), `propertyName` one of "localPosition.x"
// (also "m_LocalPosition.x"), "localEulerAngles.x" (also "localEulerAnglesRaw.x"),
// "localScale.x" (also "m_LocalScale.x"), with ".y" and ".z" likewise, or "m_IsActive"
// (active while the value is above 0.5).
struct AnimationCurveBinding {
    std::string path;
    std::string propertyName;
    AnimationCurve curve;
};

// A clip: its length in seconds, whether it loops, its events and its transform curves
// (content: a data asset of type "AnimationClip", or a ".anim" file holding the same JSON, its
// "type" optional).
class AnimationClip : public ScriptableObject {
    ZIRVEL_TYPE(AnimationClip, ScriptableObject)

public:
    static void Describe(TypeBuilder<AnimationClip>& t) {
        t.Field("length", &AnimationClip::length)
            .Field("loop", &AnimationClip::loop)
            .Field("frameRate", &AnimationClip::frameRate)
            .Field("events", &AnimationClip::events)
            .Field("curves", &AnimationClip::curves);
    }

    // A clip owned by the engine.
    static AnimationClip* Create(std::string name, float length, bool loop = false);

    float length = 0.0f;
    bool loop = false;
    // Adds a curve, or replaces the one of the same path and property.
    void SetCurve(std::string path, std::string propertyName, AnimationCurve curve);

    float frameRate = 30.0f;
    // In any order; they fire in time order.
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurveBinding> curves;
};

}  // namespace engine
