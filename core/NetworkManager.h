#pragma once

#include "engine/scene/Behaviour.h"

namespace zirvel {

// The scripts' HTTP request component on the game root. The requests themselves come with the
// HTTP client; so far the component only takes its place in the start-up.
class NetworkManager : public engine::Behaviour {};

}  // namespace zirvel
