#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/AssetReportableScriptObject.h"

namespace zirvel {

// The animation state of an actor: which configuration its animator component reads.
enum class PlayerAnimState : int32_t {
    Story = 0,
    LoveBusy = 1,
    LoveF2F = 2,
    ClothShow1 = 3,
    ClothShow2 = 4,
    ClothShow3 = 5,
    ClothShow4 = 6,
    ClothShow5 = 7,
    ClothShow6 = 8,
    ClothShow7 = 9,
    Battle = 10,
    Count = 11
};

// The value's name ("Story", "ClothShow3", ...); the number as text for a value the
// enumeration lacks.
std::string PlayerAnimStateName(int32_t state);

// The clips an actor plays in one animation state (content: a data asset of type
// "ActorAnimList" at "Assets/GameRes/anim_refractor/configs/{role}_{state}.asset"). Every text
// is a clip name, a file name without ".anim"; an empty text means none:
//   {"type": "ActorAnimList", "fields": {"idle1": "f_idle_a", "walk": "f_walk", "run": "f_run",
//     "idle1_actions": ["f_show_a"], "idle1toidle2": "f_idle_a_b", ...}}
class ActorAnimList : public AssetReportableScriptObject {
    ZIRVEL_TYPE(ActorAnimList, AssetReportableScriptObject)

public:
    static void Describe(engine::TypeBuilder<ActorAnimList>& t) {
        t.Field("idle1", &ActorAnimList::idle1)
            .Field("idle1toidle2", &ActorAnimList::idle1toidle2)
            .Field("idle1toidle3", &ActorAnimList::idle1toidle3)
            .Field("idle1toidle4", &ActorAnimList::idle1toidle4)
            .Field("idle1_actions", &ActorAnimList::idle1_actions)
            .Field("idle2", &ActorAnimList::idle2)
            .Field("idle2toidle3", &ActorAnimList::idle2toidle3)
            .Field("idle2toidle1", &ActorAnimList::idle2toidle1)
            .Field("idle2toidle4", &ActorAnimList::idle2toidle4)
            .Field("idle2_actions", &ActorAnimList::idle2_actions)
            .Field("idle3", &ActorAnimList::idle3)
            .Field("idle3toidle2", &ActorAnimList::idle3toidle2)
            .Field("idle3toidle1", &ActorAnimList::idle3toidle1)
            .Field("idle3toidle4", &ActorAnimList::idle3toidle4)
            .Field("idle3_actions", &ActorAnimList::idle3_actions)
            .Field("idle4", &ActorAnimList::idle4)
            .Field("idle4toidle1", &ActorAnimList::idle4toidle1)
            .Field("idle4toidle2", &ActorAnimList::idle4toidle2)
            .Field("idle4toidle3", &ActorAnimList::idle4toidle3)
            .Field("idle4_actions", &ActorAnimList::idle4_actions)
            .Field("walk", &ActorAnimList::walk)
            .Field("run", &ActorAnimList::run)
            .Field("stun", &ActorAnimList::stun)
            .Field("hitback", &ActorAnimList::hitback)
            .Field("specialActions", &ActorAnimList::specialActions);
    }

    // The configuration names no asset of its own.
    std::optional<std::vector<std::string>> ReportAssets() override { return std::nullopt; }
    // Adds the clip path of a non-empty name for that gender.
    static void ReportAsset(const std::string& name, int32_t gender, std::vector<std::string>& list);

    std::string idle1;
    std::string idle1toidle2;
    std::string idle1toidle3;
    std::string idle1toidle4;
    std::vector<std::string> idle1_actions;
    std::string idle2;
    std::string idle2toidle3;
    std::string idle2toidle1;
    std::string idle2toidle4;
    std::vector<std::string> idle2_actions;
    std::string idle3;
    std::string idle3toidle2;
    std::string idle3toidle1;
    std::string idle3toidle4;
    std::vector<std::string> idle3_actions;
    std::string idle4;
    std::string idle4toidle1;
    std::string idle4toidle2;
    std::string idle4toidle3;
    std::vector<std::string> idle4_actions;
    std::string walk;
    std::string run;
    std::string stun;
    std::string hitback;
    std::vector<std::string> specialActions;
};

}  // namespace zirvel
