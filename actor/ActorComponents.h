#pragma once

#include <string>

#include "actor/ActorAttachEffectCom.h"
#include "actor/AnimatorCom.h"
#include "actor/AttachesCom.h"
#include "actor/IComponent.h"
#include "actor/SpeechCom.h"
#include "actor/TouchAreaCom.h"

namespace engine {
class SkinnedMeshRenderer;
class GameObject;
}  // namespace engine

namespace zirvel {

class ActorSkeleton;

// The actor's components whose behaviour comes with the speech system. Until then it has only
// the base slots, and every operation the actor forwards to it answers as for an absent
// component: nothing, or its default.




// The face-customisation component has its own header.
class KneadFaceCom;


}  // namespace zirvel
