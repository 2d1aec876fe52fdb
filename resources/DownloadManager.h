#pragma once

#include "engine/scene/Behaviour.h"

namespace zirvel {

// The update-package download component on the game root. Downloads come with the HTTP
// client; so far the component only takes its place in the start-up.
class DownloadManager : public engine::Behaviour {};

}  // namespace zirvel
