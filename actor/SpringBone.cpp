#include "actor/SpringBone.h"

#include <cmath>

#include "actor/SpringCollider.h"
#include "actor/SpringManager.h"
#include "core/base/GameDebug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

using V = SpringOptimizeVector3;

void SpringBone::TakeRest() {
    if (m_restTaken) return;
    m_restTaken = true;
    trs = transform();
    localRotation = trs->localRotation();
    lastRotation = localRotation;
}

void SpringBone::Awake() { TakeRest(); }

SpringManager* SpringBone::SpringMgr() const { return _springMgr.get(); }
void SpringBone::set_SpringMgr(SpringManager* manager) { _springMgr = manager; }

void SpringBone::Start() {
    TakeRest();
    engine::Transform* tip = child.get();
    if (!tip) {
        // A chain cut short in content: the bone stays at rest and is never simulated.
        GameDebug::LogWarningFormat("springbone {0} child missing", gameObject()->name());
        return;
    }
    springLength = engine::Vector3::Distance(trs->position(), tip->position());
    if (!_springMgr) _springMgr = gameObject()->GetComponentInParent<SpringManager>(true);
    CacheTipPos(_springMgr.get());
    bStart = true;
}

void SpringBone::ResetRotation() {
    TakeRest();
    trs->set_localRotation(localRotation);
    lastRotation = localRotation;
}

void SpringBone::CacheTipPos(const SpringManager* manager) {
    engine::Transform* tip = child.get();
    if (!tip) return;
    currTipPos = tip->position();
    if (manager) currTipPos = manager->GetPlatformPosition(currTipPos);
    prevTipPos = currTipPos;
    startTipPos = currTipPos;
}

void SpringBone::SkipUpdate() {
    if (trs) trs->set_localRotation(lastRotation);
}

void SpringBone::UpdateSpring(const SpringManager* manager) {
    if (!bStart || !manager) return;
    const float dt = SpringManager::UpdateInterval;
    const float invDt2 = 1.0f / (dt * dt);

    // The bone at rest: its world rotation from its parent's and the rest rotation (the bone is
    // given its new local rotation once, at the end; its position does not depend on it).
    // (The position first: it brings the parent's pose up to date, which the rotation then reads.)
    const engine::Vector3 origin = manager->GetPlatformPosition(trs->position());
    const engine::Transform* parent = trs->parent();
    const engine::Quaternion parentRot = parent ? parent->rotation() : engine::Quaternion::identity;
    const engine::Quaternion r = parentRot * localRotation;

    const float k = (isUseEachBoneForceSettings ? stiffnessForce : manager->stiffnessForce) * SpringManager::currentUpdateRateRatio;
    const float d = isUseEachBoneForceSettings ? dragForce : manager->dragForce;

    // The step works on copies held in registers; the bone's tips are written back at the end.
    engine::Vector3 curr = currTipPos;
    const engine::Vector3 prev = prevTipPos;
    engine::Vector3 t;
    const float len = springLength;
    auto keepLength = [&] {
        V::Vector3SubToTempV3(curr, origin, t);
        t = t.normalized();
        V::Vector3Mul(t, len);
        V::Vector3AddToTempV3(origin, t, curr);
    };

    // Pull back to the rest direction.
    const engine::Vector3 aim = r * boneAxis;
    engine::Vector3 force = manager->GetPlatformDirection(aim);
    V::Vector3Mul(force, k * invDt2);
    // Damping.
    V::Vector3SubToTempV3(prev, curr, t);
    V::Vector3Mul(t, d * invDt2);
    V::Vector3Add(force, t);
    // The constant extra force (wind).
    V::Vector3MulToTempV3(springForce, d * invDt2, t);
    V::Vector3Add(force, t);

    if (mass > 0.0f) {
        V::Vector3MulToTempV3(manager->gravity, mass, t);
        V::Vector3Add(force, t);
        // Swing: the turn of the tip about the manager's up axis since the last update.
        const engine::Transform* mt = manager->transform();
        const engine::Vector3 c = manager->GetPlatformPosition(mt->position());
        const engine::Vector3 up = manager->GetPlatformDirection(mt->up());
        V::Vector3SubToTempV3(curr, c, t);
        engine::Vector3 axisPoint = engine::Vector3::Project(t, up);
        V::Vector3Add(axisPoint, c);
        engine::Vector3 a;
        engine::Vector3 b;
        V::Vector3SubToTempV3(curr, axisPoint, a);
        V::Vector3SubToTempV3(prev, axisPoint, b);
        a.y = 0.0f;
        b.y = 0.0f;
        const float theta = engine::Vector3::Angle(a, b) / 360.0f;
        V::Vector3MulToTempV3(a.normalized(), mass * theta * theta * invDt2, t);
        V::Vector3Add(force, t);
    }

    if (!neighbors.empty()) {
        engine::Vector3 pull(0.0f, 0.0f, 0.0f);
        for (const engine::Ref<SpringBone>& ref : neighbors) {
            const SpringBone* n = ref.get();
            if (!n) continue;
            V::Vector3SubToTempV3(startTipPos, n->startTipPos, t);
            const float rest = t.magnitude();
            V::Vector3SubToTempV3(curr, n->currTipPos, t);
            const float stretch = t.magnitude() - rest;
            if (stretch > 0.0f) {
                V::Vector3SubToTempV3(n->currTipPos, curr, t);
                V::Vector3Mul(t, stretch * neighborDrag * invDt2);
                V::Vector3Add(pull, t);
            }
        }
        V::Vector3Add(force, pull);
    }

    // Verlet step.
    const engine::Vector3 old = curr;
    V::Vector3Mul(force, dt * dt);
    V::Vector3Mul(curr, 2.0f);
    V::Vector3Sub(curr, prev);
    V::Vector3Add(curr, force);
    keepLength();

    const std::vector<SpringManager::LiveCollider>& colliders = manager->liveColliders();
    if (!colliders.empty()) {
        const engine::Vector3 prevWorld = manager->GetWorldPosition(prev);
        const bool keepAfterHit = neighbors.size() <= 1;
        const float br = radius;
        const ColliderPart flags = collisionFlag;
        // The tip in world space, taken again only when a collider has moved it.
        engine::Vector3 tip = manager->GetWorldPosition(curr);
        engine::Vector3 hit;
        for (const SpringManager::LiveCollider& c : colliders) {
            if (!SharesPart(c.part, flags)) continue;
            const bool inside = c.shape.kind == SpringCollider::Shape::Kind::Other
                                    ? c.collider->CalcCollisionPoint(tip, prevWorld, br, hit)
                                    : SpringCollider::Collide(c.shape, tip, br, hit);
            if (!inside) continue;
            curr = manager->GetPlatformPosition(hit);
            if (keepAfterHit) keepLength();
            tip = manager->GetWorldPosition(curr);
        }
    }
    currTipPos = curr;
    prevTipPos = old;

    // Aim the bone at the tip.
    V::Vector3SubToTempV3(curr, origin, t);
    const engine::Vector3 to = manager->GetWorldDirection(t);
    const engine::Quaternion world = engine::Quaternion::FromToRotation(aim, to) * r;
    // The parent's rotation is a unit one: its conjugate undoes it (the write normalises).
    const engine::Quaternion undo(-parentRot.x, -parentRot.y, -parentRot.z, parentRot.w);
    trs->set_localRotation(parent ? undo * world : world);
    lastRotation = trs->localRotation();
}

}  // namespace zirvel
