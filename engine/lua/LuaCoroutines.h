#pragma once

#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace engine::lua {

class State;

// The wait globals that let a script coroutine wait on the engine's frame loop. Each wait runs
// as an engine routine of the host behaviour and resumes the script coroutine when it is over;
// the script coroutine stops with its host.
//   WaitForSeconds(t)     t seconds of game (scaled) time
//   WaitForFixedUpdate()  the next fixed step
//   WaitForEndOfFrame()   the end of the frame
//   Yield(v)              v: nothing or a number waits a frame; an AsyncOperation (bound as a
//                         class) waits for it to finish; a wrapped script routine waits for it
//   StopCoroutine(co)     the coroutine's pending wait ends without resuming it, and the
//                         runtime's own waits (coroutine.wait, coroutine.step) forget it
//   WrapLuaCoroutine(f)   a script routine: f is called once per frame while it returns true
// The waits must be called inside a script coroutine.
class LuaCoroutines {
public:
    static void Register(State& state, Behaviour* host);

    // A script routine as an engine routine: calls `step` once per frame (the first call at
    // once) until it returns a false value or fails (logged).
    static Routine Wrap(LuaFunctionRef step);
};

// A behaviour that only hosts script coroutines.
class LuaCoroutineHost : public Behaviour {};

}  // namespace engine::lua
