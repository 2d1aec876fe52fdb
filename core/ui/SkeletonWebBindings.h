#pragma once

namespace engine::lua {
class State;
}

namespace zirvel {

// The 2D skeleton's animation component, its animation state and track entries, and the in-app
// web view's frame, loading and transitions, as the scripts use them.
void BindSkeletonAndWebView(engine::lua::State& s);

}  // namespace zirvel
