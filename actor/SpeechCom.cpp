/*
 * Gives an actor its voice by driving the lip-sync, eye-blink and queue components found on an
 * instantiated audio child. OnInit finds the components, the pool calls switch the child on and
 * off, and OnFaceLoaded ties them to the blend shapes of the current face mesh. The audio source
 * is kept in the lip-sync component, so playback queries and speed changes all go through it. Two
 * small behaviours at the end connect scene objects to their actor: one hands over an audio
 * source, the other pauses cloth and spring bones.
 */
#include "actor/SpeechCom.h"

#include "actor/Actor.h"
#include "core/base/GameDebug.h"
#include "core/base/ZirvelExtensions.h"
#include "engine/audio/AudioSource.h"
#include "engine/lipsync/LipSync.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

using engine::lipsync::ControllerSetting;
using engine::lipsync::Expression;

void SpeechCom::OnInit(Actor* owner) {
    IComponent::OnInit(owner);
    engine::GameObject* child = owner ? ZirvelExtensions::NewChildGameObject(owner->transform(), kAudioPath, "audio") : nullptr;
    m_audio = child;
    if (child) {
        // The true argument includes inactive objects, so the components are found even if the
        // child is switched off.
        m_lipKit = child->GetComponentInChildren<engine::lipsync::LipSync>(true);
        m_eyes = child->GetComponentInChildren<engine::lipsync::EyeBlink>(true);
        m_processor = child->GetComponentInChildren<engine::lipsync::LipSyncQueueProcessor>(true);
    } else {
        m_lipKit = nullptr;
        m_eyes = nullptr;
        m_processor = nullptr;
        GameDebug::LogError("audio is null");
    }
    m_smr = nullptr;
    m_eyesReady = false;
}

void SpeechCom::OutPool() {
    IComponent::OutPool();
    SetSpeechUpdate(true);
    // Lets EnableEyes through from here on; the next OnFaceLoaded that does its wiring sets the
    // flag again from what the mesh offers.
    m_eyesReady = true;
}

void SpeechCom::InPool() {
    IComponent::InPool();
    SetSpeechUpdate(false);
    // Forgetting the face matters for reuse: otherwise the same renderer, handed in again after
    // pooling, would be dropped as a repeat by OnFaceLoaded.
    m_smr = nullptr;
    m_eyesReady = false;
}

void SpeechCom::OnDestroy() {
    IComponent::OnDestroy();
    if (engine::GameObject* go = m_audio.get()) engine::Object::DestroyImmediate(go);
    m_audio = nullptr;
    m_smr = nullptr;
}

void SpeechCom::SetSpeechUpdate(bool value) {
    if (engine::GameObject* go = m_audio.get()) go->SetActive(value);
    // The queue is emptied in both directions, so speech queued before a switch does not carry
    // over to the next use.
    ClearQueue();
}

void SpeechCom::ClearQueue() {
    if (engine::lipsync::LipSyncQueueProcessor* p = m_processor.get()) p->ClearQueue();
}

void SpeechCom::EnableEyes(bool value) {
    if (!m_eyesReady) return;
    if (engine::lipsync::EyeBlink* e = m_eyes.get()) e->EnableBlink(value);
}

void SpeechCom::OnFaceLoaded(engine::SkinnedMeshRenderer* smr) {
    // A repeat of the current face returns here, so the wiring is not redone. Null stands for a
    // removed face and only reaches the unwiring branch when a face is currently held.
    if (!IsReady() || smr == m_smr.get()) return;
    m_smr = smr;
    engine::lipsync::LipSync* kit = m_lipKit.get();
    engine::lipsync::EyeBlink* eyes = m_eyes.get();
    auto firstSetting = [](Expression& e) -> ControllerSetting& {
        // Calling front() on an empty list is undefined, so a first setting is created when there
        // is none.
        if (e.controllerSettings.empty()) e.controllerSettings.emplace_back();
        return e.controllerSettings.front();
    };
    if (smr) {
        const engine::Mesh& mesh = smr->sharedMesh;
        bool all = true;
        if (kit) {
            for (Expression& viseme : kit->visemes) {
                const int index = mesh.GetBlendShapeIndex(viseme.blendShapeName);
                if (index < 0) {
                    // One missing shape is enough to turn lip sync off: with four of five visemes
                    // found, those four are still wired, but the kit ends up not ready and
                    // disabled.
                    all = false;
                    continue;
                }
                firstSetting(viseme) = ControllerSetting{smr, index, 0.0f, 1.0f};
                if (!viseme.components.empty() && !viseme.components.front().controller)
                    viseme.components.front().controller = std::make_shared<engine::lipsync::ShapeController>(smr, index, 0.0f, 1.0f);
            }
            kit->SetReady(all);
            kit->set_enabled(all);
        }
        const int blink = mesh.GetBlendShapeIndex("blink");
        // Index 0 is a valid shape; only a negative index means the mesh has no "blink".
        if (blink >= 0 && eyes) {
            if (!eyes->eyelids.empty()) {
                // Only the renderer and shape index are replaced, so the other values of an
                // existing eyelid setting survive. The viseme settings above are overwritten
                // whole.
                ControllerSetting& s = firstSetting(eyes->eyelids.front());
                s.renderer = smr;
                s.blendShapeIndex = blink;
            }
            eyes->RebuildEyelidControllers();
            eyes->EnableBlink(true);
            m_eyesReady = true;
        } else {
            if (eyes) eyes->EnableBlink(false);
            m_eyesReady = false;
        }
    } else {
        if (kit) {
            for (Expression& viseme : kit->visemes)
                if (!viseme.controllerSettings.empty()) viseme.controllerSettings.front().Clear();
            kit->SetReady(false);
        }
        if (eyes) {
            if (!eyes->eyelids.empty() && !eyes->eyelids.front().controllerSettings.empty())
                eyes->eyelids.front().controllerSettings.front().Clear();
            eyes->EnableBlink(false);
        }
        m_eyesReady = false;
    }
    // Runs last for both branches, so the controllers are rebuilt from the settings as just filled
    // in or cleared.
    if (kit) kit->RebuildControllers();
}

engine::AudioSource* SpeechCom::Source() const {
    const engine::lipsync::LipSync* kit = m_lipKit.get();
    return kit ? kit->audioSource.get() : nullptr;
}

bool SpeechCom::IsSpeeching() const {
    const engine::AudioSource* s = Source();
    return s && s->isPlaying();
}

void SpeechCom::AttachAudioSource(engine::AudioSource* source) {
    if (!IsReady()) return;
    if (engine::lipsync::LipSync* kit = m_lipKit.get()) kit->audioSource = source;
}

void SpeechCom::Apply(float speed) const {
    engine::AudioSource* s = Source();
    if (s && applySpeed) applySpeed(s, speed);
}

void SpeechCom::set_SpeechSpeed(float speed) {
    // Stored even when there is no source to apply it to, so SpeechSpeed() can still report it.
    m_speechSpeed = speed;
    Apply(speed);
}

void SpeechCom::SetSpeechSpeed(int speedIndex) {
    switch (speedIndex) {
        case 1: Apply(1.0f); break;
        // Bypasses m_speechSpeed: with 2 stored, index 2 plays at 1.5 while SpeechSpeed() still
        // returns 2.
        case 2: Apply(1.5f); break;
        case 3: Apply(2.0f); break;
        default: break;
    }
}

void AllotAudioSource::Start() {
    actor = gameObject()->GetComponentInChildren<Actor>(true);
    audioSource = gameObject()->GetComponent<engine::AudioSource>();
    // The source is looked up on this object alone, while the actor may sit below it. Without an
    // actor nothing is handed over.
    if (Actor* a = actor.get()) a->AttachAudioSource(audioSource.get());
}

// OnEnable and OnDisable both use the actor found here and do nothing if this object has none.
void StopClothSystemUpdate::Awake() { actor = gameObject()->GetComponent<Actor>(); }

void StopClothSystemUpdate::OnEnable() {
    if (Actor* a = actor.get()) a->SetPhysicalSystemUpdate(false);
}

void StopClothSystemUpdate::OnDisable() {
    if (Actor* a = actor.get()) {
        a->SetPhysicalSystemUpdate(true);
        // Follows the resume so that the bones start again from rest and not from the pose they
        // were paused in.
        a->ResetSpringBones();
    }
}

}  // namespace zirvel
