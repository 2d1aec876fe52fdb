/*
 * Holds the data by which an effect instance places itself, turns, flies, hits and ends.
 * EffectItem reads the spawn fields when an effect starts, while the target fields matter to an
 * AnimEffect that flies. The defaults describe an effect that starts at the source, is then
 * detached from it and has no length of its own.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "resources/BuildAsset.h"

namespace zirvel {

enum class EffectType : int32_t { Duration = 0, Anim = 1, Buff = 2, Normal = 3 };
// The Space values mean an actor's battle point, whereas Source, Target and TargetSingle look for
// a named bone on the actor.
enum class EffectRootType : int32_t { Source = 0, Target = 1, Room = 2, TargetSpace = 3, SourceSpace = 4, TargetSingle = 5 };
// SpaWorld sets specifiedRotation as the world rotation; SpaParent applies it on top of the
// rotation of the source or target transform.
enum class RotationType : int32_t { None = 1, SpaWorld = 2, SpaParent = 3 };
enum class EffectAnimType : int32_t { PlayAnim = 0, FlyToTarget = 1 };
// Whether an effect leaves its start parent after placement (World) or stays under it (Self).
enum class EffectSpace : int32_t { World = 0, Self = 1 };

// How one effect is spawned, placed and how long it lives. Its asset name is the effect name.
class EffectConfigItem : public BuildAsset {
    ZIRVEL_TYPE(EffectConfigItem, BuildAsset)

public:
    static void Describe(engine::TypeBuilder<EffectConfigItem>& t) {
        t.Field("spawnRootConfig", &EffectConfigItem::spawnRootConfig)
            .Field("targetRootConfig", &EffectConfigItem::targetRootConfig)
            .Field("space", &EffectConfigItem::space)
            .Field("specifyRotation", &EffectConfigItem::specifyRotation)
            .Field("specifiedRotation", &EffectConfigItem::specifiedRotation)
            .Field("effectPath", &EffectConfigItem::effectPath)
            .Field("spawnSocket", &EffectConfigItem::spawnSocket)
            .Field("type", &EffectConfigItem::type)
            .Field("animType", &EffectConfigItem::animType)
            .Field("duration", &EffectConfigItem::duration)
            .Field("targetSocket", &EffectConfigItem::targetSocket)
            .Field("targetOffset", &EffectConfigItem::targetOffset)
            .Field("offset", &EffectConfigItem::offset)
            .Field("scale", &EffectConfigItem::scale)
            .Field("onHitConfig", &EffectConfigItem::onHitConfig)
            .Field("delay", &EffectConfigItem::delay)
            .Field("shouldHit", &EffectConfigItem::shouldHit);
    }

    std::vector<std::string> ReportAssets() override { return {}; }

    EffectRootType spawnRootConfig = EffectRootType::Source;
    EffectRootType targetRootConfig = EffectRootType::Target;
    EffectSpace space = EffectSpace::World;
    RotationType specifyRotation = RotationType::None;
    engine::Vector3 specifiedRotation{0, 0, 0};
    std::string effectPath;
    std::string spawnSocket;
    EffectType type = EffectType::Duration;
    EffectAnimType animType = EffectAnimType::PlayAnim;
    // Seconds, used when the caller passes no positive override. At 0 a DurationEffect ends in its
    // first step.
    float duration = 0.0f;
    std::string targetSocket;
    engine::Vector3 targetOffset{0, 0, 0};
    // Local to the spawn parent, and applied before a World effect is detached.
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 scale{1, 1, 1};
    std::string onHitConfig;
    // Seconds from the start until a PlayAnim effect plays its clip; the wait counts towards
    // duration.
    float delay = 0.0f;
    bool shouldHit = true;
};

}  // namespace zirvel
