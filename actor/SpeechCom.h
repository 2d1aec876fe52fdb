#pragma once

#include <functional>

#include "actor/IComponent.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/lipsync/LipSync.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

class Actor;

// The actor's voice: an audio child carrying the lip-sync, eye-blink and queue components,
// wired to the face mesh's blend shapes when a face arrives, switched on and off with the
// actor's pooling.
class SpeechCom : public IComponent {
public:
    static constexpr const char* kAudioPath = "Assets/Game/Res/TargetAsset/audio.prefab";

    // Applies a speed to one audio source (its pitch, and the voice mixer's pitch bend); filled
    // in by the audio service's layer. Without it speeds are stored, never applied.
    static inline std::function<void(engine::AudioSource*, float)> applySpeed;

    void OnInit(Actor* actor) override;
    void OutPool() override;
    void InPool() override;
    void OnEnable() override { ClearQueue(); }
    void OnDisable() override { ClearQueue(); }
    void OnDestroy() override;

    void SetSpeechUpdate(bool value);
    void ClearQueue();
    void EnableEyes(bool value);
    void OnFaceLoaded(engine::SkinnedMeshRenderer* smr);
    bool IsSpeeching() const;
    void AttachAudioSource(engine::AudioSource* source);
    float SpeechSpeed() const { return m_speechSpeed > 0.0f ? m_speechSpeed : 1.0f; }
    void set_SpeechSpeed(float speed);
    // Index 1, 2, 3: speed 1, 1.5, 2 (the stored speed stays as it was); any other: nothing.
    void SetSpeechSpeed(int speedIndex);

    engine::GameObject* audio() const { return m_audio.get(); }
    engine::lipsync::LipSync* lipKit() const { return m_lipKit.get(); }
    engine::lipsync::EyeBlink* eyes() const { return m_eyes.get(); }
    engine::lipsync::LipSyncQueueProcessor* processor() const { return m_processor.get(); }
    bool eyesReady() const { return m_eyesReady; }

private:
    engine::AudioSource* Source() const;
    void Apply(float speed) const;

    engine::Ref<engine::GameObject> m_audio;
    engine::Ref<engine::lipsync::LipSync> m_lipKit;
    engine::Ref<engine::lipsync::EyeBlink> m_eyes;
    engine::Ref<engine::lipsync::LipSyncQueueProcessor> m_processor;
    engine::Ref<engine::SkinnedMeshRenderer> m_smr;
    bool m_eyesReady = false;
    float m_speechSpeed = 0.0f;
};

// Placed on scene content: at its start it hands the audio source on its object to the actor
// on its object or below it, as that actor's speech source.
class AllotAudioSource : public engine::Behaviour {
    ZIRVEL_TYPE(AllotAudioSource, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<AllotAudioSource>&) {}
    void Start() override;

    engine::Ref<Actor> actor;
    engine::Ref<engine::AudioSource> audioSource;
};

// On an actor's object: while enabled, the actor's cloth and spring bones are not simulated;
// disabling it resumes them from rest.
class StopClothSystemUpdate : public engine::Behaviour {
    ZIRVEL_TYPE(StopClothSystemUpdate, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<StopClothSystemUpdate>&) {}
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<Actor> actor;
};

}  // namespace zirvel
