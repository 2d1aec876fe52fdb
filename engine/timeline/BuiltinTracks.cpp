/*
 * Turns evaluated timeline clips into changes on scene objects: blended transform poses, active
 * states, audio playback and nested directors. Binding helpers reduce a bound object to the
 * component or game object a track works on, and the behaviours receive such an object as
 * `playerData`. Animation and activation work in a track mixer that looks at the clips together,
 * while audio and control work in one behaviour per clip. The clip behaviours only note a start in
 * OnBehaviourPlay and do the work in the next ProcessFrame, and OnBehaviourPause undoes it.
 */
#include "engine/timeline/BuiltinTracks.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine {

namespace {

// A null `o` fails both casts and gives null, so callers need no check of their own.
GameObject* SceneObjectOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

// Tries the bound object itself first, then a T on its game object. A bound component of another
// type therefore still leads to a T beside it.
template <class T>
T* ComponentOf(Object* bound) {
    if (auto* t = dynamic_cast<T*>(bound)) return t;
    GameObject* go = SceneObjectOf(bound);
    return go ? go->GetComponent<T>() : nullptr;
}

// Which value of a transform a curve drives: group 0 position, 1 Euler angles, 2 scale, 3 the
// object's active state; component x, y or z.
bool ParseProperty(std::string_view name, int& group, int& component) {
    // Only component 0 is used for the active state, so its slot reads sum[0] and weight[0] alone.
    if (name == "m_IsActive") {
        group = 3;
        component = 0;
        return true;
    }
    const size_t dot = name.rfind('.');
    // Exactly one character must follow the last dot. "m_LocalScale.y" has its dot at 12 and size
    // 14, so it passes and yields group 2, component 1.
    if (dot == std::string_view::npos || dot + 2 != name.size()) return false;
    const char axis = name.back();
    if (axis < 'x' || axis > 'z') return false;
    component = axis - 'x';
    const std::string_view head = name.substr(0, dot);
    if (head == "localPosition" || head == "m_LocalPosition") group = 0;
    else if (head == "localEulerAngles" || head == "localEulerAnglesRaw") group = 1;
    else if (head == "localScale" || head == "m_LocalScale") group = 2;
    else return false;
    return true;
}

// Works in two passes: first every contributing clip adds weighted values into slots, then each
// slot is written once. Writing during the first pass would change the pose that the leftover
// weight is blended with.
class AnimationMixer final : public PlayableBehaviour {
public:
    void ProcessFrame(Playable& mixer, const FrameData&, Object* playerData) override {
        auto* animator = dynamic_cast<Animator*>(playerData);
        if (!animator || !animator->gameObject()) return;
        Transform* root = animator->transform();
        m_slots.clear();
        for (int i = 0; i < mixer.inputCount(); ++i) {
            Playable* in = mixer.GetInput(i);
            const float w = in->weight();
            // Mixer inputs include clips outside the current time, so these are dropped here,
            // before clip() is dereferenced.
            if (!in->active() || w <= 0.0f || !in->clip()) continue;
            auto* asset = dynamic_cast<AnimationPlayableAsset*>(in->clip()->asset.get());
            const AnimationClip* clip = asset ? asset->clip.get() : nullptr;
            if (!clip) continue;
            float t = static_cast<float>(in->time());
            // A looping clip of length 2 at local time 5 is sampled at 1. The length test keeps
            // fmod from dividing by zero.
            if (clip->loop && clip->length > 0.0f) t = std::fmod(t, clip->length);
            for (const AnimationCurveBinding& b : clip->curves) {
                int group = 0, component = 0;
                if (!ParseProperty(b.propertyName, group, component)) continue;
                Transform* target = root->Find(b.path);
                if (!target) continue;
                // The reference is used up before the next SlotOf call, which may grow the vector
                // and invalidate it.
                Slot& s = SlotOf(target, group);
                s.sum[component] += w * b.curve.Evaluate(t);
                s.weight[component] += w;
            }
        }
        for (Slot& s : m_slots) {
            Transform* t = s.target.get();
            if (!t) continue;
            if (s.group == 3) {
                const float rest = t->gameObject()->activeSelf() ? 1.0f : 0.0f;
                // An on/off state cannot be blended, so the mix is cut at one half. For an
                // inactive object, a curve value of 1 at weight 0.4 gives 0.4 and leaves it
                // inactive, while weight 0.6 activates it.
                const float v = s.sum[0] + std::fmax(0.0f, 1.0f - s.weight[0]) * rest;
                t->gameObject()->SetActive(v > 0.5f);
                continue;
            }
            // The whole vector is read first so that axes without a curve are written back
            // unchanged.
            Vector3 now = s.group == 0 ? t->localPosition() : s.group == 1 ? t->localEulerAngles() : t->localScale();
            float* c[3] = {&now.x, &now.y, &now.z};
            for (int k = 0; k < 3; ++k) {
                // Each axis has its own weight, as a clip may drive only some of them. A curve
                // value of 8 at weight 0.25 over a current 4 gives 2 + 0.75 * 4 = 5. When weights
                // exceed 1, fmax holds the current value's share at zero instead of letting it go
                // negative.
                if (s.weight[k] <= 0.0f) continue;
                *c[k] = s.sum[k] + std::fmax(0.0f, 1.0f - s.weight[k]) * *c[k];
            }
            if (s.group == 0) t->set_localPosition(now);
            else if (s.group == 1) t->set_localEulerAngles(now);
            else t->set_localScale(now);
        }
    }

private:
    struct Slot {
        Ref<Transform> target;
        int group = 0;
        float sum[3] = {0, 0, 0};
        float weight[3] = {0, 0, 0};
    };
    // A linear search keeps one slot per pair of transform and group, so clips driving the same
    // property add into the same sums.
    Slot& SlotOf(Transform* target, int group) {
        for (Slot& s : m_slots) {
            if (s.target.get() == target && s.group == group) return s;
        }
        Slot& s = m_slots.emplace_back();
        s.target = target;
        s.group = group;
        return s;
    }
    std::vector<Slot> m_slots;
};

class ActivationMixer final : public PlayableBehaviour {
public:
    explicit ActivationMixer(ActivationPostPlayback post) : m_post(post) {}

    void ProcessFrame(Playable& mixer, const FrameData&, Object* playerData) override {
        GameObject* go = SceneObjectOf(playerData);
        if (!go) return;
        // The state must be saved before the first SetActive below, since later frames would read
        // back what this mixer set. A changed binding saves the new object's state.
        if (go != m_target.get()) {
            m_target = go;
            m_before = go->activeSelf();
        }
        bool on = false;
        // Clip weights play no part: one input whose span holds the current time is enough, and a
        // track without clips turns the object off.
        for (int i = 0; i < mixer.inputCount() && !on; ++i) on = mixer.GetInput(i)->active();
        if (go->activeSelf() != on) go->SetActive(on);
    }
    void OnGraphStop(Playable&) override {
        GameObject* go = m_target.get();
        // No target means no frame was processed with a bound object, so there is nothing to
        // settle.
        if (!go) return;
        switch (m_post) {
            case ActivationPostPlayback::Active: go->SetActive(true); break;
            case ActivationPostPlayback::Inactive: go->SetActive(false); break;
            case ActivationPostPlayback::Revert: go->SetActive(m_before); break;
            case ActivationPostPlayback::LeaveAsIs: break;
        }
    }

private:
    ActivationPostPlayback m_post;
    Ref<GameObject> m_target;
    bool m_before = true;
};

class AudioClipBehaviour final : public PlayableBehaviour {
public:
    explicit AudioClipBehaviour(AudioPlayableAsset& asset) : m_asset(&asset) {}

    // The audio source is known only in ProcessFrame, so the start is deferred to it.
    void OnBehaviourPlay(Playable&, const FrameData&) override { m_start = true; }
    void ProcessFrame(Playable& p, const FrameData& fd, Object* playerData) override {
        auto* asset = m_asset.get();
        auto* source = dynamic_cast<AudioSource*>(playerData);
        if (!asset || !source || !asset->clip) return;
        // Also restarts when the bound source changes, stopping the old one first through Silence.
        if (m_start || source != m_source.get()) {
            m_start = false;
            Silence();
            m_source = source;
            source->set_clip(asset->clip.get());
            source->set_loop(asset->loop);
            const double length = asset->clip->length();
            // Starting in mid-clip seeks to the matching place: a looping sound of 3 seconds
            // entered at local time 7 starts at 1.
            double at = fd.time;
            if (asset->loop && length > 0.0) at = std::fmod(at, length);
            // A sound that does not loop stays silent when entered past its end. A length of zero
            // or less skips that test.
            if (at < length || length <= 0.0) {
                source->set_time(static_cast<float>(at));
                source->Play();
            }
        }
        // Set at every evaluation so that the clip's easing is heard, replacing the source's own
        // volume: asset volume 0.5 at weight 0.5 gives 0.25.
        source->set_volume(asset->volume * fd.weight);
        (void)p;
    }
    void OnBehaviourPause(Playable&, const FrameData&) override {
        m_start = false;
        Silence();
    }

private:
    void Silence() {
        if (AudioSource* s = m_source.get()) s->Stop();
        m_source = nullptr;
    }
    Ref<AudioPlayableAsset> m_asset;
    Ref<AudioSource> m_source;
    bool m_start = false;
};

class ControlClipBehaviour final : public PlayableBehaviour {
public:
    explicit ControlClipBehaviour(ControlPlayableAsset& asset) : m_asset(&asset) {}

    void OnBehaviourPlay(Playable&, const FrameData&) override { m_start = true; }
    void ProcessFrame(Playable&, const FrameData& fd, Object*) override {
        ControlPlayableAsset* asset = m_asset.get();
        if (!asset) return;
        if (m_start) {
            // Cleared before the target is resolved, so a reference that resolves to nothing is
            // not tried again until the clip next starts.
            m_start = false;
            m_target = SceneObjectOf(asset->sourceGameObject.Resolve(fd.director));
            GameObject* go = m_target.get();
            if (!go) return;
            if (asset->active) go->SetActive(true);
            if (asset->updateDirector) {
                for (PlayableDirector* d : go->GetComponents<PlayableDirector>()) {
                    // The director running this clip may sit on the controlled object. Driving it
                    // from here would make it evaluate itself recursively.
                    if (d == fd.director) continue;
                    // The update mode is saved before it is overwritten, for OnBehaviourPause to
                    // put back.
                    m_directors.push_back({d, d->timeUpdateMode()});
                    d->set_timeUpdateMode(DirectorUpdateMode::Manual);
                    d->Play();
                }
            }
        }
        // Runs in the starting frame too, so the nested directors show the clip's local time at
        // once.
        for (Driven& d : m_directors) {
            if (PlayableDirector* sub = d.director.get()) {
                sub->set_time(fd.time);
                sub->Evaluate();
            }
        }
    }
    void OnBehaviourPause(Playable&, const FrameData&) override {
        m_start = false;
        // The list is emptied before any Stop call, so code that re-enters this behaviour finds no
        // director to stop twice.
        std::vector<Driven> driven = std::move(m_directors);
        m_directors.clear();
        for (Driven& d : driven) {
            if (PlayableDirector* sub = d.director.get()) {
                sub->Stop();
                sub->set_timeUpdateMode(d.mode);
            }
        }
        ControlPlayableAsset* asset = m_asset.get();
        // The earlier state is not kept: with `active` set, the object ends inactive even if it
        // was active before the clip.
        if (GameObject* go = m_target.get(); go && asset && asset->active) go->SetActive(false);
        m_target = nullptr;
    }

private:
    struct Driven {
        Ref<PlayableDirector> director;
        DirectorUpdateMode mode;
    };
    Ref<ControlPlayableAsset> m_asset;
    Ref<GameObject> m_target;
    std::vector<Driven> m_directors;
    bool m_start = false;
};

}  // namespace

Object* AnimationTrack::ResolveBinding(Object* bound) const { return ComponentOf<Animator>(bound); }

std::unique_ptr<PlayableBehaviour> AnimationTrack::CreateTrackMixer(PlayableDirector&) {
    return std::make_unique<AnimationMixer>();
}

Object* ActivationTrack::ResolveBinding(Object* bound) const { return SceneObjectOf(bound); }

std::unique_ptr<PlayableBehaviour> ActivationTrack::CreateTrackMixer(PlayableDirector&) {
    // The mixer copies the setting, so changing it on the track affects only mixers created
    // afterwards.
    return std::make_unique<ActivationMixer>(postPlaybackState);
}

std::unique_ptr<PlayableBehaviour> AudioPlayableAsset::CreateBehaviour(PlayableDirector&, const TimelineClip&) {
    // The behaviour refers back to this asset: volume is read at each evaluation, clip and loop
    // are applied only at a start.
    return std::make_unique<AudioClipBehaviour>(*this);
}

Object* AudioTrack::ResolveBinding(Object* bound) const { return ComponentOf<AudioSource>(bound); }

std::unique_ptr<PlayableBehaviour> ControlPlayableAsset::CreateBehaviour(PlayableDirector&, const TimelineClip&) {
    return std::make_unique<ControlClipBehaviour>(*this);
}

}  // namespace engine
