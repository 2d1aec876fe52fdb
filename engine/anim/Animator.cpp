/*
 * Runs a layered state machine over a controller and writes the mixed curves to transforms. Bind
 * copies the controller's layers and parameters and turns names into indices and hashes; enabled
 * animators are then ticked from a shared list in the animation phase. For each layer, StepLayer
 * advances time, sends events, takes transitions and calls state behaviours, and ApplyCurves mixes
 * the layers once they have stepped. Events and behaviours can re-enter the class or destroy the
 * animator, so a generation counter and Ref checks tell running steps to stop. Blend weights and
 * state lengths are cached until m_cacheVersion moves.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// A huge frame on a short looping clip would otherwise send its events thousands of times.
constexpr int kMaxLoopsPerFrame = 64;

// The animators that get ticked, in the order they were tracked. Track adds to the list; TickAll's
// sweep and the reset handler take out of it.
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

// The table of the reflected CRC-32 with polynomial 0xEDB88320, filled on first use: entry n is
// the byte n taken through eight shift steps.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// "localPosition.x" and the like: group and component, or false.
bool ParseProperty(std::string_view p, int& group, int& component) {
    // Group 3 is the active flag and uses component 0. Groups 0, 1 and 2 are position, Euler
    // angles and scale; BindingOf and ApplyCurves rely on the same numbers.
    if (p == "m_IsActive") {
        group = 3;
        component = 0;
        return true;
    }
    const size_t dot = p.rfind('.');
    // Exactly one character must follow the last dot: "localScale.y" passes and ends as group 2,
    // component 1, while "localScale.xy" is refused.
    if (dot == std::string_view::npos || dot + 2 != p.size()) return false;
    const char axis = p[dot + 1];
    if (axis < 'x' || axis > 'z') return false;
    component = axis - 'x';
    const std::string_view base = p.substr(0, dot);
    if (base == "localPosition" || base == "m_LocalPosition") group = 0;
    else if (base == "localEulerAngles" || base == "localEulerAnglesRaw") group = 1;
    else if (base == "localScale" || base == "m_LocalScale") group = 2;
    else return false;
    return true;
}

const char* KindName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "Float";
        case AnimatorControllerParameterType::Int: return "Int";
        case AnimatorControllerParameterType::Bool: return "Bool";
        case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    return "?";
}

}  // namespace

// ---- state info ----

bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

int Animator::StringToHash(std::string_view name) {
    const std::array<uint32_t, 256>& t = CrcTable();
    // Standard CRC-32 with start and end inverted: "123456789" gives 0xCBF43926, which as an int
    // is -873187034. The hashes stored by Bind and those passed in by callers match only because
    // both are made this way.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : name) c = t[(c ^ ch) & 0xFFu] ^ (c >> 8);
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// ---- binding ----

void Animator::set_runtimeAnimatorController(AnimatorController* controller) {
    if (controller == m_controller.get()) return;
    // Running states are left while the old controller and layers are still in place, since Exit
    // reads its info from them.
    for (size_t l = 0; l < m_runs.size(); ++l) {
        Exit(static_cast<int>(l), m_runs[l].next);
        Exit(static_cast<int>(l), m_runs[l].current);
    }
    m_controller = controller;
    m_bound = false;
    m_started = false;
    m_layers.clear();
    m_runs.clear();
    m_params.clear();
    // Lets a step that is still on the call stack see that its states are gone.
    ++m_generation;
    if (isActiveAndEnabled()) OnEnable();
}

void Animator::EnsureBound() {
    // Code may add states to a controller of `states` only after the animator bound it.
    const AnimatorController* src = m_controller ? m_controller->Source() : nullptr;
    if (m_bound && src && src->layers.empty() && (m_layers.empty() || m_layers.front().states.size() != src->states.size()))
        m_bound = false;
    if (!m_bound) Bind();
    // An override controller can change clips without touching the states, which its version
    // shows. Bindings and cached lengths are then dropped, while layers, playback and parameter
    // values stay.
    if (!m_hasOverride) return;
    const auto* over = dynamic_cast<const AnimatorOverrideController*>(m_controller.get());
    if (over && over->version() != m_overrideVersion) {
        m_overrideVersion = over->version();
        m_clipBindings.clear();
        ++m_cacheVersion;
    }
}

// Sets parameters back to their defaults and layer weights to their initial values, so values set
// earlier are lost. Slots are dropped too, so the rest pose is read afresh from the transforms
// when clips are bound next. Playback is carried over from m_runs unless the caller cleared it.
void Animator::Bind() {
    m_bound = true;
    ++m_cacheVersion;
    m_layers.clear();
    m_params.clear();
    m_slots.clear();
    m_clipBindings.clear();
    const AnimatorController* c = m_controller.get();
    const auto* boundOver = dynamic_cast<const AnimatorOverrideController*>(c);
    m_hasOverride = boundOver != nullptr;
    if (boundOver) m_overrideVersion = boundOver->version();
    const AnimatorController* src = c ? c->Source() : nullptr;
    if (src) {
        m_layers = src->Layers();
        for (const AnimatorControllerParameter& p : src->parameters) {
            Param& q = m_params.emplace_back();
            q.name = p.name;
            q.hash = StringToHash(p.name);
            q.type = p.type;
            q.f = p.defaultFloat;
            q.i = p.defaultInt;
            q.b = p.defaultBool;
        }
    }
    std::vector<LayerRun> runs(m_layers.size());
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const AnimatorControllerLayer& layer = m_layers[l];
        LayerRun& r = runs[l];
        r.weight = l == 0 ? 1.0f : layer.defaultWeight;
        // Keeps what played, by name, when the same controller binds again.
        if (l < m_runs.size()) {
            // Only the current state is carried over; a transition in progress is dropped, and a
            // state index past the end of the new list is cleared.
            r.current = m_runs[l].current;
            if (r.current.state >= static_cast<int>(layer.states.size())) r.current = Playing{};
        }
        for (const AnimatorState& s : layer.states) {
            // Names are resolved once here, so a missing or non-Float parameter is reported at
            // binding and not in each frame; -1 stands for none. The index is an offset into
            // m_params, which has to be complete by now.
            auto paramIndex = [&](const std::string& n, const char* op) {
                if (n.empty()) return -1;
                const Param* q = FindParam(n, AnimatorControllerParameterType::Float, op);
                return q ? static_cast<int>(q - m_params.data()) : -1;
            };
            // Each of these lists gets one entry per state, so a state's index serves them all.
            r.blendParams.push_back(s.IsBlendTree() ? paramIndex(s.blendTree.blendParameter, "blend tree") : -1);
            r.speedParams.push_back(paramIndex(s.speedParameter, "speed"));
            r.caches.emplace_back();
            r.fullHashes.push_back(StringToHash(layer.name + "." + s.name));
            r.shortHashes.push_back(StringToHash(s.name));
            r.tagHashes.push_back(StringToHash(s.tag));
            for (const AnimatorStateTransition& t : s.transitions) {
                // Only reported: TakeTransition passes over a transition whose destination is not
                // found.
                if (layer.FindState(t.destinationState) < 0) {
                    Debug::LogError("Animator '" + name() + "': state '" + s.name + "' has a transition to '" +
                                    t.destinationState + "', which layer '" + layer.name + "' does not have.");
                }
            }
        }
    }
    m_runs = std::move(runs);
}

// The returned reference lives in a vector that the next call may grow, so it must be used before
// another clip is bound. An entry is found by clip and curve count, so adding or removing a curve
// makes a new one. Targets stand in the order of clip->curves, one for each curve.
const Animator::ClipBinding& Animator::BindingOf(const AnimationClip* clip) {
    for (const ClipBinding& b : m_clipBindings) {
        if (b.clip == clip && b.curveCount == clip->curves.size()) return b;
    }
    std::erase_if(m_clipBindings, [clip](const ClipBinding& b) { return b.clip == clip; });
    ClipBinding& b = m_clipBindings.emplace_back();
    b.clip = clip;
    b.curveCount = clip->curves.size();
    Transform* root = transform();
    for (const AnimationCurveBinding& curve : clip->curves) {
        CurveTarget target;
        int group = 0;
        Transform* t = curve.path.empty() ? root : (root ? root->Find(curve.path) : nullptr);
        if (t && ParseProperty(curve.propertyName, group, target.component)) {
            // Curves of different clips that drive the same property group of one transform share
            // a slot, so their weighted values meet in the same sums.
            for (size_t i = 0; i < m_slots.size(); ++i) {
                if (m_slots[i].target.get() == t && m_slots[i].group == group) target.slot = static_cast<int>(i);
            }
            if (target.slot < 0) {
                Slot& s = m_slots.emplace_back();
                s.target = t;
                s.group = group;
                // The rest pose is what the transform holds at the moment of its first binding; it
                // fills in for whatever the clips do not cover. For the active flag it is 1 or 0
                // in the first component.
                Vector3 rest = group == 0 ? t->localPosition()
                               : group == 1 ? t->localEulerAngles()
                               : group == 2 ? t->localScale()
                                            : Vector3(t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0);
                s.rest[0] = rest.x;
                s.rest[1] = rest.y;
                s.rest[2] = rest.z;
                target.slot = static_cast<int>(m_slots.size() - 1);
            }
        }
        // Pushed even when nothing was found, to keep the indices aligned; the negative slot makes
        // AddLayerPose skip the curve.
        b.targets.push_back(target);
    }
    return b;
}

// Clearing m_runs keeps Bind from carrying playback over, so the default states start anew. The
// exits come first, while the states can still be looked up. A disabled animator gets its default
// states at the next OnEnable.
void Animator::Rebind() {
    for (size_t l = 0; l < m_runs.size(); ++l) {
        Exit(static_cast<int>(l), m_runs[l].next);
        Exit(static_cast<int>(l), m_runs[l].current);
    }
    m_runs.clear();
    m_bound = false;
    m_started = false;
    ++m_generation;
    Bind();
    if (isActiveAndEnabled()) OnEnable();
}

void Animator::OnEnable() {
    EnsureBound();
    // m_started holds across disabling, so an animator enabled again goes on from where it was. A
    // controller without layers of its own starts nothing here and waits for a call such as Play.
    if (!m_started && m_controller) {
        m_started = true;
        const AnimatorController* src = m_controller->Source();
        if (src && !src->layers.empty()) {
            for (size_t l = 0; l < m_layers.size(); ++l) {
                const AnimatorControllerLayer& layer = m_layers[l];
                // Playback begun before the first enable, or kept by Bind, is not replaced by the
                // default state.
                if (m_runs[l].current.state >= 0 || layer.states.empty()) continue;
                int s = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
                if (s < 0) {
                    Debug::LogError("Animator '" + name() + "': layer '" + layer.name + "' has no default state '" +
                                    layer.defaultState + "'.");
                    continue;
                }
                StartState(static_cast<int>(l), s, kNoTime);
            }
        }
    }
    // isPlaying looks at layer 0 alone, so an animator whose first layer has no state is not
    // tracked from here.
    if (isPlaying()) Track();
}

// m_tracked keeps the list free of duplicates. It stays set until TickAll's sweep removes the
// animator, so disabling and enabling within a frame adds no second entry.
void Animator::Track() {
    EnsureClock();
    if (m_tracked) return;
    m_tracked = true;
    Enabled().push_back(this);
}

// ManualUpdate sets m_manual so that a disabled animator can step too; the checks made after
// events and behaviours ask this function whether to go on.
bool Animator::Running() const { return alive() && (m_manual || isActiveAndEnabled()); }

// ---- states ----


AnimationClip* Animator::ClipOf(const AnimationClip* clip) const {
    AnimationClip* c = const_cast<AnimationClip*>(clip);
    return m_controller ? m_controller->Resolve(c) : c;
}

const Animator::Param* Animator::StateParam(const AnimatorState& s, bool blend) const {
    for (size_t l = 0; l < m_layers.size() && l < m_runs.size(); ++l) {
        const std::vector<AnimatorState>& states = m_layers[l].states;
        // A state is recognised by its address: it must be an element of a bound layer, not a
        // copy, and its offset from data() is its index. An index of -1 from Bind then means no
        // parameter, without a new warning.
        if (states.empty() || &s < states.data() || &s >= states.data() + states.size()) continue;
        const size_t i = static_cast<size_t>(&s - states.data());
        const std::vector<int>& list = blend ? m_runs[l].blendParams : m_runs[l].speedParams;
        if (i >= list.size()) break;
        const int k = list[i];
        return k >= 0 && k < static_cast<int>(m_params.size()) ? &m_params[static_cast<size_t>(k)] : nullptr;
    }
    // A state that is not one of the bound layers' (none should reach here).
    const std::string& n = blend ? s.blendTree.blendParameter : s.speedParameter;
    return FindParam(n, AnimatorControllerParameterType::Float, blend ? "blend tree" : "speed");
}

const Animator::LayerRun::StateCache* Animator::CacheOf(const AnimatorState& s) const {
    for (size_t l = 0; l < m_layers.size() && l < m_runs.size(); ++l) {
        const std::vector<AnimatorState>& states = m_layers[l].states;
        if (states.empty() || &s < states.data() || &s >= states.data() + states.size()) continue;
        return CacheAt(l, static_cast<size_t>(&s - states.data()));
    }
    return nullptr;
}

// Works out weights and length when the entry's version is behind, and otherwise returns them as
// stored. The version moves on binding, on a changed Float parameter and on a new override
// version, so a clip length edited in place is not noticed until one of these. Weights come first,
// because a tree's length is built from them.
const Animator::LayerRun::StateCache* Animator::CacheAt(size_t l, size_t i) const {
    if (l >= m_layers.size() || l >= m_runs.size() || i >= m_layers[l].states.size()) return nullptr;
    {
        const AnimatorState& s = m_layers[l].states[i];
        auto& caches = m_runs[l].caches;
        if (i >= caches.size()) return nullptr;
        LayerRun::StateCache& c = caches[i];
        if (c.version != m_cacheVersion) {
            ComputeWeights(s, c.weights);
            float len = 0.0f;
            if (!s.IsBlendTree()) {
                const AnimationClip* clip = ClipOf(s.motion.get());
                len = clip ? clip->length : 0.0f;
            } else {
                for (size_t k = 0; k < s.blendTree.children.size(); ++k) {
                    const ChildMotion& m = s.blendTree.children[k];
                    const AnimationClip* clip = ClipOf(m.motion.get());
                    // A child counts with its weight and its own pace: clips of 1 and 2 seconds
                    // with weights 0.25 and 0.75 give 1.75, and a timeScale of 2 halves a child's
                    // share. A scale of 0 is taken as 1 to avoid a division by zero, and the sign
                    // is dropped.
                    const float scale = m.timeScale != 0.0f ? std::fabs(m.timeScale) : 1.0f;
                    if (clip) len += c.weights[k] * clip->length / scale;
                }
            }
            c.length = len;
            c.version = m_cacheVersion;
        }
        return &c;
    }
    return nullptr;
}

// The result is either the state's cache or the shared m_weights, so a later call can overwrite
// it; copy it before running handlers.
const std::vector<float>& Animator::WeightsOf(const AnimatorState& s) const {
    if (const LayerRun::StateCache* c = CacheOf(s)) return c->weights;
    ComputeWeights(s, m_weights);
    return m_weights;
}

void Animator::Weights(const AnimatorState& s) const {
    if (const LayerRun::StateCache* c = CacheOf(s)) {
        m_weights = c->weights;
        return;
    }
    ComputeWeights(s, m_weights);
}

// A one-dimensional blend: children must be in rising threshold order, and at most two neighbours
// get weight, adding up to 1. With thresholds 0, 1 and 3 and a value of 2, t is 0.5 and the
// weights are 0, 0.5 and 0.5. Below the first or above the last threshold that child plays alone;
// a missing parameter counts as 0.
void Animator::ComputeWeights(const AnimatorState& s, std::vector<float>& out) const {
    const std::vector<ChildMotion>& ch = s.blendTree.children;
    out.assign(std::max<size_t>(ch.size(), 1), 0.0f);
    if (ch.empty()) {
        out[0] = 1.0f;
        return;
    }
    const Param* p = StateParam(s, true);
    const float v = p ? p->f : 0.0f;
    if (ch.size() == 1 || v <= ch.front().threshold) {
        out.front() = 1.0f;
        return;
    }
    if (v >= ch.back().threshold) {
        out.back() = 1.0f;
        return;
    }
    for (size_t i = 0; i + 1 < ch.size(); ++i) {
        const float a = ch[i].threshold, b = ch[i + 1].threshold;
        if (v >= a && v <= b) {
            const float t = b > a ? (v - a) / (b - a) : 0.0f;
            out[i] = 1.0f - t;
            out[i + 1] = t;
            return;
        }
    }
}

// Seconds. A tree's length shifts with its blend parameter, so the same playback time can mean
// another normalised time after a SetFloat. The code below the cache lookup is the same sum for a
// state without a cache entry.
float Animator::LengthOf(const AnimatorState& s) const {
    if (const LayerRun::StateCache* c = CacheOf(s)) return c->length;
    if (!s.IsBlendTree()) {
        const AnimationClip* c = ClipOf(s.motion.get());
        return c ? c->length : 0.0f;
    }
    Weights(s);
    float len = 0.0f;
    for (size_t i = 0; i < s.blendTree.children.size(); ++i) {
        const ChildMotion& m = s.blendTree.children[i];
        const AnimationClip* c = ClipOf(m.motion.get());
        const float scale = m.timeScale != 0.0f ? std::fabs(m.timeScale) : 1.0f;
        if (c) len += m_weights[i] * c->length / scale;
    }
    return len;
}

// The first child's clip decides for a whole tree, whatever the others say.
bool Animator::Loops(const AnimatorState& s) const {
    const AnimationClip* c = ClipOf(s.IsBlendTree() ? s.blendTree.children.front().motion.get() : s.motion.get());
    return c && c->loop;
}

// Leaves out m_speed, which Advance multiplies in. A speed parameter that could not be resolved
// counts as 1; one set to 0 holds the state.
float Animator::SpeedOf(const AnimatorState& s) const {
    float v = s.speed;
    if (!s.speedParameter.empty()) {
        const Param* p = StateParam(s, false);
        v *= p ? p->f : 1.0f;
    }
    return v;
}

AnimatorStateInfo Animator::InfoOf(int layerIndex, const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s) return info;
    const LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    info.fullPathHash = r.fullHashes[static_cast<size_t>(p.state)];
    info.shortNameHash = r.shortHashes[static_cast<size_t>(p.state)];
    info.tagHash = r.tagHashes[static_cast<size_t>(p.state)];
    info.length = LengthOf(*s);
    info.loop = Loops(*s);
    info.speed = s->speed;
    // Gives back the parameter's part: speed 2 and a parameter of 1.5 make SpeedOf 3 and the
    // multiplier 1.5. A speed of 0 is divided by 1 instead, giving 0.
    info.speedMultiplier = SpeedOf(*s) / (s->speed != 0.0f ? s->speed : 1.0f);
    // Time is not wrapped for loops, so 5 seconds into a 2-second loop gives 2.5: two full loops
    // and a half.
    info.normalizedTime = info.length > 0.0f ? p.time / info.length : 0.0f;
    return info;
}

bool Animator::Locate(std::string_view stateName, int layer, int& outLayer, int& outState) const {
    // A negative layer searches all of them, and the lowest layer that has the state wins. The
    // "Layer." prefix is cut per layer, so "Base.Run" looks for "Run" in a layer named Base and
    // for the whole name in the others.
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        const AnimatorControllerLayer& lay = m_layers[l];
        std::string_view n = stateName;
        if (n.size() > lay.name.size() + 1 && n.substr(0, lay.name.size()) == lay.name && n[lay.name.size()] == '.')
            n = n.substr(lay.name.size() + 1);
        const int s = lay.FindState(n);
        if (s >= 0) {
            outLayer = static_cast<int>(l);
            outState = s;
            return true;
        }
    }
    Debug::LogWarning("Animator.Play: state '" + std::string(stateName) + "' could not be found on '" + name() + "'.");
    return false;
}

bool Animator::Locate(int hash, int layer, int& outLayer, int& outState) const {
    // Needs the hash lists made by Bind, so callers bind first. Full and short hashes are both
    // accepted; on several matches the lowest layer and its first state win.
    for (size_t l = 0; l < m_runs.size(); ++l) {
        if (layer >= 0 && static_cast<int>(l) != layer) continue;
        const LayerRun& r = m_runs[l];
        for (size_t s = 0; s < r.fullHashes.size(); ++s) {
            if (r.fullHashes[s] == hash || r.shortHashes[s] == hash) {
                outLayer = static_cast<int>(l);
                outState = static_cast<int>(s);
                return true;
            }
        }
    }
    Debug::LogWarning("Animator.Play: state with hash " + std::to_string(hash) + " could not be found on '" + name() +
                      "'.");
    return false;
}

bool Animator::HasState(std::string_view stateName) const {
    // Binds on demand from a const method: a question asked before the first enable would
    // otherwise find no layers.
    const_cast<Animator*>(this)->EnsureBound();
    for (const AnimatorControllerLayer& l : m_layers) {
        if (l.FindState(stateName) >= 0) return true;
    }
    return false;
}

bool Animator::HasState(int layerIndex, int stateHash) const {
    const_cast<Animator*>(this)->EnsureBound();
    // A negative layer does not mean any layer here, as it does in Locate; it gives false.
    if (layerIndex < 0 || layerIndex >= static_cast<int>(m_runs.size())) return false;
    const LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    return std::find(r.fullHashes.begin(), r.fullHashes.end(), stateHash) != r.fullHashes.end() ||
           std::find(r.shortHashes.begin(), r.shortHashes.end(), stateHash) != r.shortHashes.end();
}

// Cuts straight to a state: a running transition is dropped and both old states are exited, the
// incoming one first. OnStateEnter is not called here; StepLayer does that on its next pass or,
// when a transition led here, later in the same step.
void Animator::StartState(int layerIndex, int state, float normalizedTime) {
    LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    if (r.next.state >= 0) Exit(layerIndex, r.next);
    Exit(layerIndex, r.current);
    r.next = Playing{};
    r.current = Playing{};
    r.current.state = state;
    const AnimatorState* s = StateOf(layerIndex, r.current);
    // kNoTime and negative values start at 0; 0.5 in a state of 2 seconds starts at 1.
    if (normalizedTime != kNoTime && s) r.current.time = std::max(normalizedTime, 0.0f) * LengthOf(*s);
    r.current.fresh = true;
    // A step or event loop further up the stack sees the new generation and stops, instead of
    // going on with the replaced state.
    ++m_generation;
    if (isActiveAndEnabled()) Track();
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    EnsureBound();
    int l = 0, s = 0;
    if (Locate(stateName, layer, l, s)) StartState(l, s, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    EnsureBound();
    int l = 0, s = 0;
    if (Locate(stateHash, layer, l, s)) StartState(l, s, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTime) {
    EnsureBound();
    int l = 0, s = 0;
    if (!Locate(stateName, layer, l, s)) return;
    // The fade is given in lengths of the current state: 0.25 of 2 seconds is 0.5. With nothing
    // playing the product is 0 and StartTransition jumps straight to the state.
    const AnimatorState* cur = StateOf(l, m_runs[static_cast<size_t>(l)].current);
    StartTransition(l, s, normalizedDuration * (cur ? LengthOf(*cur) : 0.0f), normalizedTime);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTime) {
    EnsureBound();
    int l = 0, s = 0;
    if (!Locate(stateHash, layer, l, s)) return;
    const AnimatorState* cur = StateOf(l, m_runs[static_cast<size_t>(l)].current);
    StartTransition(l, s, normalizedDuration * (cur ? LengthOf(*cur) : 0.0f), normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTime) {
    EnsureBound();
    int l = 0, s = 0;
    if (Locate(stateName, layer, l, s)) StartTransition(l, s, seconds, normalizedTime);
}

void Animator::StartTransition(int layerIndex, int state, float seconds, float normalizedTime) {
    LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    // Without a current state or a duration there is nothing to blend from, so this becomes a cut.
    if (r.current.state < 0 || seconds <= 0.0f) {
        StartState(layerIndex, state, normalizedTime);
        return;
    }
    if (r.next.state >= 0) {
        // A transition that is replaced ends where it was: its destination becomes current.
        Exit(layerIndex, r.current);
        // The copy takes the entered flag along, so the promoted state is not entered twice and
        // still gets its OnStateExit.
        r.current = r.next;
    }
    r.next = Playing{};
    r.next.state = state;
    const AnimatorState* s = StateOf(layerIndex, r.next);
    if (normalizedTime != kNoTime && s) r.next.time = std::max(normalizedTime, 0.0f) * LengthOf(*s);
    r.next.fresh = true;
    // Seconds of animator time: StepLayer adds deltaTime times m_speed to the elapsed part,
    // without the states' own speeds.
    r.transitionDuration = seconds;
    r.transitionElapsed = 0.0f;
    ++m_generation;
    if (isActiveAndEnabled()) Track();
}

// Leaves the generation alone, because StepLayer calls this itself and goes on to update the
// promoted state in the same step. The copy keeps time and entered, so that state neither restarts
// nor enters again.
void Animator::FinishTransition(int layerIndex) {
    LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    Exit(layerIndex, r.current);
    r.current = r.next;
    r.next = Playing{};
    r.transitionDuration = 0.0f;
    r.transitionElapsed = 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= static_cast<int>(m_runs.size())) return {};
    return InfoOf(layerIndex, m_runs[static_cast<size_t>(layerIndex)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= static_cast<int>(m_runs.size())) return {};
    return InfoOf(layerIndex, m_runs[static_cast<size_t>(layerIndex)].next);
}

bool Animator::IsInTransition(int layerIndex) const {
    return layerIndex >= 0 && layerIndex < static_cast<int>(m_runs.size()) &&
           m_runs[static_cast<size_t>(layerIndex)].next.state >= 0;
}

std::string Animator::GetLayerName(int layerIndex) const {
    return layerIndex >= 0 && layerIndex < static_cast<int>(m_layers.size()) ? m_layers[static_cast<size_t>(layerIndex)].name
                                                                              : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (m_layers[l].name == layerName) return static_cast<int>(l);
    }
    return -1;
}

float Animator::GetLayerWeight(int layerIndex) const {
    return layerIndex >= 0 && layerIndex < static_cast<int>(m_runs.size()) ? m_runs[static_cast<size_t>(layerIndex)].weight
                                                                            : 0.0f;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    // Layer 0 is refused, as ApplyCurves writes it at full weight in any case.
    if (layerIndex <= 0 || layerIndex >= static_cast<int>(m_runs.size())) return;
    m_runs[static_cast<size_t>(layerIndex)].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::isPlaying() const { return !m_runs.empty() && m_runs.front().current.state >= 0; }

const std::string& Animator::currentStateName() const {
    // Static, so that a reference can be returned when nothing plays. A name taken from a state
    // refers into m_layers and does not outlive the next binding.
    static const std::string none;
    const AnimatorState* s = m_runs.empty() ? nullptr : StateOf(0, m_runs.front().current);
    return s ? s->name : none;
}

AnimationClip* Animator::currentClip() const {
    const AnimatorState* s = m_runs.empty() ? nullptr : StateOf(0, m_runs.front().current);
    if (!s) return nullptr;
    // For a tree this is the first child's clip, whatever the weights are.
    return ClipOf(s->IsBlendTree() ? s->blendTree.children.front().motion.get() : s->motion.get());
}

float Animator::currentStateTime() const {
    if (m_runs.empty() || m_runs.front().current.state < 0) return 0.0f;
    return m_runs.front().current.time;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = m_runs.empty() ? nullptr : StateOf(0, m_runs.front().current);
    if (!s) return 0.0f;
    const float len = LengthOf(*s);
    return len > 0.0f ? m_runs.front().current.time / len : 0.0f;
}

// ---- parameters ----

Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type, const char* op) {
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(n, type, op));
}

const Animator::Param* Animator::FindParam(std::string_view n, AnimatorControllerParameterType type, const char* op) const {
    // Logs and returns null when the name is missing or the type differs, so the accessors need no
    // message of their own; op only serves that log.
    for (const Param& p : m_params) {
        if (p.name == n) {
            // A trigger reads and writes as a bool, as the scripts expect.
            if (p.type == type || (type == AnimatorControllerParameterType::Bool &&
                                   p.type == AnimatorControllerParameterType::Trigger))
                return &p;
            Debug::LogWarning("Animator '" + name() + "': parameter '" + p.name + "' is a " + KindName(p.type) +
                              ", not a " + KindName(type) + " (" + op + ").");
            return nullptr;
        }
    }
    Debug::LogWarning("Animator '" + name() + "': parameter '" + std::string(n) + "' does not exist (" + op + ").");
    return nullptr;
}

Animator::Param* Animator::FindParam(int hash, AnimatorControllerParameterType type, const char* op) {
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(hash, type, op));
}

const Animator::Param* Animator::FindParam(int hash, AnimatorControllerParameterType type, const char* op) const {
    for (const Param& p : m_params) {
        // The hash only finds the name; the lookup by name then checks the type, so both ways
        // share the trigger rule and the warnings.
        if (p.hash == hash) return FindParam(p.name, type, op);
    }
    Debug::LogWarning("Animator '" + name() + "': parameter with hash " + std::to_string(hash) + " does not exist (" +
                      op + ").");
    return nullptr;
}

// The setters bind first, because a later first Bind would overwrite the value with the default;
// the getters do not bind. SetFloat moves the cache version, as blend weights and lengths depend
// on Float parameters, but only on a real change, so setting the same value each frame costs no
// recomputing. SetBool and GetBool also accept a trigger, while SetTrigger and ResetTrigger accept
// nothing else. A trigger stays set until a transition uses it, a caller clears it or the animator
// binds again.
#define ZIRVEL_PARAM_OPS(Key)                                                                              \
    float Animator::GetFloat(Key k) const {                                                                \
        const Param* p = FindParam(k, AnimatorControllerParameterType::Float, "GetFloat");                 \
        return p ? p->f : 0.0f;                                                                            \
    }                                                                                                      \
    void Animator::SetFloat(Key k, float v) {                                                              \
        EnsureBound();                                                                                     \
        if (Param* p = FindParam(k, AnimatorControllerParameterType::Float, "SetFloat")) {                 \
            if (p->f != v) ++m_cacheVersion;                                                               \
            p->f = v;                                                                                      \
        }                                                                                                  \
    }                                                                                                      \
    int Animator::GetInteger(Key k) const {                                                                \
        const Param* p = FindParam(k, AnimatorControllerParameterType::Int, "GetInteger");                 \
        return p ? p->i : 0;                                                                               \
    }                                                                                                      \
    void Animator::SetInteger(Key k, int v) {                                                              \
        EnsureBound();                                                                                     \
        if (Param* p = FindParam(k, AnimatorControllerParameterType::Int, "SetInteger")) p->i = v;         \
    }                                                                                                      \
    bool Animator::GetBool(Key k) const {                                                                  \
        const Param* p = FindParam(k, AnimatorControllerParameterType::Bool, "GetBool");                   \
        return p && p->b;                                                                                  \
    }                                                                                                      \
    void Animator::SetBool(Key k, bool v) {                                                                \
        EnsureBound();                                                                                     \
        if (Param* p = FindParam(k, AnimatorControllerParameterType::Bool, "SetBool")) p->b = v;           \
    }                                                                                                      \
    void Animator::SetTrigger(Key k) {                                                                     \
        EnsureBound();                                                                                     \
        if (Param* p = FindParam(k, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;  \
    }                                                                                                      \
    void Animator::ResetTrigger(Key k) {                                                                   \
        EnsureBound();                                                                                     \
        if (Param* p = FindParam(k, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false; \
    }
ZIRVEL_PARAM_OPS(std::string_view)
ZIRVEL_PARAM_OPS(int)
#undef ZIRVEL_PARAM_OPS

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    // All conditions must hold, so an empty list does; one on an unknown parameter fails the
    // transition.
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = nullptr;
        for (const Param& q : m_params) {
            if (q.name == c.parameter) p = &q;
        }
        if (!p) return false;
        // The comparing modes work on floats, so ints above 16777216 may round; bools and triggers
        // count as 1 or 0. If and IfNot read the bool field alone.
        const float v = p->type == AnimatorControllerParameterType::Float ? p->f
                        : p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i)
                                                                          : (p->b ? 1.0f : 0.0f);
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!p->b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (p->b) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Clears only the triggers named by the transition being taken; others stay set for later
// transitions.
void Animator::ConsumeTriggers(const AnimatorStateTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        for (Param& q : m_params) {
            if (q.name == c.parameter && q.type == AnimatorControllerParameterType::Trigger) q.b = false;
        }
    }
}

// Any-state transitions are tried before the state's own, and in each list the first that fits is
// taken. True means that current or next was changed, so the caller has to look at both again.
bool Animator::TakeTransition(int layerIndex) {
    LayerRun& r = m_runs[static_cast<size_t>(layerIndex)];
    const AnimatorControllerLayer& layer = m_layers[static_cast<size_t>(layerIndex)];
    const AnimatorState* cur = StateOf(layerIndex, r.current);
    const LayerRun::StateCache* cache =
        cur ? CacheAt(static_cast<size_t>(layerIndex), static_cast<size_t>(r.current.state)) : nullptr;
    const float length = cache ? cache->length : (cur ? LengthOf(*cur) : 0.0f);
    const float norm = length > 0.0f ? r.current.time / length : 0.0f;
    auto tryList = [&](const std::vector<AnimatorStateTransition>& list, bool any) {
        for (const AnimatorStateTransition& t : list) {
            if (t.conditions.empty() && !t.hasExitTime) continue;  // never taken
            const int dest = layer.FindState(t.destinationState);
            if (dest < 0) continue;
            // Without this, an any-state transition whose conditions stay true would restart its
            // own destination again and again.
            if (any && dest == r.current.state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime) {
                // The exit time of the current loop; above 1, that many loops.
                const float exit = t.exitTime < 1.0f && norm >= 1.0f ? std::floor(norm) + t.exitTime : t.exitTime;
                if (norm < exit) continue;
            }
            if (!ConditionsHold(t)) continue;
            // Comes before the start, since a cut runs OnStateExit at once and a trigger set there
            // must survive.
            ConsumeTriggers(t);
            // A relative duration is in lengths of the state being left: 0.1 of 2 seconds is 0.2.
            // The offset is a normalised start time in the destination.
            const float seconds = t.hasFixedDuration ? t.duration : t.duration * length;
            StartTransition(layerIndex, dest, seconds, t.offset);
            return true;
        }
        return false;
    };
    if (tryList(layer.anyStateTransitions, true)) return true;
    return cur && tryList(cur->transitions, false);
}

// ---- behaviours ----

void Animator::Enter(int layerIndex, Playing& p) {
    // The entered flag is set before the calls and pairs Enter with Exit: a state replaced before
    // it was entered gets neither call.
    if (p.entered || p.state < 0) return;
    p.entered = true;
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s || s->behaviours.empty()) return;
    const AnimatorStateInfo info = InfoOf(layerIndex, p);
    // A copy, since a behaviour may set another controller or bind again and so free the layer's
    // list during the walk.
    const std::vector<Ref<StateMachineBehaviour>> list = s->behaviours;
    for (const Ref<StateMachineBehaviour>& b : list) {
        if (b) b->OnStateEnter(*this, info, layerIndex);
    }
}

void Animator::Exit(int layerIndex, Playing& p) {
    if (!p.entered || p.state < 0) return;
    p.entered = false;
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s || s->behaviours.empty()) return;
    const AnimatorStateInfo info = InfoOf(layerIndex, p);
    const std::vector<Ref<StateMachineBehaviour>> list = s->behaviours;
    for (const Ref<StateMachineBehaviour>& b : list) {
        if (b) b->OnStateExit(*this, info, layerIndex);
    }
}

void Animator::UpdateBehaviours(int layerIndex, Playing& p) {
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s || s->behaviours.empty()) return;
    const AnimatorStateInfo info = InfoOf(layerIndex, p);
    const std::vector<Ref<StateMachineBehaviour>> list = s->behaviours;
    for (const Ref<StateMachineBehaviour>& b : list) {
        if (b) b->OnStateUpdate(*this, info, layerIndex);
    }
}

// ---- stepping ----

bool Animator::FireEvents(AnimationClip* clip, float from, float to, bool fromIncluded) {
    if (!clip || clip->events.empty()) return true;
    std::vector<AnimationEvent> calls;
    for (const AnimationEvent& e : clip->events) {
        // The window is open at from, so an event lying exactly where the last frame ended is not
        // sent twice; fromIncluded closes it for a first frame or a new loop.
        if ((e.time > from || (fromIncluded && e.time == from)) && e.time <= to) calls.push_back(e);
    }
    if (calls.empty()) return true;
    // Copies are sorted, so the clip's own list may change during the calls; events of equal time
    // keep their list order.
    std::stable_sort(calls.begin(), calls.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    const uint32_t generation = m_generation;
    const Ref<Animator> self(this);
    const Ref<GameObject> target(gameObject());
    for (const AnimationEvent& e : calls) {
        if (GameObject* go = target.get()) go->SendMessage(e.functionName, e.Argument());
        // A handler may have restarted, disabled or destroyed this animator.
        Animator* me = self.get();
        // Null is tested first, since the other two read the object. False tells the callers up to
        // StepLayer to stop without touching the animator further.
        if (!me || me->m_generation != generation || !me->Running()) return false;
    }
    return true;
}

// The events of one clip between two of its playback times (seconds, unwrapped).
bool Animator::FireSpan(AnimationClip* clip, float from, float to, bool fresh) {
    if (!clip || clip->events.empty()) return true;
    const float length = clip->length;
    if (!clip->loop || length <= 0.0f) {
        // Once the clip has ended, both bounds sit on the end and the window is empty, so the last
        // events are not repeated.
        const float end = std::max(length, 0.0f);
        return FireEvents(clip, std::min(from, end), std::min(to, end), fresh);
    }
    // One window per loop touched: with length 1, from 0.75 to 2.25 gives 0.75..1, 0..1 and
    // 0..0.25. Windows after the first include their start, so an event at 0 is sent for a new
    // loop. A step that stops exactly on 1 sends it then, and the next step, starting at 1, does
    // not.
    const auto first = static_cast<int64_t>(std::floor(from / length));
    const auto last = static_cast<int64_t>(std::floor(to / length));
    for (int64_t k = std::max(first, last - kMaxLoopsPerFrame); k <= last; ++k) {
        const float base = static_cast<float>(k) * length;
        const float a = std::max(from - base, 0.0f);
        const float b = std::min(to - base, length);
        if (!FireEvents(clip, a, b, fresh || k > first)) return false;
    }
    return true;
}

bool Animator::Advance(int layerIndex, Playing& p, float deltaTime, bool sendEvents) {
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s) return true;
    const float step = deltaTime * m_speed * SpeedOf(*s);
    const bool fresh = p.fresh;
    // Nothing moves backwards or stands still here; a first frame still sends the events at 0.
    if (step <= 0.0f && !fresh) return true;
    p.fresh = false;
    const float advance = std::max(step, 0.0f);
    p.elapsed += advance;
    const float from = p.time;
    const LayerRun::StateCache* cache = CacheAt(static_cast<size_t>(layerIndex), static_cast<size_t>(p.state));
    const float length = cache ? cache->length : LengthOf(*s);
    // No length means no events and no end: only the seconds run on.
    if (length <= 0.0f) {
        p.time = from + advance;
        return true;
    }
    const bool loops = Loops(*s);
    // A looping time keeps growing, and FireSpan counts the loops from it. Other states stop at
    // the length, so their normalised time stays at 1.
    const float to = loops ? from + advance : std::min(from + advance, length);
    p.time = to;
    if (!sendEvents) return true;
    if (!s->IsBlendTree()) return FireSpan(ClipOf(s->motion.get()), from, to, fresh);
    // Each clip of the blend that has weight plays at the tree's normalised time.
    bool anyEvents = false;
    for (const ChildMotion& m : s->blendTree.children) {
        const AnimationClip* c = ClipOf(m.motion.get());
        anyEvents |= c && !c->events.empty();
    }
    if (!anyEvents) return true;
    Weights(*s);
    // Copies, because a handler may overwrite m_weights or bind again and free the children.
    const std::vector<float> weights = m_weights;
    const std::vector<ChildMotion> children = s->blendTree.children;
    for (size_t i = 0; i < children.size(); ++i) {
        AnimationClip* c = ClipOf(children[i].motion.get());
        if (!c || weights[i] <= 0.0f) continue;
        // Tree time is rescaled to each clip: in a tree of 2 seconds, 1.0 becomes 0.5 in a clip of
        // 1 second.
        if (!FireSpan(c, from / length * c->length, to / length * c->length, fresh)) return false;
    }
    return true;
}

// The order of a step is enter, advance with events, finish or take a transition, update
// behaviours. The calls may run user code, so m_runs is indexed anew afterwards, and the step ends
// when the animator is gone, no longer runs or, after an advance, has another generation.
void Animator::StepLayer(int l, float deltaTime) {
    const uint32_t generation = m_generation;
    const Ref<Animator> self(this);
    auto gone = [&] { return !self.get() || !Running(); };
    {
        LayerRun& r = m_runs[static_cast<size_t>(l)];
        Enter(l, r.current);
        if (gone()) return;
        Enter(l, r.next);
        if (gone()) return;
    }
    LayerRun& r = m_runs[static_cast<size_t>(l)];
    if (!Advance(l, r.current, deltaTime, true) || gone() || generation != m_generation) return;
    LayerRun& r2 = m_runs[static_cast<size_t>(l)];
    // While a transition runs no other is looked for; a call such as CrossFade can still replace
    // it.
    if (r2.next.state >= 0) {
        if (!Advance(l, r2.next, deltaTime, true) || gone() || generation != m_generation) return;
        LayerRun& r3 = m_runs[static_cast<size_t>(l)];
        r3.transitionElapsed += std::max(deltaTime * m_speed, 0.0f);
        if (r3.transitionElapsed >= r3.transitionDuration) FinishTransition(l);
    } else if (TakeTransition(l)) {
        // A taken transition without a duration is already current, one with a duration waits in
        // next. Entering it now, not in the next step, puts its OnStateEnter before its first
        // OnStateUpdate below.
        LayerRun& r4 = m_runs[static_cast<size_t>(l)];
        if (r4.next.state >= 0) Enter(l, r4.next);
        else Enter(l, r4.current);
    }
    if (gone()) return;
    LayerRun& r5 = m_runs[static_cast<size_t>(l)];
    UpdateBehaviours(l, r5.current);
    if (gone()) return;
    if (r5.next.state >= 0) UpdateBehaviours(l, m_runs[static_cast<size_t>(l)].next);
}

void Animator::Tick(float deltaTime) {
    EnsureBound();
    const Ref<Animator> self(this);
    // The size is read again each round, as a handler may set a controller with fewer layers.
    for (size_t l = 0; l < m_runs.size(); ++l) {
        if (m_runs[l].current.state < 0) continue;
        StepLayer(static_cast<int>(l), deltaTime);
        if (!self.get() || !Running()) return;
    }
    ApplyCurves();
}

void Animator::ManualUpdate(float deltaTime) {
    if (!gameObject()) return;
    const Ref<Animator> self(this);
    const bool manual = !isActiveAndEnabled();
    // Keeps Running true for a disabled animator, whose step would otherwise be cut off after its
    // first layer.
    m_manual = manual;
    Tick(deltaTime);
    // A handler may have destroyed the animator during Tick, so the member is touched only while
    // self still resolves.
    if (self.get()) m_manual = false;
}

void Animator::AddLayerPose(int layerIndex, const Playing& p, float weight) {
    const AnimatorState* s = StateOf(layerIndex, p);
    if (!s || weight <= 0.0f) return;
    const LayerRun::StateCache* cache = CacheAt(static_cast<size_t>(layerIndex), static_cast<size_t>(p.state));
    const float length = cache ? cache->length : LengthOf(*s);
    const float norm = length > 0.0f ? p.time / length : 0.0f;
    // The sums are reached through plain pointers: a curve's evaluation cannot move them.
    float* const sum = m_layerSum.data();
    float* const sumWeight = m_layerWeight.data();
    const size_t sums = m_layerSum.size();
    auto add = [&](const AnimationClip* clip, float w) {
        if (!clip || clip->curves.empty() || w <= 0.0f) return;
        // The clips of a tree play in step by normalised time, each over its own length. A looping
        // clip wraps here, as norm may be above 1.
        float t = norm * clip->length;
        if (clip->loop && clip->length > 0.0f) t = std::fmod(t, clip->length);
        const ClipBinding& b = BindingOf(clip);
        const CurveTarget* targets = b.targets.data();
        const AnimationCurveBinding* curves = clip->curves.data();
        const size_t count = b.targets.size();
        for (size_t i = 0; i < count; ++i) {
            const CurveTarget& ct = targets[i];
            if (ct.slot < 0) continue;
            // Three floats per slot: slot 2 with component y is entry 7.
            const size_t k = static_cast<size_t>(ct.slot) * 3 + static_cast<size_t>(ct.component);
            if (k >= sums) continue;  // bound after this frame's sums began
            sum[k] += w * curves[i].curve.Evaluate(t);
            sumWeight[k] += w;
        }
    };
    if (!s->IsBlendTree()) {
        add(ClipOf(s->motion.get()), weight);
        return;
    }
    const std::vector<float>& weights = cache ? cache->weights : WeightsOf(*s);
    for (size_t i = 0; i < s->blendTree.children.size(); ++i) {
        add(ClipOf(s->blendTree.children[i].motion.get()), weight * weights[i]);
    }
}

void Animator::ApplyCurves() {
    // Bind every clip that may play first, so the slot list is complete before the sums (again
    // only when the states, the parameters or the clips changed).
    bool same = m_prebindVersion == m_cacheVersion && m_prebound.size() == m_runs.size() * 2;
    for (size_t l = 0; same && l < m_runs.size(); ++l)
        same = m_prebound[l * 2] == m_runs[l].current.state && m_prebound[l * 2 + 1] == m_runs[l].next.state;
    if (!same) {
        m_prebound.resize(m_runs.size() * 2);
        for (size_t l = 0; l < m_runs.size(); ++l) {
            m_prebound[l * 2] = m_runs[l].current.state;
            m_prebound[l * 2 + 1] = m_runs[l].next.state;
        }
        m_prebindVersion = m_cacheVersion;
    }
    for (size_t l = 0; !same && l < m_runs.size(); ++l) {
        for (const Playing* p : {&m_runs[l].current, &m_runs[l].next}) {
            const AnimatorState* s = StateOf(static_cast<int>(l), *p);
            if (!s) continue;
            if (s->IsBlendTree()) {
                for (const ChildMotion& c : s->blendTree.children) {
                    if (const AnimationClip* clip = ClipOf(c.motion.get())) BindingOf(clip);
                }
            } else if (const AnimationClip* clip = ClipOf(s->motion.get())) {
                BindingOf(clip);
            }
        }
    }
    if (m_slots.empty()) return;
    const size_t n = m_slots.size() * 3;
    m_final.assign(n, 0.0f);
    m_finalSet.assign(n, 0);
    for (size_t l = 0; l < m_runs.size(); ++l) {
        const LayerRun& r = m_runs[l];
        if (r.current.state < 0 || (l > 0 && r.weight <= 0.0f)) continue;
        m_layerSum.assign(n, 0.0f);
        m_layerWeight.assign(n, 0.0f);
        float blend = 0.0f;
        if (r.next.state >= 0 && r.transitionDuration > 0.0f)
            blend = std::clamp(r.transitionElapsed / r.transitionDuration, 0.0f, 1.0f);
        // The two shares add up to 1: a quarter into the transition they are 0.75 and 0.25.
        AddLayerPose(static_cast<int>(l), r.current, 1.0f - blend);
        AddLayerPose(static_cast<int>(l), r.next, blend);
        for (size_t k = 0; k < n; ++k) {
            if (m_layerWeight[k] <= 0.0f) continue;
            // During a transition only one of the two states may drive a component: weight 0.75,
            // value 4 and rest 2 give a sum of 3, and the missing 0.25 adds 0.5 from rest.
            const float rest = m_slots[k / 3].rest[k % 3];
            // What the layer's motions do not cover keeps the pose it was bound with.
            const float value = m_layerSum[k] + std::max(0.0f, 1.0f - m_layerWeight[k]) * rest;
            // Upper layers blend over what lower ones have set, or over rest: 1 below, value 3 and
            // weight 0.5 give 2. Components this layer does not drive were skipped above and keep
            // the lower result.
            const float below = m_finalSet[k] ? m_final[k] : rest;
            m_final[k] = l == 0 ? value : below + (value - below) * r.weight;
            m_finalSet[k] = 1;
        }
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const size_t k = i * 3;
        // Slots that nothing drives in this frame are left alone, so other code can move those
        // transforms.
        if (!m_finalSet[k] && !m_finalSet[k + 1] && !m_finalSet[k + 2]) continue;
        Transform* t = m_slots[i].target.get();
        if (!t) continue;
        const Slot& s = m_slots[i];
        // The setters take a whole vector, so an undriven component is written from the rest pose,
        // not from its present value.
        auto v = [&](size_t c) { return m_finalSet[k + c] ? m_final[k + c] : s.rest[c]; };
        switch (s.group) {
            case 0: t->set_localPosition(Vector3(v(0), v(1), v(2))); break;
            case 1: t->set_localEulerAngles(Vector3(v(0), v(1), v(2))); break;
            case 2: t->set_localScale(Vector3(v(0), v(1), v(2))); break;
            default:
                if (GameObject* go = t->gameObject()) {
                    const bool on = v(0) > 0.5f;
                    if (go->activeSelf() != on) go->SetActive(on);
                }
                break;
        }
    }
}

void Animator::TickAll(float deltaTime) {
    std::vector<Ref<Animator>>& list = Enabled();
    // Animators enabled by event handlers join from the next frame: they are appended behind
    // the ones counted here, and nothing leaves the list before the sweep below.
    const size_t count = list.size();
    // Indexed and checked against the live size, because handlers may grow the list, or a reset
    // may empty it, during the loop.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        Animator* a = list[i].get();
        if (!a || !a->isPlaying() || !a->isActiveAndEnabled()) continue;
        a->Tick(deltaTime);
    }
    std::erase_if(list, [](Ref<Animator>& ref) {
        Animator* a = ref.get();
        if (!a) return true;
        if (a->isPlaying() && a->isActiveAndEnabled()) return false;
        // Lets Track add the animator again once it plays or is enabled.
        a->m_tracked = false;
        return true;
    });
}

}  // namespace engine
