#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The ears of the scene. Nothing is heard on this platform; the component exists so that
// scenes can carry one and code can find (or strip) it.
class AudioListener final : public Behaviour {
    ZIRVEL_TYPE(AudioListener, Behaviour)
};

}  // namespace engine
