#pragma once

#include "engine/assets/ScriptableObject.h"

namespace engine {

// Something a director can play: for now only its length.
class PlayableAsset : public ScriptableObject {
    ZIRVEL_TYPE(PlayableAsset, ScriptableObject)

public:
    // Seconds; 0 when it has no length.
    virtual double duration() const { return 0.0; }
};

// A timeline. Its tracks and clips are not read yet, so its length is the fixed one it was
// authored with.
class TimelineAsset : public PlayableAsset {
    ZIRVEL_TYPE(TimelineAsset, PlayableAsset)

public:
    static void Describe(TypeBuilder<TimelineAsset>& t) { t.Field("fixedDuration", &TimelineAsset::fixedDuration); }

    double duration() const override { return fixedDuration > 0.0 ? fixedDuration : 0.0; }

    double fixedDuration = 0.0;
};

}  // namespace engine
