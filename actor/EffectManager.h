#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "actor/EffectItem.h"
#include "actor/SkillSequenceConfigItem.h"
#include "core/base/DelayHandle.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace zirvel {

class BattleCom;

// A loaded effect configuration and how many live instances were made from it.
struct EffectConfigInfo {
    std::string configPath;
    engine::Ref<EffectConfigItem> config;
    int32_t refCount = 0;
    void Retain() { ++refCount; }
    void Unload() {
        if (refCount > 0) --refCount;
    }
};

// The effect loader: effect names to configurations, configurations to pooled instances with
// the effect component of their kind, and the live auras.
class EffectManager : public engine::Behaviour {
    ZIRVEL_TYPE(EffectManager, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<EffectManager>&) {}

    using ItemCallback = std::function<void(EffectItem*)>;
    using ObjectCallback = std::function<void(engine::GameObject*)>;

    static constexpr std::string_view config_item_root = "vfx/configs/";

    // The manager on the game root's object, made on first use; none without a root.
    static EffectManager* Instance();
    static EffectManager* Existing();

    // "{root}/vfx/configs/{prefix}/{name}.asset", the prefix being the name up to its first '_'.
    static std::string GetEffectPath(std::string_view name);

    // Starts the named effect without callbacks (footprints).
    void CreateEffect(const std::string& name, engine::Transform* source, engine::Transform* target, float overrideDuration);
    // Starts the named effect; `startCallback` gets its object (none when no instance could be
    // made, or the configuration did not load: `endCallback` then runs at once).
    void CreateEffect(const std::string& name, engine::Transform* source, engine::Transform* target,
                      ObjectCallback startCallback, std::function<void()> endCallback);
    // Starts the effect of a skill's effect point for the battle component: the instance goes to
    // the component's clean-up list first, then starts with the point's life and speed.
    void CreateBattleEffect(const EffectPoint& pointConfig, engine::Transform* source, engine::Transform* target,
                            BattleCom* battleCom, int32_t hitCount);
    // Prepares the named effect without starting it; the callback gets its object or none.
    void CreateEffect(const std::string& name, ObjectCallback callback);
    // An instance of the template at `path` without configuration (kind Normal); the callback
    // gets none at once for an empty file name.
    void CreateEffectByPath(const std::string& path, ObjectCallback callback);

    void LoadEffect(const std::string& path, ItemCallback callback);
    void LoadEffectWithoutConfig(const std::string& path, ItemCallback callback);
    void CreateEffectFromConfig(EffectConfigItem* config, ItemCallback callback);
    void OnEffectObjLoaded(engine::GameObject* effectObj, const ItemCallback& callback, EffectType effType, EffectConfigItem* config);

    void ReportBuffEffect(BuffEffect* item);
    // Ends the live buffs of that name (any with an empty name) whose source is `source`.
    void OnAuraRemove(const std::string& effectName, engine::Transform* source);
    void OnAuraTransformDisappear(engine::Transform* tran);
    void UnloadConfig(EffectConfigItem* config);

    void Update() override;
    void OnDestroy() override;

    std::vector<engine::Ref<BuffEffect>> buffEffects;
    std::vector<DelayHandle> handles;
    std::function<void()> effectDelayCallback;
    bool isDestroying = false;
    std::vector<EffectConfigInfo> infoList;

private:
    // The first record of `infoList` with that path, or null.
    EffectConfigInfo* FindInfo(const std::string& path);
    void AddInfo(EffectConfigInfo record);

    // Configuration path -> index of its first record in `infoList`, rebuilt when the list was
    // changed from outside.
    std::unordered_map<std::string, size_t> m_infoIndex;
};

}  // namespace zirvel
