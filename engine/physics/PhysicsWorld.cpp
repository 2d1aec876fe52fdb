/*
 * Mirrors the scene's colliders into a Bullet collision world, moves rigid bodies by plain
 * integration and turns overlaps into messages. Bullet only answers what touches what. Colliders
 * join through Add, and their later moves and shape changes pile up until Sync carries them into
 * Bullet, so Sync has to run before the world is asked anything. FixedStep keeps that order:
 * bodies move, Sync follows, then UpdateTriggers compares the touching pairs with those of the
 * last step. EnsurePhysics ties the shared world to the engine's input and physics phases and to
 * its reset.
 */
#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace engine::detail {

namespace {

// Every bit: the layer and trigger rules are applied by the queries' own filters.
constexpr int kAllGroups = -1;

// Colliders touching `query` (its own collider excluded), each once.
struct TouchingCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    std::vector<Collider*>* out = nullptr;
    int32_t layerMask = ~0;
    bool triggers = true;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != query && PhysicsWorld::Accepts(o, layerMask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Points within Bullet's contact threshold may still be apart.
        if (cp.getDistance() > 1e-4f) return 0;
        const btCollisionObject* other = a->getCollisionObject() == query ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = PhysicsWorld::ColliderOf(other);
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

}  // namespace

void TouchingQuery(btCollisionWorld& world, btCollisionObject& probe, int32_t layerMask, bool hitTriggers,
                   std::vector<Collider*>& out) {
    out.clear();
    TouchingCallback cb;
    cb.query = &probe;
    cb.out = &out;
    cb.layerMask = layerMask;
    cb.triggers = hitTriggers;
    world.contactTest(&probe, cb);
}

namespace {

// Tells the receiver's own object, then the object of its rigid body when that is another one, so
// a collider on a child also reaches the body above it. The first message runs game code that may
// destroy either component, hence the alive checks before the second.
void SendTo(Collider* receiver, const char* message, Collider* other) {
    GameObject* go = receiver->gameObject();
    go->SendMessage(message, Ref<Object>(other), SendMessageOptions::DontRequireReceiver);
    Rigidbody* body = receiver->attachedRigidbody();
    if (body && body->gameObject() != go && receiver->alive() && body->alive()) {
        body->gameObject()->SendMessage(message, Ref<Object>(other), SendMessageOptions::DontRequireReceiver);
    }
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    EnsurePhysics();
    return world;
}

// The world keeps pointers to these three members without owning them. They are declared before
// m_world and so are destroyed after it; moving m_world above them would break its teardown.
PhysicsWorld::PhysicsWorld() { m_world = std::make_unique<btCollisionWorld>(&m_dispatcher, &m_broadphase, &m_config); }

bool PhysicsWorld::Accepts(const btCollisionObject* object, int32_t layerMask, bool hitTriggers) {
    const Collider* c = ColliderOf(object);
    if ((layerMask & (1 << c->gameObject()->layer())) == 0) return false;
    return hitTriggers || !c->isTrigger();
}

void PhysicsWorld::Add(Collider* collider) {
    // Made on the first Add and kept through Remove, so a collider that is switched off and on
    // again keeps its built shape.
    if (!collider->m_body) {
        collider->m_body = std::make_unique<ColliderBody>();
        collider->m_body->object.setUserPointer(collider);
    }
    if (std::find(m_colliders.begin(), m_colliders.end(), collider) != m_colliders.end()) return;
    m_colliders.push_back(collider);
    collider->transform()->AddWatch();
    SyncCollider(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    auto at = std::find(m_colliders.begin(), m_colliders.end(), collider);
    if (at == m_colliders.end()) return;
    m_colliders.erase(at);
    // Left in this list, the collider would be put back into Bullet's world by the next Sync.
    std::erase(m_dirty, collider);
    collider->transform()->RemoveWatch();
    ColliderBody& body = *collider->m_body;
    if (body.inWorld) {
        m_world->removeCollisionObject(&body.object);
        body.inWorld = false;
    }
    // A collider that leaves ends its trigger contacts without an exit.
    const int32_t id = collider->GetInstanceID();
    std::erase_if(m_pairsTouching, [id](const auto& p) { return p.first.first == id || p.first.second == id; });
}

void PhysicsWorld::MarkDirty(Collider* collider) {
    if (std::find(m_colliders.begin(), m_colliders.end(), collider) == m_colliders.end()) return;
    if (std::find(m_dirty.begin(), m_dirty.end(), collider) == m_dirty.end()) m_dirty.push_back(collider);
}

void PhysicsWorld::AddBody(Rigidbody* body) {
    if (std::find(m_bodies.begin(), m_bodies.end(), body) == m_bodies.end()) m_bodies.push_back(body);
}

void PhysicsWorld::RemoveBody(Rigidbody* body) { std::erase(m_bodies, body); }

void PhysicsWorld::SyncCollider(Collider* collider) {
    ColliderBody& body = *collider->m_body;
    Vector3 scale = collider->transform()->lossyScale();
    // A move or turn alone keeps the shape. A changed scale, say z from 1 to 4, rebuilds it, and
    // the object leaves the world first so that Bullet does not hold it while its shape is
    // swapped.
    if (body.shapeDirty || !(scale == body.builtScale) || !body.shape) {
        if (body.inWorld) {
            m_world->removeCollisionObject(&body.object);
            body.inWorld = false;
        }
        if (!body.Build(*collider, scale)) return;
    }
    body.Place(*collider);
    if (body.inWorld) {
        m_world->updateSingleAabb(&body.object);
    } else {
        m_world->addCollisionObject(&body.object, kAllGroups, kAllGroups);
        body.inWorld = true;
    }
}

void PhysicsWorld::Sync() {
    Transform::TakeWatchedChanges(m_moved);
    std::vector<Collider*> here;
    for (Transform* t : m_moved) {
        t->gameObject()->GetComponents(here);
        for (Collider* c : here) {
            // A moved object may carry colliders that are not taking part; syncing one of those
            // would bring it back into the world.
            if (c->m_body && std::find(m_colliders.begin(), m_colliders.end(), c) != m_colliders.end()) SyncCollider(c);
        }
    }
    m_moved.clear();
    for (size_t i = 0; i < m_dirty.size(); ++i) SyncCollider(m_dirty[i]);
    m_dirty.clear();
}

// Finite lengths pass unchanged. For an endless one, the bits of `corner` pick the low or high
// bound on each axis, and the farthest corner sets the reach. With bounds from (-1, -1, 9) to (1,
// 1, 11), an origin at zero and no margin, that corner is about 11.09 away and the result about
// 12.09.
float PhysicsWorld::ClampLength(Vector3 origin, float maxDistance, float margin) const {
    if (!std::isinf(maxDistance)) return maxDistance;
    btVector3 mn, mx;
    const_cast<btDbvtBroadphase&>(m_broadphase).getBroadphaseAabb(mn, mx);
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p((corner & 1) ? mx.x() : mn.x(), (corner & 2) ? mx.y() : mn.y(), (corner & 4) ? mx.z() : mn.z());
        reach = std::max(reach, (p - origin).magnitude());
    }
    return reach + 2.0f * margin + 1.0f;
}

void PhysicsWorld::FixedStep(float dt) {
    // The loop runs over a copy and looks each body up again, so one removed meanwhile is skipped
    // rather than used after its removal.
    std::vector<Rigidbody*> bodies = m_bodies;
    for (Rigidbody* b : bodies) {
        if (std::find(m_bodies.begin(), m_bodies.end(), b) == m_bodies.end()) continue;
        if (b->gameObject()->activeInHierarchy()) b->Advance(dt);
    }
    Sync();
    UpdateTriggers();
}

// Each pair found now is marked `seen`: one new to the map enters, a known one stays, and one left
// unmarked has parted and exits. Messages are only queued while the lists are walked, because
// handlers may add, remove or destroy colliders and would upset the loops.
void PhysicsWorld::UpdateTriggers() {
    struct Event {
        const char* message;
        Ref<Collider> a, b;
    };
    std::vector<Event> events;
    std::vector<Collider*> touching;
    std::vector<Collider*> triggers;
    for (Collider* c : m_colliders) {
        if (c->isTrigger() && c->m_body->inWorld) triggers.push_back(c);
    }
    for (Collider* trigger : triggers) {
        // All layers and other triggers count, whatever `hitTriggers` says for the world.
        TouchingQuery(*m_world, trigger->m_body->object, ~0, true, touching);
        Rigidbody* own = trigger->attachedRigidbody();
        for (Collider* other : touching) {
            Rigidbody* theirs = other->attachedRigidbody();
            // Needs a moving body on one side, and two parts of one body do not meet.
            if ((!own && !theirs) || own == theirs) continue;
            int32_t ia = trigger->GetInstanceID(), ib = other->GetInstanceID();
            // Ids 7 and 3 give the key (3, 7) from either side, so two triggers share one entry.
            auto key = ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
            auto [it, fresh] = m_pairsTouching.try_emplace(key);
            if (it->second.seen) continue;  // two triggers find each other
            it->second.seen = true;
            if (fresh) {
                it->second.a = trigger;
                it->second.b = other;
                events.push_back({"OnTriggerEnter", trigger, other});
            } else {
                events.push_back({"OnTriggerStay", it->second.a, it->second.b});
            }
        }
    }
    for (auto it = m_pairsTouching.begin(); it != m_pairsTouching.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
            continue;
        }
        events.push_back({"OnTriggerExit", it->second.a, it->second.b});
        it = m_pairsTouching.erase(it);
    }
    for (const Event& e : events) {
        // An earlier handler may have destroyed one of the two; the first send below may as well,
        // so both are tested again before the second.
        if (!e.a || !e.b) continue;
        SendTo(e.a.get(), e.message, e.b.get());
        if (e.a && e.b) SendTo(e.b.get(), e.message, e.a.get());
    }
}

void PhysicsWorld::DispatchMouse() {
    Vector3 pointer;
    if (Input::GetMouseButtonDown(0)) {
        pointer = Input::mousePosition();
    } else if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        // Phones press with the first finger.
        Vector2 p = Input::GetTouch(0).position;
        pointer = Vector3(p.x, p.y, 0.0f);
    } else {
        return;
    }
    Camera* cam = Camera::main();
    if (!cam || m_colliders.empty()) return;
    RaycastHit hit;
    Ray ray = cam->ScreenPointToRay(pointer);
    float reach = cam->farClipPlane() - cam->nearClipPlane();
    if (!Physics::Raycast(ray, hit, reach, cam->cullingMask() & Physics::DefaultRaycastLayers)) return;
    if (Collider* c = hit.collider.get()) c->gameObject()->SendMessage("OnMouseDown", SendMessageOptions::DontRequireReceiver);
}

// Objects leave Bullet before the list that leads to them is emptied. The switch and gravity go
// back to their defaults, so settings of one run do not reach the next.
void PhysicsWorld::Clear() {
    for (Collider* c : m_colliders) {
        if (c->m_body->inWorld) m_world->removeCollisionObject(&c->m_body->object);
        c->m_body->inWorld = false;
    }
    m_colliders.clear();
    m_dirty.clear();
    m_bodies.clear();
    m_pairsTouching.clear();
    hitTriggers = true;
    gravity = Vector3(0.0f, -9.81f, 0.0f);
}

// The flag is never cleared, so the hooks go in once and have to outlast a reset, hence their
// permanent lifetime.
void EnsurePhysics() {
    static bool wired = false;
    if (wired) return;
    wired = true;
    Engine::AddHook(EnginePhase::Input, [] { PhysicsWorld::Get().DispatchMouse(); }, 0, HookLifetime::Permanent);
    Engine::AddHook(EnginePhase::Physics, [] { PhysicsWorld::Get().FixedStep(Time::fixedDeltaTime()); }, 0,
                    HookLifetime::Permanent);
    Engine::AddResetHandler([] { PhysicsWorld::Get().Clear(); });
    // The gesture library's picked object away from the UI.
    TouchGestures::SetWorldPicker([](Vector2 p) -> Object* {
        Camera* cam = Camera::main();
        RaycastHit hit;
        if (!cam || !Physics::Raycast(cam->ScreenPointToRay(Vector3(p.x, p.y, 0.0f)), hit,
                                      cam->farClipPlane() - cam->nearClipPlane(),
                                      cam->cullingMask() & Physics::DefaultRaycastLayers)) {
            return nullptr;
        }
        return hit.collider->gameObject();
    });
}

}  // namespace engine::detail

namespace engine {

void Rigidbody::Awake() { detail::PhysicsWorld::Get().AddBody(this); }
void Rigidbody::OnDestroy() { detail::PhysicsWorld::Get().RemoveBody(this); }

void Rigidbody::Advance(float dt) {
    if (isKinematic) return;
    // Velocity changes before position does: from rest with a step of 0.02 s it becomes -0.1962
    // along y, and the body drops 0.003924 in that same step.
    if (useGravity) velocity += detail::PhysicsWorld::Get().gravity * dt;
    // A body at rest leaves its transform untouched, so Sync has nothing to redo for it.
    if (velocity.sqrMagnitude() > 0.0f) transform()->set_position(transform()->position() + velocity * dt);
}

}  // namespace engine
