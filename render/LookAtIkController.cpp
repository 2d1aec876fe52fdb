/*
 * Aims a look-at solver through a follow point and fades its weight from frame to frame. Init
 * binds the solver and creates the follow point, and LateUpdate does nothing until that has
 * succeeded. After that, LateUpdate picks a target weight from EnterArea and the flags, steps the
 * solver towards it, then moves the follow point. OnDisable undoes the binding, so the next enable
 * runs Init from the start.
 */
#include "render/LookAtIkController.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace zirvel {

using engine::Vector3;

namespace {

// The unsigned angle between two directions, degrees.
float Angle(Vector3 a, Vector3 b) {
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    // A zero-length direction has no angle; returning 0 avoids a division by zero.
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return std::acos(engine::Mathf::Clamp(Vector3::Dot(a, b) / d, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
}

}  // namespace

void LookAtIkController::Start() {
    targetWeight = 0.0f;
    currentWeight = 1.0f;
    ikInfluence = true;
}

void LookAtIkController::OnEnable() { Init(); }

void LookAtIkController::Init() {
    // Both early returns leave isInit false, so Init can be called again once a target or solver
    // exists.
    if (isInit || !lookatTarget) return;
    engine::LookAtIK* solver = gameObject()->GetComponentInChildren<engine::LookAtIK>(true);
    if (!solver) return;
    lookAtIK = solver;
    // The controller fades the weight and moves the aim point itself.
    solver->fadeByArea = false;
    actorTransform = solver->transform()->parent();
    engine::Transform* target = lookatTarget->transform();
    if (!lookatTargetTemp) {
        engine::GameObject* follow = engine::GameObject::Create("LookAtTargetTemp");
        follow->transform()->SetPositionAndRotation(target->position(), target->rotation());
        if (actorTransform) follow->transform()->SetParent(actorTransform.get(), true);
        lookatTargetTemp = follow;
    }
    solver->target = lookatTargetTemp->transform();
    lookatTargetProjectPos = target->position();
    // A solver found disabled starts from weight 0, so the look fades in instead of snapping. One
    // already enabled keeps its weight and leaves ikEnabled as it was set.
    if (!solver->enabled()) {
        solver->SetLookAtWeight(0.0f);
        solver->set_enabled(true);
        ikEnabled = true;
    }
    exiting = false;
    isInit = true;
}

void LookAtIkController::SetCallBack(std::function<void()> action) {
    callback = std::move(action);
    invokeCallBack = true;
}

void LookAtIkController::FinishAtOnce() {
    currentWeight = targetWeight;
    if (lookatTargetTemp && lookatTarget) lookatTargetTemp->transform()->set_position(lookatTarget->transform()->position());
}

// Height is compared one unit ahead of the actor, whatever the target's distance. With the actor
// at the origin facing +z and the target at (1, 1, 1), the flat direction (1, 0, 1) gives 45
// degrees horizontally and (0, 1, 1) gives 45 vertically. Angles are unsigned, so left and right,
// or above and below, count alike.
bool LookAtIkController::EnterArea() {
    engine::Transform* actor = actorTransform ? actorTransform.get() : transform();
    if (!lookatTarget) return false;
    const Vector3 from = actor->position();
    const Vector3 forward = actor->forward();
    const Vector3 to = lookatTarget->transform()->position();
    lookatTargetProjectPos = Vector3(to.x, from.y, to.z);
    currentAngle_Horizontal = Angle(forward, lookatTargetProjectPos - from);
    lookatTargetProjectPos = from + forward;
    lookatTargetProjectPos.y = to.y;
    currentAngle_Vertical = Angle(forward, lookatTargetProjectPos - from);
    return currentAngle_Horizontal <= areaAngle_Horizontal && areaAngle_Vertical_Min <= currentAngle_Vertical &&
           currentAngle_Vertical <= areaAngle_Vertical_Max;
}

void LookAtIkController::OnDisable() {
    if (engine::LookAtIK* solver = lookAtIK.get()) solver->set_enabled(false);
    if (engine::GameObject* follow = lookatTargetTemp.get()) engine::Object::Destroy(follow);
    lookatTargetTemp = nullptr;
    isInit = false;
}

void LookAtIkController::LateUpdate() {
    engine::LookAtIK* solver = lookAtIK.get();
    if (!solver) return;
    const float dt = engine::Time::deltaTime();
    currentWeight = solver->GetIKPositionWeight();
    ikInfluence = EnterArea() && ikEnabled;
    if (ikInfluence && !exiting) {
        targetWeight = 1.0f;
        resetSpeed = enterAreaSpeed;
    } else {
        targetWeight = 0.0f;
        resetSpeed = exitAreaSpeed;
    }
    if (std::fabs(currentWeight - targetWeight) > 0.01f) {
        // The step is a share of the remaining gap: from 0.5 towards 1 with dt 0.02 and speed 5,
        // the weight becomes 0.55.
        currentWeight = engine::Mathf::Lerp(currentWeight, targetWeight, dt * resetSpeed);
        solver->SetLookAtWeight(currentWeight);
    } else {
        if (invokeCallBack) {
            // Flag and callback are cleared before the call, so the action may install a new
            // callback through SetCallBack.
            invokeCallBack = false;
            auto action = std::move(callback);
            callback = nullptr;
            if (action) action();
        }
        solver->SetLookAtWeight(targetWeight);
        if (exiting) {
            set_enabled(false);
            return;
        }
    }
    engine::GameObject* follow = lookatTargetTemp.get();
    if (follow && lookatTarget) {
        const Vector3 at = follow->transform()->position();
        const Vector3 goal = lookatTarget->transform()->position();
        const float apart = Vector3::Distance(at, goal);
        if (apart > 0.01f) follow->transform()->set_position(Vector3::Lerp(at, goal, dt * ikSpeed));
        else if (apart > 0.0f) follow->transform()->set_position(goal);
    }
}

}  // namespace zirvel
