#pragma once

#include <memory>
#include <vector>

#include "engine/ui/gui/GTweener.h"

namespace engine::gui {

// Owns the tweeners: a pool, and the running ones advanced once per frame in the engine's
// animation phase. Tweeners that completed or were killed go back to the pool after the
// update that saw them end (or at the next one when they ended outside it). Tweens made during
// the update start advancing in the next frame. An engine reset kills every tween without
// callbacks.
class TweenManager {
public:
    static GTweener* CreateTween();

    // Running tweens bound to `key`; TweenPropType::None matches any property. Tweens whose
    // target is already gone do not count.
    static bool IsTweening(const void* key, TweenPropType prop);
    static GTweener* GetTween(const void* key, TweenPropType prop);
    static bool KillTweens(const void* key, TweenPropType prop, bool complete);

    // One frame: every running tween advances by its frame time.
    static void Update();
    // Kills every tween without callbacks and returns them to the pool.
    static void Clean();

    static size_t runningCount();
    static size_t pooledCount();

private:
    static TweenManager& Instance();
    void Compact();

    // Tweeners live in blocks so that the per-frame state of many tweens is close together;
    // their rarely used parts live in blocks of their own.
    static constexpr size_t kBlock = 256;
    struct Block {
        std::unique_ptr<GTweener[]> tweeners;
        std::unique_ptr<GTweener::Extras[]> extras;
    };
    std::vector<Block> m_blocks;
    std::vector<GTweener*> m_free;
    std::vector<GTweener*> m_active;
    bool m_updating = false;
};

}  // namespace engine::gui
