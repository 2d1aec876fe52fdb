/*
 * Registers the engine-visible types of the base, story, script and UI layers once, then fills in
 * the callbacks through which the camera code reaches the level, the UI and the dialogue. Each
 * callback looks up its manager when called, so installing them needs no manager to exist yet.
 */
#include "core/root/GameTypes.h"

#include "core/base/BaseTypes.h"
#include "core/base/GameRoot.h"
#include "core/lua/LuaTypes.h"
#include "core/root/LoadExamples.h"
#include "core/ui/UIManager.h"
#include "render/CameraManager.h"
#include "render/CameraRig.h"
#include "scene/LevelManager.h"
#include "story/DialogueManager.h"
#include "core/ui/UITypes.h"
#include "engine/assets/TypeRegistry.h"
#include "story/StoryTypes.h"

namespace zirvel {

namespace {

// The camera code of the render layer reaches the level, the UI and the story through these.
void InstallCameraServices() {
    // Gives no value both when there is no level manager and when no level is current.
    CameraManager::currentLevelName = []() -> std::optional<std::string> {
        LevelManager* levels = GameRoot::ExistingLevels();
        const Level* level = levels ? levels->CurrentLevel() : nullptr;
        if (!level) return std::nullopt;
        return level->name;
    };
    // Without a UI manager the request is dropped, not kept for later.
    CameraRigServices::setUIShown = [](bool shown) {
        if (UIManager* ui = UIManager::Instance()) {
            if (shown) ui->ShowUI(false);
            else ui->HideUI(false);
        }
    };
    CameraRigServices::setFirstPersonPaused = [](bool paused) {
        if (DialogueManager* dm = DialogueManager::Current()) {
            if (paused) dm->PauseFirstPersonControl();
            else dm->ResumeFirstPersonControl();
        }
    };
}

}  // namespace

// Repeated calls return at once. The flag is set before the work, so a nested call would return
// too.
void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each subsystem registers the ones below it first.
    RegisterBaseTypes();
    RegisterStoryTypes();
    RegisterLuaTypes();
    RegisterUITypes();
    engine::TypeRegistry::Get().Register<LoadExamples>();
    InstallCameraServices();
}

}  // namespace zirvel
