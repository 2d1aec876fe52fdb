#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actor/BindTarget.h"
#include "actor/SoundEffectPoint.h"
#include "engine/assets/TypeRegistry.h"
#include "resources/BuildAsset.h"

namespace engine {
class AnimationClip;
class TimelineAsset;
}  // namespace engine

namespace zirvel {

// An effect a skill starts at a time (seconds from the skill's start).
struct EffectPoint {
    std::string effectConfigName;  // the effect's name
    float invokeTime = 0.0f;
    float overrideDuration = 0.0f;  // life of the effect when above 0; the runner cuts it after it
    bool isBullet = false;          // counts one more hit and spawns on every target
    bool isMultiTargetSpawn = false;  // spawns on every target
    float playbackSpeed = 0.0f;     // particle speed factor when above 0
};

struct ShakeScreenPoint {
    float amplitude = 0.0f;
    float duration = 0.0f;
    float invokeTime = 0.0f;
};

struct HitAnimPoint {
    float invokeTime = 0.0f;
};

// What the battle script receives with hit number n (entry n - 1).
struct HitInfo {
    int32_t hitRatio = 0;
    std::string modifiers;  // kept for content; nothing reads it
};

// A battle skill: the attacker's action, an optional melee move-in, timed effects, sounds,
// camera shakes and hit reactions, the ratio of each hit, and an optional timeline with its
// track bindings and virtual-camera rig.
//
// Content form: a data asset "{GameResPath}/skillconfigs/<skill name>.asset",
// {"type": "SkillSequenceConfigItem", "fields": {...}}; every field is optional (times in seconds
// from the skill's start):
//
// | field | value |
// |---|---|
// | `actionName` | text: the attacker's action; without one the skill never runs |
// | `duration` | number: the skill ends when its timer reaches it |
// | `isRangeSkill` | true (default): the attacker stays; false: it moves in front of its first target |
// | `triggerMoveTime`, `moveDuration` | numbers: when the move-in starts and how long it takes |
// | `effectSequence` | list of {`effectConfigName` (an effect name), `invokeTime`, `overrideDuration`, `isBullet`, `isMultiTargetSpawn`, `playbackSpeed`} |
// | `soundEffectPoints` | list of {`path` (audio clip asset path), `invokeTime`, `duration`, `playbackSpeed`, `clipIn`} |
// | `shakeScreenPoints` | list of {`amplitude`, `duration`, `invokeTime`}, played in list order |
// | `hitAnimPoints` | list of {`invokeTime`}, played in list order |
// | `hitRatioList` | list of {`hitRatio` (integer), `modifiers` (text)}: entry n-1 serves hit n |
// | `cameraAnimation` | {"$asset": path of an animation clip} handed to the battle script |
// | `timelineAsset` | {"$asset": path of a `.playable`}: the skill timeline (no move-in then) |
// | `triggerSkillTimelineTime`, `SkillTimelineEndTime` | numbers: when the timeline starts and is stopped |
// | `binds` | list of `BindTarget` names or numbers: entry i binds output track i of the timeline |
// | `vcamPrefabPath` | text: asset path of the virtual-camera rig template (children named like the shot clips) |
// | `includeInBuild` | true or false |
//
// The reader warns about (and leaves out) an unknown field, a value of the wrong kind and a
// bind name that is not a BindTarget; the content tool refuses any of them.
class SkillSequenceConfigItem : public BuildAsset {
    ZIRVEL_TYPE(SkillSequenceConfigItem, BuildAsset)

public:
    static void Describe(engine::TypeBuilder<SkillSequenceConfigItem>& t);

    std::vector<std::string> ReportAssets() override { return {}; }

    // Orders effectSequence, then soundEffectPoints, by invokeTime (exchange rule below); the
    // shake and hit-reaction points keep their authored order. The asset keeps the new order.
    void Reset();

    // The exchange order the runner relies on: for each position i and each later j, the two
    // entries swap when i's time is strictly greater than j's. Not stable in general.
    template <class T>
    static void ExchangeSort(std::vector<T>& list) {
        for (size_t i = 0; i + 1 < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j)
                if (list[i].invokeTime > list[j].invokeTime) std::swap(list[i], list[j]);
    }

    std::vector<EffectPoint> effectSequence;
    std::string actionName;
    std::vector<HitInfo> hitRatioList;
    float duration = 0.0f;
    engine::Ref<engine::AnimationClip> cameraAnimation;
    bool isRangeSkill = true;
    float triggerMoveTime = 0.0f;
    float moveDuration = 0.0f;
    std::vector<SoundEffectPoint> soundEffectPoints;
    std::vector<ShakeScreenPoint> shakeScreenPoints;
    std::vector<HitAnimPoint> hitAnimPoints;
    engine::Ref<engine::TimelineAsset> timelineAsset;
    float triggerSkillTimelineTime = 0.0f;
    float SkillTimelineEndTime = 0.0f;
    std::vector<BindTarget> binds;
    std::string vcamPrefabPath;
};

// Checks the content form of a skill configuration (a data asset of type
// "SkillSequenceConfigItem") with the reader the game loads it with: every field the reader
// would warn about and leave out (an unknown field, a value of the wrong kind, a bind value that
// is not a BindTarget) is a problem "source: field 'x': problem". Other assets pass (true).
bool CheckSkillConfigJson(const engine::Json& doc, const std::string& source, std::vector<std::string>& problems);

// Registers the asset and its records.
void RegisterSkillTypes();

}  // namespace zirvel
