#pragma once

#include <string>

namespace zirvel {

// A sound cue of a battle skill: which clip, when it starts, how long it plays and how.
struct SoundEffectPoint {
    std::string path;          // clip asset path
    float invokeTime = 0.0f;   // seconds into the skill
    float duration = 0.0f;     // seconds it plays
    float playbackSpeed = 0.0f;  // pitch; 0 or less plays at 1
    float clipIn = 0.0f;       // seconds into the clip where it starts
};

}  // namespace zirvel
