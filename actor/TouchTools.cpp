/*
 * Turns a pointer or viewport position into a ray, casts it once and reads the answer off the
 * object that owns the hit collider: an actor, a part id or a name. The actor queries use the main
 * camera, a limited ray length and a single layer, while the name queries take the caller's
 * camera, an unlimited ray and the default layers.
 */
#include "actor/TouchTools.h"

#include "actor/Actor.h"
#include "core/base/ZirvelLayer.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

namespace {

// A physics mask holds one bit per layer, so the layer's index becomes a shift: index 3 gives 8.
constexpr int32_t Mask(ZirvelLayer layer) { return 1 << static_cast<int>(layer); }

// Success also requires a collider, so callers dereference hit.collider without testing it again.
bool Cast(const engine::Ray& ray, engine::RaycastHit& hit, float maxDistance, int32_t mask) {
    return engine::Physics::Raycast(ray, hit, maxDistance, mask) && hit.collider;
}

std::string HitName(engine::Camera* cam, const engine::Ray& ray, bool relicsOnly) {
    if (!cam) return {};
    engine::RaycastHit hit;
    if (!Cast(ray, hit, engine::Mathf::Infinity, engine::Physics::DefaultRaycastLayers)) return {};
    engine::GameObject* go = hit.collider->gameObject();
    // Only this one hit is tested, so a relic behind an untagged collider yields an empty name.
    if (!go || (relicsOnly && !go->CompareTag("wenwu"))) return {};
    return go->name();
}

}  // namespace

int TouchTools::TryTouchActorPart(engine::Vector3 pointerPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return -1;
    engine::RaycastHit hit;
    if (!Cast(cam->ScreenPointToRay(pointerPos), hit, rayMaxDis, Mask(ZirvelLayer::TouchArea))) return -1;
    engine::GameObject* go = hit.collider->gameObject();
    // The touch colliders sit on bones below the actor, so the climb ends at the nearest Actor
    // above the hit, while the id is looked up by the hit object's own name.
    for (engine::Transform* t = go->transform(); t; t = t->parent()) {
        if (Actor* actor = t->gameObject()->GetComponent<Actor>()) return actor->GetPartIdByBoneName(go->name());
    }
    return -1;
}

Actor* TouchTools::TryTouchActor(engine::Vector3 pointerPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return nullptr;
    engine::RaycastHit hit;
    if (!Cast(cam->ScreenPointToRay(pointerPos), hit, rayMaxDis, Mask(ZirvelLayer::Player))) return nullptr;
    return hit.collider->gameObject()->GetComponent<Actor>();
}

std::string TouchTools::GetTouchPointHit(engine::Camera* cam, engine::Vector3 pointerPos) {
    return cam ? HitName(cam, cam->ScreenPointToRay(pointerPos), true) : std::string();
}

std::string TouchTools::GetTouchPointWenWu(engine::Camera* cam, engine::Vector3 viewPos) {
    return cam ? HitName(cam, cam->ViewportPointToRay(viewPos), true) : std::string();
}

std::string TouchTools::GetTouchPointUi(engine::Camera* cam, engine::Vector3 pointerPos) {
    return cam ? HitName(cam, cam->ScreenPointToRay(pointerPos), false) : std::string();
}

}  // namespace zirvel
