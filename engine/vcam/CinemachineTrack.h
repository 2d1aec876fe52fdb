#pragma once

#include "engine/timeline/TimelineAsset.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

// A shot of a virtual-camera track: the virtual camera (through the director's exposed
// references) that is live for the clip's span.
class CinemachineShot : public PlayableAsset {
    ZIRVEL_TYPE(CinemachineShot, PlayableAsset)

public:
    static void Describe(TypeBuilder<CinemachineShot>& t) { t.Field("VirtualCamera", &CinemachineShot::VirtualCamera); }

    ExposedReference VirtualCamera;
};

// Bound to a brain (or the brain of the bound scene object): while shots play it overrides the
// brain's choice with the shot's camera, two overlapping shots blending by their weights; the
// brain chooses again when no shot plays and when the graph stops.
class CinemachineTrack : public TrackAsset {
    ZIRVEL_TYPE(CinemachineTrack, TrackAsset)

public:
    std::string_view clipBaseType() const override { return "CinemachineShot"; }
    std::string_view defaultClipType() const override { return "CinemachineShot"; }
    Object* ResolveBinding(Object* bound) const override;
    std::unique_ptr<PlayableBehaviour> CreateTrackMixer(PlayableDirector& director) override;
};

}  // namespace engine
