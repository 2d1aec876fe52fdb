#pragma once

#include "engine/scene/Behaviour.h"

#include <memory>

namespace engine::lua {

class State;
namespace detail {
struct StateCore;
}

// The runtime's looper: each frame it runs the bound state's per-frame tick with the frame's
// scaled and unscaled time steps and then releases queued script references; after the
// frame's updates it runs the after-update tick and releases again; at each fixed step it runs
// the physics tick. Script errors escaping a tick are logged with their traceback.
class LuaLooper : public Behaviour {
public:
    // Binds the looper to `state` (replacing an earlier binding); null unbinds.
    void Bind(State* state);
    // The bound state while it is open, else null.
    State* state() const;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    std::shared_ptr<detail::StateCore> m_core;
};

}  // namespace engine::lua
