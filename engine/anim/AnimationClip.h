#pragma once

#include <string>
#include <vector>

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

// A clip: its length in seconds, whether it loops, and its events (content: a data asset of
// type "AnimationClip").
class AnimationClip : public ScriptableObject {
    ZIRVEL_TYPE(AnimationClip, ScriptableObject)

public:
    static void Describe(TypeBuilder<AnimationClip>& t) {
        t.Field("length", &AnimationClip::length).Field("loop", &AnimationClip::loop).Field("events", &AnimationClip::events);
    }

    // A clip owned by the engine.
    static AnimationClip* Create(std::string name, float length, bool loop = false);

    float length = 0.0f;
    bool loop = false;
    // In any order; they fire in time order.
    std::vector<AnimationEvent> events;
};

}  // namespace engine
