/*
 * Keeps one lazily made object that runs the gyroscope while at least one user holds it. OpenGyro
 * and CloseGyro change the count and RefreshGyro then makes the device match it, so calls must be
 * paired. Separately, UpdateDoubleFinger compares the distance between two touches with a
 * remembered one and switches the stage camera.
 */
#include "core/base/UserInputManager.h"

#include <cmath>
#include <memory>

#include "core/base/GameDebug.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SystemInfo.h"
#include "engine/ui/gui/Stage.h"

namespace zirvel {

namespace {
std::unique_ptr<UserInputManager>& Holder() {
    static std::unique_ptr<UserInputManager> instance;
    return instance;
}
}  // namespace

UserInputManager* UserInputManager::Instance() {
    if (!Holder()) {
        // The static registers the reset handler once, although Instance may build a new object
        // after each reset.
        static const bool wired = [] {
            engine::Engine::AddResetHandler([] { Holder().reset(); });
            return true;
        }();
        (void)wired;
        Holder() = std::make_unique<UserInputManager>();
        GameDebug::LogWarning("UserInputManager initialized");
    }
    return Holder().get();
}

UserInputManager* UserInputManager::existing() { return Holder().get(); }

void UserInputManager::OpenGyro() {
    if (!engine::SystemInfo::supportsGyroscope()) return;
    ++gyroRefCount;
    RefreshGyro();
}

void UserInputManager::CloseGyro() {
    if (gyroRefCount > 0) --gyroRefCount;
    RefreshGyro();
}

void UserInputManager::RefreshGyro() {
    // While blocked, only the count changes; ResumeGyro comes back here and applies whatever count
    // stands by then.
    if (!canOpenGyro) return;
    engine::Gyroscope& gyro = engine::Input::gyro();
    if (gyroRefCount <= 0) {
        gyroRefCount = 0;
        gyro.set_enabled(false);
        hasGyro = false;
    } else if (!hasGyro) {
        // The rate is updates per second: 30 gives an interval of about 0.033 seconds.
        gyro.set_updateInterval(1.0f / static_cast<float>(gyroUpdateRate));
        gyro.set_enabled(true);
        hasGyro = true;
    }
}

void UserInputManager::ForceStopGyro() {
    if (!hasGyro) return;
    // The count is left alone, so ResumeGyro can restart the device for users who still hold it.
    engine::Input::gyro().set_enabled(false);
    hasGyro = false;
    canOpenGyro = false;
}

void UserInputManager::ResumeGyro() {
    canOpenGyro = true;
    RefreshGyro();
}

void UserInputManager::UpdateDoubleFinger() {
    if (engine::Input::touchCount() < 2) return;
    engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    if (a.phase != engine::TouchPhase::Moved || b.phase != engine::TouchPhase::Moved) return;
    float d = (a.position - b.position).magnitude();
    // The length starts at -1, so the first measured pair only sets the baseline.
    if (twoFingerLength > 0.0f) {
        float change = d - twoFingerLength;
        // Returning here keeps the old baseline, so slow movement adds up: from 100, a distance of
        // 101 is ignored, but 102 then counts as a change of 2.
        if (std::fabs(change) < twoFingerThreshold) return;
        engine::Camera* stage = engine::gui::StageCamera::main();
        if (!stage) return;
        // Fingers closing show the UI, spreading hides it.
        stage->set_enabled(change <= 0.0f);
    }
    twoFingerLength = d;
}

}  // namespace zirvel
