#include "core/facade/CoreUtil.h"

namespace zirvel {

namespace {

// Frees the script references of every bound delegate in the list: queued for the looper's next
// release step, or released now (also from inside the script call that asks for it).
template <class C>
void Release(const C* callback, bool immediate) {
    if (!callback) return;
    for (const auto& entry : callback->invocationList()) {
        engine::lua::LuaDelegate* d = entry.target.get();
        if (!d) continue;
        if (immediate) {
            d->func.ReleaseNow();
            d->self.ReleaseNow();
        }
        else CoreUtil::ClearLuaDelegate(d);
    }
}

}  // namespace

void CoreUtil::ClearLuaDelegate(engine::lua::LuaDelegate* ld) {
    if (!ld) return;
    ld->func.QueueRelease();
    if (!ld->self.empty()) ld->self.QueueRelease();
}

void CoreUtil::ClearLuaCallback(const engine::gui::EventCallback0* callback) { Release(callback, false); }
void CoreUtil::ClearLuaCallback(const engine::gui::EventCallback1* callback) { Release(callback, false); }
void CoreUtil::ClearLuaCallback(const engine::gui::GTweenCallback1* callback) { Release(callback, true); }
void CoreUtil::ClearLuaCallback(const engine::gui::TimerCallback* callback) { Release(callback, true); }

}  // namespace zirvel
