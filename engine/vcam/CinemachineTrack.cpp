/*
 * Turns the shots playing on a timeline track into a camera override on the bound brain.
 * CreateTrackMixer makes a ShotMixer, whose ProcessFrame walks the mixer's inputs, settles on at
 * most two cameras and hands them to the brain with the later one's weight. The mixer keeps the
 * brain and its override id between frames, and gives the override back when no shot has a camera,
 * when the brain changes, and on pause or stop.
 */
#include "engine/vcam/CinemachineTrack.h"

#include "engine/scene/GameObject.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine {

namespace {

CinemachineVirtualCameraBase* CameraOf(Object* o) {
    if (auto* c = dynamic_cast<CinemachineVirtualCameraBase*>(o)) return c;
    if (auto* go = dynamic_cast<GameObject*>(o)) return go->GetComponent<CinemachineVirtualCameraBase>();
    if (auto* comp = dynamic_cast<Component*>(o)) return comp->gameObject()->GetComponent<CinemachineVirtualCameraBase>();
    return nullptr;
}

class ShotMixer final : public PlayableBehaviour {
public:
    void ProcessFrame(Playable& mixer, const FrameData& fd, Object* playerData) override {
        auto* brain = dynamic_cast<CinemachineBrain*>(playerData);
        // Must come before m_brain is replaced: Release needs the old brain together with the id
        // obtained from it.
        if (brain != m_brain.get()) Release();
        m_brain = brain;
        if (!brain) return;
        // The last two playing shots: the later one blends in over the earlier.
        CinemachineVirtualCameraBase* a = nullptr;
        CinemachineVirtualCameraBase* b = nullptr;
        float wb = 0.0f;
        for (int i = 0; i < mixer.inputCount(); ++i) {
            Playable* in = mixer.GetInput(i);
            if (!in->active() || !in->clip()) continue;
            auto* shot = dynamic_cast<CinemachineShot*>(in->clip()->asset.get());
            CinemachineVirtualCameraBase* cam = shot ? CameraOf(shot->VirtualCamera.Resolve(fd.director)) : nullptr;
            if (!cam) continue;
            if (!a) {
                a = cam;
            } else {
                // With shots A, B and C playing in input order, a ends as B and b as C, blended by
                // C's weight.
                if (b) a = b;
                b = cam;
                wb = in->weight();
            }
        }
        if (!a) {
            Release();
            return;
        }
        // An id of 0 asks the brain for a new override; passing the returned id back on later
        // frames updates that same one.
        m_id = brain->SetCameraOverride(m_id, a, b, b ? wb : 0.0f);
    }
    void OnBehaviourPause(Playable&, const FrameData&) override { Release(); }
    void OnGraphStop(Playable&) override { Release(); }

private:
    void Release() {
        if (CinemachineBrain* b = m_brain.get(); b && m_id) b->ReleaseCameraOverride(m_id);
        m_id = 0;
    }
    Ref<CinemachineBrain> m_brain;
    int m_id = 0;
};

}  // namespace

Object* CinemachineTrack::ResolveBinding(Object* bound) const {
    if (auto* b = dynamic_cast<CinemachineBrain*>(bound)) return b;
    if (auto* go = dynamic_cast<GameObject*>(bound)) return go->GetComponent<CinemachineBrain>();
    if (auto* c = dynamic_cast<Component*>(bound)) return c->gameObject()->GetComponent<CinemachineBrain>();
    return nullptr;
}

std::unique_ptr<PlayableBehaviour> CinemachineTrack::CreateTrackMixer(PlayableDirector&) { return std::make_unique<ShotMixer>(); }

}  // namespace engine
