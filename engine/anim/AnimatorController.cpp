/*
 * Finds and edits animation states by name, and lets an override controller play another
 * controller's states with some clips swapped. Source() leads to the controller that owns the
 * states, and Layers() presents a bare state list as a single base layer. animationClips() gathers
 * the clips from those layers, and that list decides which originals an override accepts.
 * Resolve() then turns an original clip into the one to play.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {

void StateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) {}
void StateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {}

int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

AnimatorController* AnimatorController::Create(std::string name) {
    auto* c = ScriptableObject::CreateInstance<AnimatorController>();
    if (c) c->set_name(std::move(name));
    return c;
}

AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* clip) {
    // `states` counts only while `layers` is empty, since Layers() ignores it otherwise.
    std::vector<AnimatorState>& list = layers.empty() ? states : layers.front().states;
    for (AnimatorState& s : list) {
        if (s.name == name) {
            s.motion = clip;
            return s;
        }
    }
    // Growing the list can move its states, so a reference from an earlier call may dangle after
    // this.
    AnimatorState& s = list.emplace_back();
    s.name = std::move(name);
    s.motion = clip;
    return s;
}

// Reads the source's own vectors rather than Layers(), so the pointer refers to the real state and
// not to the copy in m_baseOnly.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    const AnimatorController* src = Source();
    const std::vector<AnimatorState>& list = src->layers.empty() ? src->states : src->layers.front().states;
    for (const AnimatorState& s : list) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const std::vector<AnimatorControllerLayer>& AnimatorController::Layers() const {
    if (!layers.empty()) return layers;
    // Animators copy the layers when they bind, so the base layer may be rebuilt here.
    if (m_baseOnly.size() != 1) m_baseOnly.assign(1, AnimatorControllerLayer{});
    // Copied on each call so that edits to `states` show up; references into the previous copy's
    // states may not survive it.
    m_baseOnly.front().states = states;
    return m_baseOnly;
}

// Not virtual, and it reads this object's own layers, which is why the override methods call it on
// Source(). States playing walk, run, walk give walk, run.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
    std::vector<AnimationClip*> clips;
    auto add = [&clips](AnimationClip* c) {
        if (c && std::find(clips.begin(), clips.end(), c) == clips.end()) clips.push_back(c);
    };
    for (const AnimatorControllerLayer& layer : Layers()) {
        for (const AnimatorState& s : layer.states) {
            add(s.motion.get());
            for (const ChildMotion& child : s.blendTree.children) add(child.motion.get());
        }
    }
    return clips;
}

AnimatorOverrideController* AnimatorOverrideController::Create(std::string name, AnimatorController* controller) {
    auto* c = ScriptableObject::CreateInstance<AnimatorOverrideController>();
    if (!c) return nullptr;
    c->set_name(std::move(name));
    c->set_runtimeAnimatorController(controller);
    return c;
}

void AnimatorOverrideController::set_runtimeAnimatorController(AnimatorController* controller) {
    if (controller == this) {
        Debug::LogError("AnimatorOverrideController '" + name() + "' cannot override itself.");
        return;
    }
    m_controller = controller;
    // The pairs are keyed by the old controller's clips, so they go with it; setting the same
    // controller again clears them too.
    m_overrides.clear();
    ++m_version;
}

const AnimatorController* AnimatorOverrideController::Source() const {
    const AnimatorController* c = m_controller.get();
    // An override of an override plays the states of the innermost controller.
    for (int depth = 0; c && depth < 16; ++depth) {
        // A plain controller returns itself, which ends the walk. With no controller set, the
        // override is its own source.
        const AnimatorController* next = c->Source();
        if (next == c) return c;
        c = next;
    }
    return this;
}

AnimationClip* AnimatorOverrideController::Resolve(AnimationClip* clip) const {
    if (!clip) return nullptr;
    // The inner controller answers first, but a pair here wins over it. If the inner one maps walk
    // to limp and this one maps walk to run, walk gives run; with a null override here it gives
    // limp. Pairs are matched against the original clip, not the inner result.
    AnimationClip* inner = m_controller && m_controller.get() != this ? m_controller->Resolve(clip) : clip;
    for (const AnimationClipPair& p : m_overrides) {
        if (p.originalClip.get() == clip && p.overrideClip) return p.overrideClip.get();
    }
    return inner;
}

AnimationClip* AnimatorOverrideController::Get(std::string_view originalName) const {
    for (AnimationClip* c : Source()->animationClips()) {
        if (c->name() == originalName) return Resolve(c);
    }
    return nullptr;
}

bool AnimatorOverrideController::Set(std::string_view originalName, AnimationClip* overrideClip) {
    for (AnimationClip* c : Source()->animationClips()) {
        if (c->name() == originalName) return Set(c, overrideClip);
    }
    Debug::LogError("AnimatorOverrideController '" + name() + "': clip '" + std::string(originalName) +
                    "' is not used by its controller.");
    return false;
}

bool AnimatorOverrideController::Set(AnimationClip* original, AnimationClip* overrideClip) {
    const std::vector<AnimationClip*> used = Source()->animationClips();
    if (!original || std::find(used.begin(), used.end(), original) == used.end()) {
        Debug::LogError("AnimatorOverrideController '" + name() + "': clip '" + (original ? original->name() : "null") +
                        "' is not used by its controller.");
        return false;
    }
    ++m_version;
    for (AnimationClipPair& p : m_overrides) {
        if (p.originalClip.get() == original) {
            p.overrideClip = overrideClip;
            return true;
        }
    }
    m_overrides.push_back({original, overrideClip});
    return true;
}

void AnimatorOverrideController::GetOverrides(std::vector<AnimationClipPair>& overrides) const {
    overrides.clear();
    for (AnimationClip* c : Source()->animationClips()) {
        AnimationClip* over = nullptr;
        for (const AnimationClipPair& p : m_overrides) {
            // Looks only at this controller's own pairs, so a swap made by an inner override shows
            // as null here.
            if (p.originalClip.get() == c) over = p.overrideClip.get();
        }
        overrides.push_back({c, over});
    }
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<AnimationClipPair>& overrides) {
    // Each accepted pair raises the version, and clips missing from the list keep the override
    // they had.
    for (const AnimationClipPair& p : overrides) Set(p.originalClip.get(), p.overrideClip.get());
}

}  // namespace engine
