#pragma once

namespace zirvel {

// How an actor casts its shadow: nothing, a shadow projector only, or engine shadows from its
// renderers plus the projector.
enum class ShadowType { None = 0, FakeProj = 1, RealTime = 2 };

}  // namespace zirvel
