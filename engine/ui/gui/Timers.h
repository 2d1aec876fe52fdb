#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::gui {

// Callbacks run after an interval, a number of times or without end, from the engine's
// animation phase (after the tweens), on the game clock (scaled frame time). A timer fires at
// most once per frame. Timers added during the update first count time in the next frame; a
// timer removed meanwhile (also by its own callback) does not fire again. An engine reset
// drops every timer.
class Timers {
public:
    using Callback = std::function<void(const std::any& param)>;
    using Id = uint32_t;  // 0 is no timer

    // Fires `callback(param)` every `interval` seconds, `repeat` times (0: without end).
    static Id Add(float interval, int repeat, Callback callback, std::any param = {});
    // Fires once, at the next timer update.
    static Id CallLater(Callback callback, std::any param = {});
    // Fires every frame until removed.
    static Id AddUpdate(Callback callback, std::any param = {});
    static bool Exists(Id id);
    static void Remove(Id id);

    static void Update();
    static void Clear();
    static size_t count();

private:
    struct Entry {
        Id id = 0;
        float interval = 0.0f;
        int remaining = 0;  // 0: without end
        double elapsed = 0.0;
        bool removed = false;
        Callback callback;
        std::any param;
    };
    static Timers& Instance();
    Entry* Find(Id id);
    void Compact();

    std::vector<Entry> m_entries;
    Id m_nextId = 1;
    bool m_updating = false;
};

}  // namespace engine::gui
