#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"
#include "resources/AssetReportableScriptObject.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace zirvel {

class Actor;

// Where an attachment hangs: a bone (empty: the actor's root) and its local placement.
struct AttachInfo {
    engine::Vector3 localPosition{0, 0, 0};
    engine::Vector3 eulerAngles{0, 0, 0};
    engine::Vector3 localScale{1, 1, 1};
    std::string socketName;
};

// The root of an attachment template: its placement, which actions of each animation state
// show it, its id (prefix of its animation names) and the renderers it switches.
class ActorAttachItem : public engine::Behaviour {
    ZIRVEL_TYPE(ActorAttachItem, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ActorAttachItem>& t) {
        t.Field("attachInfo", &ActorAttachItem::attachInfo)
            .Field("storyShowStates", &ActorAttachItem::storyShowStates)
            .Field("loveBusyShowStates", &ActorAttachItem::loveBusyShowStates)
            .Field("battleShowStates", &ActorAttachItem::battleShowStates)
            .Field("clotheShowStates", &ActorAttachItem::clotheShowStates)
            .Field("loveF2FShowStates", &ActorAttachItem::loveF2FShowStates)
            .Field("id", &ActorAttachItem::id);
    }

    void Awake() override;

    void AttachToActor(Actor* actor);
    void AttachToTarget(engine::Transform* target);
    void RefreshAttachesLayer(int layer);
    bool GetShowShouldShow(int32_t animState, int actionIdx) const;
    const std::string& GetSocketName() const { return attachInfo.socketName; }
    void TryTriggerAnimation(std::string animationName, float normalizedTime);
    void ToggleRenderers(bool toggle);
    // Toggles on the next frame; several in one frame run in order, the last one winning.
    void LazyToggleRenderers(bool toggle);

    AttachInfo attachInfo;
    std::vector<bool> storyShowStates;
    std::vector<bool> loveBusyShowStates;
    std::vector<bool> battleShowStates;
    std::vector<bool> clotheShowStates;
    std::vector<bool> loveF2FShowStates;
    int32_t id = 0;
    std::vector<engine::Ref<engine::Renderer>> cachedRenderers;
    engine::Coroutine lazyToggleHandler;

private:
    void Place(engine::Transform* parent);
};

struct AttachData {
    int32_t id = 0;
    void Copy(const AttachData& data) { id = data.id; }
};

struct AttachDataTable {
    std::vector<AttachData> attachData;
    const AttachData* GetAttachDataById(int32_t id) const;
};

// The attachment templates of one id.
class ActorAttachConfig : public AssetReportableScriptObject {
    ZIRVEL_TYPE(ActorAttachConfig, AssetReportableScriptObject)

public:
    static void Describe(engine::TypeBuilder<ActorAttachConfig>& t) {
        t.Field("id", &ActorAttachConfig::id).Field("attachPathes", &ActorAttachConfig::attachPathes);
    }
    std::optional<std::vector<std::string>> ReportAssets() override { return attachPathes; }
    bool CheckAssets() override { return true; }
    // "{root}/actor/attaches/{id}__AttachConfig.asset".
    static std::string GetConfigPath(int32_t id);

    int32_t id = 0;
    std::vector<std::string> attachPathes;
};

}  // namespace zirvel
