/*
 * Plays clips by name on one object and sends their events as time crosses them. The state list is
 * built from the component's clips on first use, Play enables one state and puts the component in
 * a shared player list, and a hook in the animation phase ticks that list. Tick moves a state's
 * time, settles it if it ended and only then calls out, because a handler may play, stop or
 * destroy the component. TickAll drops players with nothing enabled left, so Play has to enlist
 * them again.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

std::vector<Ref<Animation>>& Players() {
    static std::vector<Ref<Animation>> players;
    return players;
}

// The static initialiser runs once per process, so the hook and the reset handler are registered a
// single time however often Play calls this.
void EnsureClock() {
    static const bool wired = [] {
        Engine::AddHook(EnginePhase::Animation, [] { Animation::TickAll(Time::deltaTime()); }, 1, HookLifetime::Permanent);
        Engine::AddResetHandler([] { Players().clear(); });
        return true;
    }();
    (void)wired;
}

}  // namespace

// Built lazily and once. A default clip set afterwards is not in the list, which is why Play()
// without a name can still add it.
std::vector<AnimationState>& Animation::States() const {
    if (!m_statesBuilt) {
        m_statesBuilt = true;
        for (const Ref<AnimationClip>& c : m_clips) {
            if (!c) continue;
            AnimationState s;
            s.name = c->name();
            s.clip = c;
            m_states.push_back(std::move(s));
        }
        if (m_clip && std::none_of(m_states.begin(), m_states.end(), [this](const AnimationState& s) { return s.clip == m_clip; })) {
            AnimationState s;
            s.name = m_clip->name();
            s.clip = m_clip;
            m_states.push_back(std::move(s));
        }
    }
    return m_states;
}

AnimationState* Animation::Find(const std::string& name) {
    for (AnimationState& s : States())
        if (s.name == name) return &s;
    return nullptr;
}

// A name already taken keeps its state, with its time, speed and enabled flag, and only gets the
// new clip. A new name may grow the vector, so AnimationState pointers handed out earlier can
// become invalid.
void Animation::AddClip(AnimationClip* clip, const std::string& name) {
    if (!clip) {
        Debug::LogError("Animation.AddClip: the clip is null.");
        return;
    }
    if (AnimationState* s = Find(name)) {
        s->clip = clip;
        return;
    }
    AnimationState s;
    s.name = name;
    s.clip = clip;
    States().push_back(std::move(s));
}

AnimationState* Animation::GetState(const std::string& name) {
    AnimationState* s = Find(name);
    if (!s) Debug::LogError("The animation state " + name + " could not be played because it couldn't be found!");
    return s;
}

AnimationState* Animation::operator[](const std::string& name) { return GetState(name); }

bool Animation::Play() {
    if (!m_clip) {
        Debug::LogWarning("Animation.Play: " + name() + " has no default clip.");
        return false;
    }
    for (AnimationState& s : States())
        if (s.clip == m_clip) return Play(s.name);
    AddClip(m_clip.get(), m_clip->name());
    return Play(m_clip->name());
}

bool Animation::Play(const std::string& stateName) {
    AnimationState* target = GetState(stateName);
    if (!target) return false;
    for (AnimationState& s : States()) {
        if (&s != target && s.enabled) {
            s.enabled = false;
            s.time = 0.0f;
        }
    }
    // Time is left as it is: a state reset by Stop starts from 0, one still playing goes on from
    // where it was but counts as fresh again.
    target->enabled = true;
    target->fresh = true;
    EnsureClock();
    Ref<Animation> self(this);
    if (std::find(Players().begin(), Players().end(), self) == Players().end()) Players().push_back(self);
    return true;
}

void Animation::Stop() {
    for (AnimationState& s : States()) {
        s.enabled = false;
        s.time = 0.0f;
    }
}

void Animation::Stop(const std::string& stateName) {
    if (AnimationState* s = Find(stateName)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(States().begin(), States().end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& stateName) const {
    for (const AnimationState& s : States())
        if (s.name == stateName) return s.enabled;
    return false;
}

void Animation::Awake() { States(); }

void Animation::Start() {
    if (playAutomatically && m_clip) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::Tick(float dt) {
    // Indexed, with States() read again each round, because a handler may add a clip and move the
    // vector.
    for (size_t i = 0; i < States().size(); ++i) {
        AnimationState& s = States()[i];
        if (!s.enabled || !s.clip) continue;
        const float length = s.clip->length;
        const bool loop = s.clip->loop && length > 0.0f;
        const float from = s.time;
        float to = from + dt * s.speed;
        bool ended = false;
        if (!loop) {
            if (s.speed >= 0.0f && to >= length) {
                to = length;
                ended = true;
            } else if (s.speed < 0.0f && to <= 0.0f) {
                to = 0.0f;
                ended = true;
            }
        }
        // With length 2, from 1.5 and a step of 1, to is 2.5 and the stored time 0.5. An event at
        // 0.3 is tested at 2.3 as well and so is sent.
        s.time = loop ? to - length * std::floor(to / length) : to;
        // Events passed on the way: (from, to] forwards, [to, from) backwards; a fresh start
        // forwards also sends those at its first moment. A loop may pass the end once.
        const bool forward = s.speed >= 0.0f;
        const bool fresh = s.fresh;
        s.fresh = false;
        std::vector<AnimationEvent> due;
        for (const AnimationEvent& e : s.clip->events) {
            const int cycles = loop ? 2 : 1;
            for (int k = 0; k < cycles; ++k) {
                const float t = e.time + static_cast<float>(k) * length;
                bool passed = forward ? (t > from || (fresh && t == from)) && t <= to : t < from && t >= to;
                if (passed) {
                    due.push_back(e);
                    break;
                }
            }
        }
        std::stable_sort(due.begin(), due.end(), [&](const AnimationEvent& a, const AnimationEvent& b) {
            return s.speed >= 0.0f ? a.time < b.time : a.time > b.time;
        });
        const std::string stateName = s.name;
        // Done before the events go out: a handler that plays this state again would otherwise
        // have its start undone, and s may dangle after the first call.
        if (ended) {
            s.enabled = false;
            s.time = 0.0f;
        }
        const Ref<GameObject> target(gameObject());
        const Ref<Animation> self(this);
        for (const AnimationEvent& e : due) {
            if (GameObject* go = target.get()) go->SendMessage(e.functionName, e.Argument(), SendMessageOptions::DontRequireReceiver);
            if (!self || !isActiveAndEnabled()) return;
        }
    }
}

void Animation::TickAll(float dt) {
    // A copy, as handlers may call Play and grow the shared list during the walk.
    std::vector<Ref<Animation>> now = Players();
    for (Ref<Animation>& ref : now) {
        Animation* a = ref.get();
        if (a && a->isActiveAndEnabled()) a->Tick(dt);
    }
    std::erase_if(Players(), [](const Ref<Animation>& r) { return !r || !r->isPlaying(); });
}

}  // namespace engine
