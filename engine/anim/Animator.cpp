#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A huge frame on a short looping clip would otherwise send its events thousands of times.
constexpr int kMaxLoopsPerFrame = 64;

std::vector<Ref<Animator>>& Enabled() {
    static std::vector<Ref<Animator>> animators;
    return animators;
}

void EnsureClock() {
    static const bool wired = [] {
        Engine::AddHook(EnginePhase::Animation, [] { Animator::TickAll(Time::deltaTime()); }, 0,
                        HookLifetime::Permanent);
        Engine::AddResetHandler([] { Enabled().clear(); });
        return true;
    }();
    (void)wired;
}

}  // namespace

void Animator::set_runtimeAnimatorController(AnimatorController* controller) {
    if (controller == m_controller.get()) return;
    m_controller = controller;
    m_playing = false;
    m_stateName.clear();
    m_clip = nullptr;
    m_time = 0.0f;
    ++m_generation;
}

bool Animator::HasState(std::string_view stateName) const {
    return m_controller && m_controller->FindState(stateName) != nullptr;
}

void Animator::Play(std::string_view stateName) {
    const AnimatorState* state = m_controller ? m_controller->FindState(stateName) : nullptr;
    if (!state) {
        Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found on '" + name() +
                          "'.");
        return;
    }
    m_playing = true;
    m_stateName = state->name;
    m_clip = state->motion;
    m_stateSpeed = state->speed;
    m_time = 0.0f;
    m_fresh = true;
    ++m_generation;
    if (isActiveAndEnabled()) Track();
}

float Animator::normalizedTime() const {
    AnimationClip* clip = m_clip.get();
    return clip && clip->length > 0.0f ? m_time / clip->length : 0.0f;
}

void Animator::OnEnable() {
    if (m_playing) Track();
}

void Animator::Track() {
    EnsureClock();
    if (m_tracked) return;
    m_tracked = true;
    Enabled().push_back(this);
}


bool Animator::FireEvents(float from, float to, bool fromIncluded) {
    AnimationClip* clip = m_clip.get();
    if (!clip) return true;
    std::vector<const AnimationEvent*> due;
    for (const AnimationEvent& e : clip->events) {
        if ((e.time > from || (fromIncluded && e.time == from)) && e.time <= to) due.push_back(&e);
    }
    std::stable_sort(due.begin(), due.end(), [](const AnimationEvent* a, const AnimationEvent* b) { return a->time < b->time; });
    // Copies: a handler may change the clip's event list.
    std::vector<AnimationEvent> calls;
    calls.reserve(due.size());
    for (const AnimationEvent* e : due) calls.push_back(*e);
    const uint32_t generation = m_generation;
    const Ref<Animator> self(this);
    const Ref<GameObject> target(gameObject());
    for (const AnimationEvent& e : calls) {
        if (GameObject* go = target.get()) go->SendMessage(e.functionName, e.Argument());
        // A handler may have restarted, disabled or destroyed this animator.
        Animator* me = self.get();
        if (!me || !me->alive() || me->m_generation != generation || !me->isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::Tick(float deltaTime) {
    const float step = deltaTime * m_speed * m_stateSpeed;
    const bool fresh = m_fresh;
    // Nothing moves backwards or stands still here; a first frame still sends the events at 0.
    if (step <= 0.0f && !fresh) return;
    m_fresh = false;
    const float from = m_time;
    const float advance = std::max(step, 0.0f);
    AnimationClip* clip = m_clip.get();
    if (!clip) {
        m_time = from + advance;
        return;
    }
    const float length = clip->length;
    if (!clip->loop || length <= 0.0f) {
        const float to = std::min(from + advance, std::max(length, 0.0f));
        m_time = to;
        FireEvents(from, to, fresh);
        return;
    }
    const float to = from + advance;
    m_time = to;
    const auto first = static_cast<int64_t>(std::floor(from / length));
    const auto last = static_cast<int64_t>(std::floor(to / length));
    for (int64_t k = std::max(first, last - kMaxLoopsPerFrame); k <= last; ++k) {
        const float base = static_cast<float>(k) * length;
        const float a = std::max(from - base, 0.0f);
        const float b = std::min(to - base, length);
        const bool included = fresh || k > first;
        if (!FireEvents(a, b, included)) return;
    }
}

void Animator::TickAll(float deltaTime) {
    std::vector<Ref<Animator>>& list = Enabled();
    // Animators enabled by event handlers join from the next frame.
    std::vector<Ref<Animator>> now = list;
    for (Ref<Animator>& ref : now) {
        Animator* a = ref.get();
        if (!a || !a->m_playing || !a->isActiveAndEnabled()) continue;
        a->Tick(deltaTime);
    }
    std::erase_if(list, [](Ref<Animator>& ref) {
        Animator* a = ref.get();
        if (!a) return true;
        if (a->m_playing && a->isActiveAndEnabled()) return false;
        a->m_tracked = false;
        return true;
    });
}

}  // namespace engine
