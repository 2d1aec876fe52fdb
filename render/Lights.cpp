/*
 * Keeps track of the lights by kind and settles which of them light the player. Lights register
 * themselves with one shared manager; while at least one camera light is registered, the manager
 * takes the Player layer off active level lights, and it gives the layer back when the last camera
 * light leaves. Level lights are also switched by scene or all together through their game
 * objects. AutoLight works apart from the manager and keeps one enabled light per layer in a
 * static map.
 */
#include "render/Lights.h"

#include <algorithm>

#include "core/base/ZirvelLayerMasks.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

namespace {

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ZirvelLight

void ZirvelLight::Awake() {
    m_light = GetComponent<engine::Light>();
    // Components wake when their object first becomes active, so what tells a light that
    // started switched off is its light component's own state.
    defaultActive = gameObject()->activeSelf() && (!m_light || m_light->enabled());
}

bool ZirvelLight::HasLayerMask(ZirvelLayer layer) const {
    return m_light && ZirvelLayerMasks::Contains(m_light->cullingMask, layer);
}

void ZirvelLight::RemoveLayer(ZirvelLayer layer) {
    if (m_light) m_light->cullingMask = ZirvelLayerMasks::RemoveLayerMask(m_light->cullingMask, layer);
}

void ZirvelLight::AppendLayer(ZirvelLayer layer) {
    if (m_light) m_light->cullingMask = ZirvelLayerMasks::AppendLayerMask(m_light->cullingMask, layer);
}

// LevelLight

void LevelLight::Awake() {
    ZirvelLight::Awake();
    // Registered from Awake to OnDestroy, not by enable and disable like the other kinds: the
    // manager switches these lights by deactivating their objects and must still know them to
    // switch them on again.
    LightManager::Instance().RegisterLight(this);
}

void LevelLight::OnDestroy() { LightManager::Instance().UnregisteLight(this); }

void LevelLight::UpdateWhenLevelActive(engine::Scene scene) {
    // A light that started switched off is left alone, so a scene change cannot turn it on.
    if (!m_light || !defaultActive) return;
    gameObject()->SetActive(gameObject()->scene() == scene);
}

void LevelLight::ToggleLevelLight(bool active) {
    if (!m_light || !defaultActive) return;
    // Switching off applies in any scene, but switching on only when the light's own scene is the
    // active one.
    if (!active) gameObject()->SetActive(false);
    else if (engine::SceneManager::GetActiveScene() == gameObject()->scene()) gameObject()->SetActive(true);
}

// StudioLight and CameraLight

void StudioLight::OnEnable() { LightManager::Instance().RegisterLight(this); }
void StudioLight::OnDisable() { LightManager::Instance().UnregisteLight(this); }
void CameraLight::OnEnable() { LightManager::Instance().RegisterLight(this); }
void CameraLight::OnDisable() { LightManager::Instance().UnregisteLight(this); }

// LightManager

LightManager& LightManager::Instance() {
    static LightManager manager;
    return manager;
}

void LightManager::RegisterLight(ZirvelLight* light) {
    if (!light) return;
    if (auto* level = dynamic_cast<LevelLight*>(light)) {
        if (!Contains(_levelLights, level)) _levelLights.push_back(level);
        // A level light that arrives while a camera light is registered loses its Player layer
        // here, without waiting for the next camera light.
        RefreshLightState();
    } else if (auto* studio = dynamic_cast<StudioLight*>(light)) {
        if (!Contains(_studioLights, studio)) _studioLights.push_back(studio);
    } else if (auto* camera = dynamic_cast<CameraLight*>(light)) {
        if (!Contains(_cameraLights, camera)) _cameraLights.push_back(camera);
        RefreshLightState();
    }
}

void LightManager::UnregisteLight(ZirvelLight* light) {
    if (!light) return;
    if (auto* level = dynamic_cast<LevelLight*>(light)) {
        Erase(_levelLights, level);
        // It must leave this list too, or a later restore would call AppendLayer on a light that
        // is gone.
        Erase(_dirtyLevelLights, level);
    } else if (auto* studio = dynamic_cast<StudioLight*>(light)) {
        Erase(_studioLights, studio);
    } else if (auto* camera = dynamic_cast<CameraLight*>(light)) {
        Erase(_cameraLights, camera);
        RefreshLightState();
    }
}

void LightManager::OnActiveSceneChanged(engine::Scene scene) {
    // Iterates over a copy, since switching objects on or off can wake or destroy lights and so
    // change the registered list. Each pointer is looked up in the live list before it is used.
    std::vector<LevelLight*> lights = _levelLights;
    for (LevelLight* l : lights)
        if (Contains(_levelLights, l)) l->UpdateWhenLevelActive(scene);
}

void LightManager::ToggleLevelLights(bool active) {
    std::vector<LevelLight*> lights = _levelLights;
    for (LevelLight* l : lights)
        if (Contains(_levelLights, l)) l->ToggleLevelLight(active);
}

void LightManager::RefreshLightState() {
    if (!_cameraLights.empty()) {
        for (LevelLight* l : _levelLights) {
            if (Contains(_dirtyLevelLights, l)) continue;
            // Lights without the Player layer are not marked as dirty, so the restore below does
            // not give them a layer they never had.
            if (!l->HasLayerMask(ZirvelLayer::Player) || !l->gameObject()->activeSelf()) continue;
            l->RemoveLayer(ZirvelLayer::Player);
            _dirtyLevelLights.push_back(l);
        }
        return;
    }
    // Reached only with no camera light left; exactly the lights that were changed get the layer
    // back.
    for (LevelLight* l : _dirtyLevelLights) l->AppendLayer(ZirvelLayer::Player);
    _dirtyLevelLights.clear();
}

// AutoLight

std::map<int, engine::Ref<engine::Light>> AutoLight::s_activeLights;

void AutoLight::OnEnable() {
    for (engine::Light* light : GetComponentsInChildren<engine::Light>(true)) {
        int layer = light->gameObject()->layer();
        auto it = s_activeLights.find(layer);
        if (it != s_activeLights.end()) {
            // The last light taken on a layer wins, even within one component: if two children
            // share layer 8, the second switches the first off and replaces it in the map.
            if (it->second && it->second.get() != light) it->second->set_enabled(false);
            s_activeLights.erase(it);
        }
        s_activeLights[layer] = light;
        light->set_enabled(true);
    }
}

void AutoLight::OnDisable() {
    for (engine::Light* light : GetComponentsInChildren<engine::Light>(true)) {
        auto it = s_activeLights.find(light->gameObject()->layer());
        // Removes the entry only if it is still this light; one that another AutoLight has since
        // replaced stays with its new owner.
        if (it != s_activeLights.end() && it->second.get() == light) s_activeLights.erase(it);
    }
}

}  // namespace zirvel
