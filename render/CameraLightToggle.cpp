/*
 * Keeps one child light at an indoor or outdoor intensity. Enabling subscribes to the area events
 * and at once applies the value for where the player is; each later event goes through
 * ToggleLight, which replaces the fade held in currentTweener.
 */
#include "render/CameraLightToggle.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/gui/GTween.h"

namespace zirvel {

void CameraLightToggle::FindLight() {
    if (m_light) return;
    std::vector<engine::Light*> lights = GetComponentsInChildren<engine::Light>(true);
    if (!lights.empty()) m_light = lights.front();
}

void CameraLightToggle::Start() { FindLight(); }

void CameraLightToggle::OnEnable() {
    if (SceneHooks::listen) SceneHooks::listen(this, true);
    int indoors = SceneHooks::playerIndoors ? SceneHooks::playerIndoors() : -1;
    // With no location known the light keeps its intensity until an area event arrives.
    if (indoors < 0) return;
    // The light is looked for once the component is in use, so enabling before the first
    // frame already sets it.
    FindLight();
    ToggleLight(indoors == 1 ? IndoorIntensity : OutdoorIntensity);
}

void CameraLightToggle::OnDisable() {
    if (SceneHooks::listen) SceneHooks::listen(this, false);
}

void CameraLightToggle::OnInDoor(MapEventArea*) { ToggleLight(IndoorIntensity); }
void CameraLightToggle::OnOutDoor(MapEventArea*) { ToggleLight(OutdoorIntensity); }

void CameraLightToggle::ToggleLight(float intensity) {
    if (!m_light) return;
    // The old fade is stopped first, or two tweens would write the same intensity.
    if (engine::gui::GTweener* running = currentTweener.get()) running->Kill();
    currentTweener = {};
    // Fading up needs the object active from the start; fading to 0 leaves it active until
    // OnComplete, so the dimming stays visible.
    if (intensity > 0) m_light->gameObject()->SetActive(true);
    const float target = intensity > 0 ? intensity : 0.0f;
    engine::Ref<engine::Light> light = m_light;
    engine::Ref<CameraLightToggle> self = this;
    currentTweener = engine::gui::GTween::To(m_light->intensity, target, tweenDuration)
                         ->OnUpdate([light](engine::gui::GTweener* t) {
                             if (light) light->intensity = t->value().x;
                         })
                         ->OnComplete([light, self, target] {
                             if (self) self->currentTweener = {};
                             if (light && target <= 0) light->gameObject()->SetActive(false);
                         });
}

}  // namespace zirvel
