/*
 * Connects a component's active state to the frame lists and the routine scheduler.
 * Component::RefreshState decides when the state flips and calls the hooks here, which queue a
 * first Start, join the frame lists or leave them. Routines follow the object rather than the
 * enabled flag, so they are stopped on deactivation and teardown but not on disabling.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/internal/RoutineScheduler.h"
#include "engine/scene/internal/SceneInternal.h"

namespace engine {

Behaviour::~Behaviour() {
    // Normally gone already (teardown); a behaviour deleted by other means must not be left
    // in the frame lists or hosting routines.
    if (!m_routines.empty()) detail::RoutineScheduler::StopAll(this);
    detail::FrameLists::Remove(this);
}

void Behaviour::set_enabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    RefreshState();
}

bool Behaviour::isActiveAndEnabled() const { return m_activeAndEnabled; }

// A first activation only queues Start; RunStarts adds the behaviour to the frame lists
// afterwards. Later activations skip the queue.
void Behaviour::OnBecameActive() {
    if (m_started) detail::FrameLists::Add(this);
    else detail::FrameLists::QueueStart(this);
}

void Behaviour::OnBecameInactive() { detail::FrameLists::Remove(this); }

void Behaviour::OnObjectDeactivated() {
    if (!m_routines.empty()) detail::RoutineScheduler::StopAll(this);
}

void Behaviour::OnTeardown() {
    detail::FrameLists::Remove(this);
    if (!m_routines.empty()) detail::RoutineScheduler::StopAll(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    GameObject* go = gameObject();
    if (!alive() || m_tearingDown || !go || !go->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + (go ? go->name() : std::string()) +
                        "' is inactive!");
        return {};
    }
    return detail::RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& routine) {
    // Only routines this behaviour hosts.
    for (uint32_t index : m_routines) {
        // Leaves the loop straight after Stop, so the iteration never continues over a list that
        // stopping may have changed.
        if (index == routine.m_index) {
            detail::RoutineScheduler::Stop(routine);
            return;
        }
    }
}

void Behaviour::StopAllCoroutines() { detail::RoutineScheduler::StopAll(this); }

}  // namespace engine
