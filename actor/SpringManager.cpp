/*
 * Steps a skeleton's spring bones each frame from LateUpdate, which first checks visibility and
 * time, then carries out a pending reset, measures the frame rate and either simulates or
 * re-applies the last pose. A simulated update refreshes the collider shapes before it moves a
 * bone. Resets are mostly requested through the resetBones flag and done later, so that several
 * causes in one frame cost one reset. The wind components feed the same bones by overwriting their
 * springForce.
 */
#include "actor/SpringManager.h"

#include <cmath>

#include "core/base/GameDebug.h"
#include "core/base/ZirvelExtensions.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/StudioRoomMarker.h"

namespace zirvel {

namespace {
// The frame rate at and above which the simulation skips frames, and the rate it keeps then.
constexpr float kSkipAboveRate = 65.0f;
constexpr float kSkipTargetRate = 60.0f;
}  // namespace

// The results are static, so all managers share one measured rate. At 30 frames per second the
// ratio is 2, at 120 it is 0.5.
void SpringManager::MeasureRate() {
    // Before the first frame there is no frame time yet: the target rate stands in for it.
    const float smooth = engine::Time::smoothDeltaTime();
    currentUpdateRate = smooth > 0.0f && std::isfinite(smooth) ? 1.0f / smooth : TargetUpdateRate;
    currentUpdateRateRatio = TargetUpdateRate / currentUpdateRate;
}

void SpringManager::Awake() {
    MeasureRate();
    FPSOverSwitchUpdateCount = 0;
    FPSOverSwitchTargetUpdateCount = static_cast<int32_t>(currentUpdateRate / TargetUpdateRate);
    DropCollidersWithoutRadius();
    for (const engine::Ref<SpringBone>& ref : springBones) {
        SpringBone* b = ref.get();
        if (!b) continue;
        b->set_SpringMgr(this);
        b->ResetRotation();
        b->CacheTipPos(this);
    }
}

// Null entries stay in the list, as the loops over it pass them by; only a live collider without a
// radius is erased.
void SpringManager::DropCollidersWithoutRadius() {
    std::erase_if(springColliders, [this](const engine::Ref<SpringCollider>& ref) {
        const SpringCollider* c = ref.get();
        if (!c || c->HasRadius()) return false;
        GameDebug::LogWarningFormat("spring collider {0} of {1} has no radius, skipped", c->gameObject()->name(),
                                    gameObject()->name());
        return true;
    });
}

// The reset waits for the next LateUpdate that gets past the visibility and time checks.
void SpringManager::OnEnable() { resetBones = true; }
void SpringManager::Start() { resetBones = true; }

void SpringManager::SetStiffnessAndDragForce(float stiffness, float drag) {
    stiffnessForce = stiffness;
    dragForce = drag;
}

// Tips are stored in platform space, so after a change of platform the old numbers would mean
// another place; hence the reset. With no platform found, the space becomes world space.
void SpringManager::UpdateParent() {
    SpringPlatform* found = gameObject()->GetComponentInParent<SpringPlatform>(true);
    if (found) found = found->GetPlatform();
    if (found == platform.get()) return;
    platform = found;
    resetBones = true;
}

void SpringManager::CollectSpringBones() {
    const size_t before = springBones.size();
    springBones.clear();
    for (SpringBone* b : gameObject()->GetComponentsInChildren<SpringBone>(false)) springBones.emplace_back(b);
    if (springBones.size() != before) resetBones = true;
}

// All rotations return to rest before the first tip is cached: a child's position depends on the
// bones above it, so a single pass could record a tip under a parent that is still bent.
void SpringManager::ResetSpringBones() {
    resetBones = false;
    for (const engine::Ref<SpringBone>& ref : springBones)
        if (SpringBone* b = ref.get()) b->ResetRotation();
    for (const engine::Ref<SpringBone>& ref : springBones)
        if (SpringBone* b = ref.get()) b->CacheTipPos(this);
}

// The shapes are copied into m_live before the first bone moves, so each bone of this update
// collides with the same snapshot.
void SpringManager::Simulate() {
    ++m_simulated;
    m_live.clear();
    for (const engine::Ref<SpringCollider>& ref : springColliders)
        if (SpringCollider* c = ref.get()) {
            c->UpdateBeforeBone();
            m_live.push_back({c, c->part, c->shape()});
        }
    for (const engine::Ref<SpringBone>& ref : springBones) {
        SpringBone* b = ref.get();
        // The comparison is strict: a bone with threshold 0.01 runs at a dynamicRatio of 0.02 and
        // is left alone at 0.01. Lowering the ratio thus switches bones off by threshold, highest
        // first.
        if (b && b->threshold < dynamicRatio) b->UpdateSpring(this);
    }
}

void SpringManager::SkipFrame() {
    for (const engine::Ref<SpringBone>& ref : springBones) {
        SpringBone* b = ref.get();
        if (b && b->threshold < dynamicRatio) b->SkipUpdate();
    }
}

void SpringManager::LateUpdate() {
    const engine::Transform* t = transform();
    if (!ZirvelExtensions::InMainCameraView(t) && !StudioRoomMarker::IsInside(t)) {
        // Requested while out of view, so that the bones start from rest on return instead of from
        // tips cached at an old place.
        resetBones = true;
        return;
    }
    // Leaves resetBones as it is, so a reset asked for while time stands still is done once it
    // runs again.
    if (engine::Time::timeScale() == 0.0f) return;
    if (resetBones) ResetSpringBones();
    MeasureRate();
    if (dynamicRatio == 0.0f) return;
    if (currentUpdateRate < kSkipAboveRate) {
        Simulate();
        return;
    }
    // At 180 frames per second the count is 3: one frame simulates and sets the counter to 1, the
    // next two are skipped, and the second of them returns it to 0.
    FPSOverSwitchTargetUpdateCount = static_cast<int32_t>(currentUpdateRate / kSkipTargetRate);
    if (FPSOverSwitchUpdateCount == 0) {
        Simulate();
        FPSOverSwitchUpdateCount = 1;
        return;
    }
    SkipFrame();
    // "At least" rather than "equal": a target of 1, or one that fell since the last frame,
    // must still bring the counter back to 0.
    if (FPSOverSwitchUpdateCount + 1 >= FPSOverSwitchTargetUpdateCount) FPSOverSwitchUpdateCount = 0;
    else ++FPSOverSwitchUpdateCount;
}

void RandomWind::Start() { m_manager = gameObject()->GetComponent<SpringManager>(); }

void RandomWind::Update() {
    SpringManager* m = m_manager.get();
    if (!m || !isWindActive) return;
    const float r = engine::Random::value();
    // The random factor lies between -1 and 1, so at strength 1 the x force stays within 0.000008
    // either way. The assignment below replaces the bone's whole springForce, its y and z
    // included.
    const engine::Vector3 force(windStrength * 0.08f * (2.0f * r - 1.0f) / 10000.0f, 0.0f, 0.0f);
    for (const engine::Ref<SpringBone>& ref : m->springBones)
        if (SpringBone* b = ref.get()) b->springForce = force;
}

void DirectedWind::Start() {
    m_manager = gameObject()->GetComponent<SpringManager>();
    m_startTime = engine::Time::time();
}

void DirectedWind::Update() {
    SpringManager* m = m_manager.get();
    if (!m || !isWindActive) return;
    const float n = static_cast<float>(engine::Random::Range(5, 10));
    const float t = engine::Time::time() - m_startTime;
    // With amplitude 1 the swell runs from 1 to 3, so x keeps its sign. For y and z a value of 0.5
    // means no wind, 1 full strength and 0 full strength the other way.
    const engine::Vector3 force((std::sin(t * frequency) * amplitude + 2.0f) * n * 0.08f * windStrength3 / 10000.0f,
                                (2.0f * value2 - 1.0f) * 0.08f * windStrength2 / 10000.0f,
                                (2.0f * value1 - 1.0f) * 0.08f * windStrength1 / 10000.0f);
    for (const engine::Ref<SpringBone>& ref : m->springBones)
        if (SpringBone* b = ref.get()) b->springForce = force;
}

}  // namespace zirvel
