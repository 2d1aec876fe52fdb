/*
 * Keeps one shared reference to the loading screen, set in Awake and cleared in OnDestroy, through
 * which the static queries find it.
 */
#include "scene/LoadingScene2.h"

#include "core/base/GameDebug.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

engine::Ref<LoadingScene2>& LoadingScene2::Slot() {
    static engine::Ref<LoadingScene2> instance;
    return instance;
}

LoadingScene2* LoadingScene2::GetInstance() { return Slot().get(); }

bool LoadingScene2::IsLoadingActive() {
    LoadingScene2* screen = GetInstance();
    return screen && screen->gameObject()->activeSelf();
}

void LoadingScene2::Awake() { Slot() = this; }

void LoadingScene2::OnDestroy() {
    // If another screen has taken the slot since, destroying this one must not clear it.
    if (Slot().get() == this) Slot().reset();
}

void LoadingScene2::SendLuaMessage(const std::string& func, const std::string&) {
    GameDebug::LogWarning("LoadingScene2.SendLuaMessage " + func + ": the screen's script view is not available yet");
}

}  // namespace zirvel
