// The actor's placement in the scene, its movement control, collider, role HUD, camera anchor
// and screen bounds.

#include <algorithm>
#include <utility>

#include "actor/Actor.h"
#include "actor/ActorLinks.h"
#include "actor/ActorSkeleton.h"
#include "actor/Character.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/Recursion.h"
#include "core/base/ZirvelConst.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GRoot.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

const engine::Vector3 kHiddenPosition(9999.0f, -9999.0f, 9999.0f);

// Loading and unloading both take the path from here, so the reference that is given back carries
// the same key as the one taken.
std::string RoleHudPath() { return std::string(ZirvelConst::GameResPath) + "/" + std::string(ZirvelConst::RoleHUDPrefabPath); }

template <class I>
I* FindLink(engine::GameObject* go) {
    if (!go) return nullptr;
    for (engine::Component* c : go->components()) {
        if (auto* link = dynamic_cast<I*>(c)) return link;
    }
    return nullptr;
}

// The mesh bounds of a skinned renderer in world space: the box round its eight corners as its
// transform places them.
engine::Bounds WorldBounds(const engine::SkinnedMeshRenderer& r) {
    const engine::Bounds local = r.sharedMesh.bounds;
    const engine::Transform* t = r.transform();
    // Starts as a zero-size box at the transformed centre, a point inside the result, so that
    // growing it never takes in an unrelated point such as the world origin.
    engine::Bounds world(t->TransformPoint(local.center), engine::Vector3());
    // The three low bits of i pick the sign on each axis: 5 (binary 101) is +x, -y, +z. All eight
    // corners are needed because a rotated transform can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner(i & 1 ? local.extents.x : -local.extents.x, i & 2 ? local.extents.y : -local.extents.y,
                                     i & 4 ? local.extents.z : -local.extents.z);
        world.Encapsulate(t->TransformPoint(local.center + corner));
    }
    return world;
}

}  // namespace

void Actor::SetParent(engine::Transform* parent, bool worldPositionStays) {
    transform()->SetParent(parent, worldPositionStays);
    // When the world position is not kept, the actor snaps onto the parent's origin and facing.
    // This goes through RelocateLocal so that the appearance hears of the jump before UpdateParent
    // runs.
    if (!worldPositionStays) RelocateLocal(engine::Vector3(), engine::Quaternion::identity);
    GetAppearance()->UpdateParent();
}

void Actor::Relocate(engine::Vector3 position, engine::Quaternion rotation) {
    transform()->SetPositionAndRotation(position, rotation);
    // Called after the move, so the appearance sees the new pose when it reacts to the jump.
    GetAppearance()->OnActorRelocate(this);
}

void Actor::RelocateLocal(engine::Vector3 localPosition, engine::Quaternion localRotation) {
    transform()->SetLocalPositionAndRotation(localPosition, localRotation);
    GetAppearance()->OnActorRelocate(this);
}

// The object stays active and is only moved far away; the spring bone updates are stopped as a
// separate step.
void Actor::HideFromSight() {
    transform()->set_position(kHiddenPosition);
    GetAppearance()->StopUpdateSpringBones();
}

void Actor::AttachToTarget(engine::Transform* target) {
    SetParent(Recursion::FindChild(target, ZirvelConst::UsableItemBindSocketName), false);
    // The agent and character are switched off so that they don't go on steering an actor that
    // should now follow its parent.
    DisableMobileControl();
}

void Actor::AttachToActor(Actor* actor) {
    // A null actor detaches this one from its parent, and its local pose is still zeroed.
    SetParent(actor ? actor->transform() : nullptr, false);
    DisableMobileControl();
}

void Actor::EnableMobileControl() {
    engine::GameObject* go = gameObject();
    auto* character = go->GetComponent<Character>();
    // The tuning values are written only when the component is made. Later calls just enable it
    // again, so values changed in the meantime survive a disable and enable.
    if (!character) {
        character = go->AddComponent<Character>();
        character->m_MovingTurnSpeed = 360.0f;
        character->m_StationaryTurnSpeed = 180.0f;
        character->m_AnimSpeedMultiplier = 2.3f;
        character->m_GroundCheckDistance = 0.1f;
        character->slowingSpeed = 0.175f;
        character->turnSmoothing = 15.0f;
        character->turnSpeedThreshold = 0.5f;
    }
    character->set_enabled(true);
    auto* agent = go->GetComponent<engine::NavMeshAgent>();
    // As with the character, the agent's settings are applied once, at creation.
    if (!agent) {
        agent = go->AddComponent<engine::NavMeshAgent>();
        agent->speed = 1.5f;
        agent->angularSpeed = 120.0f;
        agent->acceleration = 8.0f;
        agent->stoppingDistance = 0.0f;
        agent->autoBraking = true;
        agent->radius = 0.1f;
        agent->height = 1.8f;
    }
    agent->set_enabled(true);
}

// The components are disabled and not removed, which lets EnableMobileControl bring them back with
// their settings.
void Actor::DisableMobileControl() {
    if (auto* character = GetComponent<Character>()) character->set_enabled(false);
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->set_enabled(false);
}

void Actor::TracePath(engine::Component* path, float pos, bool traceReverse, float horizontalOffset) {
    // The cast also gives null for a null path, so a missing component and one that is no path end
    // in the same warning.
    auto* spline = dynamic_cast<IActorPath*>(path);
    if (!spline) {
        GameDebug::LogWarning("Actor.TracePath: no path to trace");
        return;
    }
    engine::Vector3 position, tangent;
    engine::Quaternion orientation;
    spline->EvaluateAtDistance(pos, position, orientation, tangent);
    if (traceReverse) {
        tangent = -tangent;
        // Reversing keeps only the yaw, turned by half a circle: a yaw of 270 becomes 90, and
        // pitch and roll become 0.
        orientation = engine::Quaternion::Euler(0.0f, orientation.eulerAngles().y - 180.0f, 0.0f);
    }
    // The sideways direction is the tangent turned a quarter in the ground plane: tangent (0, 0,
    // 1) gives (1, 0, 0), so an offset of 0.5 moves the actor 0.5 along x. Since the tangent was
    // negated above for reverse travel, the offset keeps to the same side relative to the
    // direction of movement.
    position += engine::Vector3(tangent.z, 0.0f, -tangent.x).normalized() * horizontalOffset;
    Relocate(position, orientation);
    if (!m_tracer) {
        // The tracer is found by type name because the actor knows it only through IActorTracer.
        // If the type isn't registered, the actor is still placed on the path but doesn't follow
        // it.
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("PathTracer");
        if (type && type->canMakeComponent()) m_tracer = gameObject()->AddComponent(type->NewComponent());
    }
    auto* follower = dynamic_cast<IActorTracer*>(m_tracer.get());
    if (!follower) return;
    follower->Follow(path, m_speed, traceReverse, horizontalOffset);
    // Set after Follow, so that the position applies to the path just given. At 0 or below, the
    // starting point is left to Follow.
    if (pos > 0.0f) follower->SetTracerPosition(pos);
}

void Actor::RemoveTracer() {
    if (engine::Component* c = m_tracer.get()) engine::Object::Destroy(c);
    // Cleared at once, so a later TracePath makes a new tracer instead of using the one being
    // destroyed.
    m_tracer = nullptr;
}

engine::Transform* Actor::GetCameraPoint() {
    if (!cameraPoint) SetCameraPoint();
    return cameraPoint.get();
}

// Calling this again on an existing point puts it back to the default pose, undoing any
// adjustment; GetCameraPoint avoids that by calling it only when the point is missing.
void Actor::SetCameraPoint() {
    if (!cameraPoint) {
        engine::GameObject* point = engine::GameObject::Create("cameraPoint");
        point->transform()->SetParent(transform(), false);
        cameraPoint = point->transform();
    }
    engine::Transform* t = cameraPoint.get();
    // The point sits 1.32 up and 2.06 in front of the actor, and the yaw of nearly 180 turns it
    // back to face the actor.
    t->set_localPosition(engine::Vector3(0.03f, 1.32f, 2.06f));
    t->set_localRotation(engine::Quaternion::Euler(11.7f, 179.76f, 0.0f));
    t->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
}

engine::CapsuleCollider* Actor::collider() const { return dynamic_cast<engine::CapsuleCollider*>(m_collider.get()); }
engine::Rigidbody* Actor::rigidbody() const { return dynamic_cast<engine::Rigidbody*>(m_rigidbody.get()); }

void Actor::SetupCollider() {
    engine::GameObject* go = gameObject();
    if (!m_collider) {
        auto* capsule = go->AddComponent<engine::CapsuleCollider>();
        capsule->set_radius(0.3f);
        capsule->set_height(1.7f);
        // Half of the height 1.7 is 0.85, so the capsule's lower end rests at the actor's origin.
        capsule->set_center(engine::Vector3(0.0f, 0.85f, 0.0f));
        capsule->set_isTrigger(false);
        m_collider = capsule;
    }
    // Actors other than the player need just the capsule. For the player, an existing body ends
    // the call here, so the selector is looked for only in the call that adds the body.
    if (!m_isPlayer || m_rigidbody) return;
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // Kinematic, so the simulation doesn't push the player; its movement comes from the transform.
    body->isKinematic = true;
    m_rigidbody = body;
    // The selector belongs to the story; it is there whenever the story's types are.
    if (!m_selector) {
        const engine::TypeInfo* type = engine::TypeRegistry::Get().Find("ZirvelSelector");
        if (type && type->canMakeComponent()) m_selector = go->AddComponent(type->NewComponent());
    }
}

// The body and the selector stay, so a following SetupCollider has only the capsule to make again.
void Actor::RemoveCollider() {
    if (engine::Component* c = m_collider.get()) engine::Object::Destroy(c);
    m_collider = nullptr;
}

void Actor::AttachRoleHUD(const std::string& packageName, const std::string& itemId, HudCallback callback) {
    // A panel that is already there is handed over as it is: nothing is loaded, and the package
    // and item names are not applied.
    if (engine::Behaviour* existing = m_hud.get()) {
        if (callback) callback(existing);
        return;
    }
    // The panel's height is taken from the head bone, which can't be found before the skeleton is
    // there.
    if (!m_skeleton) {
        GameDebug::LogWarning("Actor: you can not attach role HUD before skeleton loaded.");
        return;
    }
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return;
    // Marks this request as the latest. If two requests are made before the first delivery, with
    // numbers 1 and 2, the first delivery finds 2 on the actor, gives its reference back and
    // doesn't call its callback; only the second makes a panel.
    const uint32_t generation = ++m_hudGeneration;
    const std::string path = RoleHudPath();
    // The actor may be destroyed while the load runs, so the closure holds a Ref, which then gives
    // null, and not a bare pointer.
    engine::Ref<Actor> self(this);
    res->Load(path, [self, generation, path, packageName, itemId, callback = std::move(callback)](engine::Object* asset) {
        Actor* actor = self.get();
        auto* templ = dynamic_cast<engine::GameObject*>(asset);
        if (!actor || actor->m_hudGeneration != generation || actor->m_hud) {
            // The slot moved on (asked again, emptied, or the actor went back to its pool): this
            // delivery's reference goes back, and nothing is made of it.
            if (ResourceManager* r = GameRoot::ExistingResources()) r->Unload(path);
            return;
        }
        if (!templ) return;
        engine::GameObject* go = engine::Instantiate(templ);
        engine::Behaviour* hud = nullptr;
        // The panel is looked for on the template's root object only, and it must be a Behaviour
        // as well, since that is what m_hud holds.
        for (engine::Component* c : go->components()) {
            if (dynamic_cast<IRoleHud*>(c)) {
                hud = dynamic_cast<engine::Behaviour*>(c);
                break;
            }
        }
        if (!hud) {
            GameDebug::LogError("Actor: the role HUD template " + path + " has no world-space panel");
            engine::Object::Destroy(go);
            if (ResourceManager* r = GameRoot::ExistingResources()) r->Unload(path);
            return;
        }
        // Stored before ResetRoleHudHeight, which reads m_hud and would otherwise return without
        // placing the panel.
        actor->m_hud = hud;
        go->transform()->SetParent(actor->transform(), true);
        actor->ResetRoleHudHeight();
        if (!packageName.empty() && !itemId.empty()) dynamic_cast<IRoleHud*>(hud)->SetUpUIItem(packageName, itemId);
        if (callback) callback(hud);
    });
}

void Actor::DetachRoleHUD() {
    // Raised even when there is no panel yet, so that a load still under way is turned away on
    // delivery.
    ++m_hudGeneration;
    engine::Behaviour* hud = m_hud.get();
    m_hud = nullptr;
    if (!hud) return;
    engine::Object::Destroy(hud->gameObject());
    // Gives back the one reference that the load behind this panel took; the early return above
    // keeps a call without a panel from giving back one too many.
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(RoleHudPath());
}

void Actor::ResetRoleHudHeight() {
    engine::Behaviour* hud = m_hud.get();
    engine::Transform* head = GetBoneByName(std::string(ZirvelConst::CharacterHeadIKBone));
    if (!hud || !head) return;
    // The panel floats 0.25 above the head but never below 1.75: a head at 1.6 gives 1.85, while
    // one at 1.4 would give 1.65 and is raised to 1.75. Measuring in the actor's local space
    // leaves its place in the world out of the result.
    const float h = std::max(1.75f, transform()->InverseTransformPoint(head->position()).y + 0.25f);
    hud->transform()->set_localPosition(engine::Vector3(0.0f, h, 0.0f));
}

engine::Rect Actor::GetBounds() {
    // A tiny box half a unit above the origin stands in when there is no collider; a capsule's
    // bounds replace it and are not merged with it.
    engine::Bounds box(transform()->position() + engine::Vector3(0.0f, 0.5f, 0.0f), engine::Vector3(0.01f, 0.01f, 0.01f));
    if (engine::CapsuleCollider* capsule = collider()) box = capsule->bounds();
    for (engine::SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        const engine::Mesh& mesh = r->sharedMesh;
        // A renderer without a mesh would only stretch the box towards its transform.
        if (mesh.name.empty() && mesh.vertexCount == 0) continue;
        box.Encapsulate(WorldBounds(*r));
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return engine::Rect();
    // The limits start inside out, so the first projected corner replaces all four of them.
    float minX = 500000.0f, minY = 500000.0f, maxX = -500000.0f, maxY = -500000.0f;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner(i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                                     i & 4 ? box.max().z : box.min().z);
        const engine::Vector3 screen = cam->WorldToScreenPoint(corner);
        // Screen points count y from the bottom and the result counts from the top: on a screen
        // 1080 high, 300 becomes 780. When the GUI root exists the point is then converted to its
        // units; otherwise it stays in pixels.
        engine::Vector2 p(screen.x, screenHeight - screen.y);
        if (engine::gui::GRoot::isInstantiated()) p = engine::gui::GRoot::inst()->GlobalToLocal(p);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace zirvel
