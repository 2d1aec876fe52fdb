#pragma once

#include "engine/scene/Behaviour.h"

namespace zirvel {

// The string-keyed event table, on its own scene object under the game root.
class EventManager : public engine::Behaviour {};

}  // namespace zirvel
