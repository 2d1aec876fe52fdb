/*
 * Passes the marker's own object to the engine's keep-across-loads call when the marker starts.
 */
#include "core/base/KeepAliveMarker.h"

#include "engine/scene/GameObject.h"

namespace zirvel {

void KeepAliveMarker::Start() { engine::GameObject::DontDestroyOnLoad(gameObject()); }

}  // namespace zirvel
