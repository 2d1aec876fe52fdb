#pragma once

#include <string>

#include "actor/ActorAttachEffectCom.h"
#include "actor/AttachesCom.h"
#include "actor/IComponent.h"
#include "actor/TouchAreaCom.h"

namespace engine {
class SkinnedMeshRenderer;
class GameObject;
}  // namespace engine

namespace zirvel {

class ActorSkeleton;

// The actor's components whose behaviour comes with the animation, speech, attachment, effect,
// face and touch systems. Until then each has only the base slots, and every operation the
// actor forwards to them answers as for an absent component: nothing, or its default.

class AnimatorCom : public IComponent {
public:
    int GetIdleIndex() const { return 1; }
};

class SpeechCom : public IComponent {
public:
    bool IsSpeeching() const { return false; }
    float GetSpeechSpeed() const { return 1.0f; }
};



// The face-customisation component has its own header.
class KneadFaceCom;


}  // namespace zirvel
