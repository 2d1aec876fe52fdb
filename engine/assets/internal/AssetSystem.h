#pragma once

// Engine-internal: the asset layer's wiring into the engine (its reset handler and the
// end-of-frame step that completes asynchronous requests).

#include <functional>

namespace engine::detail {

class AssetSystem {
public:
    // Registers the reset handler and the end-of-frame hook (once per process).
    static void EnsureStarted();
    // Runs `job` at the end of a later frame than the current one (the next frame's end when
    // called between frames).
    static void Defer(std::function<void()> job);
    // What an engine reset does to the asset layer: bundles closed, loaded assets destroyed,
    // the decryption key forgotten, pending requests dropped.
    static void Reset();
};

}  // namespace engine::detail
