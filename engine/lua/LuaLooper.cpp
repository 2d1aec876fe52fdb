/*
 * Drives the bound state from the engine's frame callbacks. Bind stores the state's core rather
 * than the state itself, and each callback goes through state(), so a closed or unbound state is
 * simply skipped.
 */
#include "engine/lua/LuaLooper.h"

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/lua/State.h"

namespace engine::lua {

void LuaLooper::Bind(State* state) {
    m_core = state ? state->core()->shared_from_this() : nullptr;
}

State* LuaLooper::state() const {
    if (!m_core || !m_core->L) return nullptr;
    return m_core->owner;
}

void LuaLooper::Update() {
    State* s = state();
    if (!s) return;
    try {
        s->Tick(Time::deltaTime(), Time::unscaledDeltaTime());
    } catch (const LuaError& e) {
        Debug::LogException(e.what(), e.traceback());
    }
    // Asked again because the tick may have run script code that closed the state; the release
    // also happens after a logged error.
    if ((s = state())) s->ReleaseQueued();
}

void LuaLooper::LateUpdate() {
    State* s = state();
    if (!s) return;
    try {
        s->LateTick();
    } catch (const LuaError& e) {
        Debug::LogException(e.what(), e.traceback());
    }
    if ((s = state())) s->ReleaseQueued();
}

void LuaLooper::FixedUpdate() {
    State* s = state();
    if (!s) return;
    try {
        s->FixedTick(Time::fixedDeltaTime());
    } catch (const LuaError& e) {
        Debug::LogException(e.what(), e.traceback());
    }
}

}  // namespace engine::lua
