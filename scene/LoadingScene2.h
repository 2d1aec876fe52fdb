#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace zirvel {

// The loading screen of level switches.
class LoadingScene2 : public engine::Behaviour {
public:
    // The live screen, or null before it was first shown.
    static LoadingScene2* GetInstance();
    // True when the screen exists and its scene object is active.
    static bool IsLoadingActive();
    // Forwards a message to the screen's script view.
    void SendLuaMessage(const std::string& func, const std::string& data);

    void Awake() override;
    void OnDestroy() override;

private:
    static engine::Ref<LoadingScene2>& Slot();
};

}  // namespace zirvel
