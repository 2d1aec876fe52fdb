#include "core/base/ZirvelLayerMasks.h"
#include "core/facade/CoreUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/RenderManager.h"

namespace zirvel {

namespace {

// The main camera's culling mask with the layer's bit set or cleared, written back at once.
void ToggleLayerOfMainCamera(ZirvelLayer layer, bool toggle) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const int32_t mask = camera->cullingMask();
    camera->set_cullingMask(toggle ? ZirvelLayerMasks::AppendLayerMask(mask, layer)
                                   : ZirvelLayerMasks::RemoveLayerMask(mask, layer));
}

}  // namespace

void CoreUtil::EnableStencilBlur(engine::gui::GGraph* gObject) {
    if (RenderManager* m = RenderManager::Instance()) m->ApplyBlur(gObject);
}

void CoreUtil::PrepareBlurImage() {
    if (RenderManager* m = RenderManager::Instance()) m->EnableStencilBlur();
}

void CoreUtil::DisableStencilBlur(engine::gui::GGraph* gObject) {
    if (RenderManager* m = RenderManager::Instance()) m->DisableStencilBlur(gObject);
}

void CoreUtil::PrewarmShaders() {
    if (!engine::Application::isPlaying()) return;
    if (RenderManager* m = RenderManager::Instance()) m->PrewarmShaders();
}

void CoreUtil::SetScreenResolution(int32_t width, int32_t height) {
    if (RenderManager* m = RenderManager::Instance()) m->SetResolution(width, height);
}

void CoreUtil::ToggleSpringSystem(bool toggle) { RenderManager::SpringSystem = toggle; }

void CoreUtil::ToggleReflectiong(bool toggle) { RenderManager::ReflectOpen = toggle; }

void CoreUtil::ToggleActorRender(bool toggle) { ToggleLayerOfMainCamera(ZirvelLayer::Player, toggle); }

void CoreUtil::ToggleBgRender(bool toggle) {
    ToggleLayerOfMainCamera(ZirvelLayer::BackGround, toggle);
    ToggleLayerOfMainCamera(ZirvelLayer::BackGround_floor, toggle);
}

void CoreUtil::SetGameObjectLayer(engine::GameObject* obj, int32_t layer) {
    if (!obj) return;
    for (engine::Renderer* r : obj->GetComponentsInChildren<engine::Renderer>(false)) r->gameObject()->set_layer(layer);
}

void CoreUtil::SetPositionAndRotation(engine::Transform* source, float px, float py, float pz, float rx, float ry,
                                      float rz) {
    if (!source) return;
    source->SetPositionAndRotation(engine::Vector3(px, py, pz), engine::Quaternion::Euler(rx, ry, rz));
}

void CoreUtil::SetPositionAndRotationAndScale(engine::Transform* source, float px, float py, float pz, float rx,
                                              float ry, float rz, float sx, float sy, float sz) {
    if (!source) return;
    source->SetPositionAndRotation(engine::Vector3(px, py, pz), engine::Quaternion::Euler(rx, ry, rz));
    source->set_localScale(engine::Vector3(sx, sy, sz));
}

}  // namespace zirvel
