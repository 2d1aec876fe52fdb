#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actor/IComponent.h"

namespace engine {
class GameObject;
}

namespace zirvel {

class ActorFootPrint;
class EffectItem;
class AsyncLoadRequest;

enum class EffectInfoType : int32_t { Actor_patr = 0 };

// One attached-effect slot of an actor.
struct AttachEffectInfo {
    std::string path;
    std::string effectName;
    EffectInfoType info_type = EffectInfoType::Actor_patr;
    engine::Ref<EffectItem> effectItem;
    AsyncLoadRequest* request = nullptr;
    // Replaced whenever the slot's effect is replaced or cleared; a delivery for an older one
    // goes back to the pool.
    std::shared_ptr<char> generation = std::make_shared<char>();
};

// The actor's permanent effect (an aura around the body): started and replaced through the
// effect system, following the actor's layer, switched on and off. It also gives the actor's
// skeleton its footprint component.
class ActorAttachEffectCom : public IComponent {
public:
    void InPool() override;
    void OnDestroy() override;

    void OnActorLoaded();
    void LoadAttachEffect(int32_t id, EffectInfoType type);
    void SetCurAttachEffectLayer(int layer);
    engine::GameObject* GetAttachEffectByType(EffectInfoType type) const;
    void SetAttachEffectEnabled(bool toggle);
    AttachEffectInfo* GetAttachEffectInfo(const std::string& effectName);
    void UnLoadAttachEffectInfo(int32_t id);
    void ClearAllAttachEffect();

    // The skeleton gets its footprint component (kept if it has one); with a footprint id the
    // foot events go on the current clips.
    void LoadFootprint(int32_t footprint);
    // The clips of a new animation state get the foot events.
    void RefreshFootprint();
    // The foot events go and the footprint component is destroyed.
    void ClearFootprint();
    ActorFootPrint* footPrint() const;

    static std::string EffectName(int32_t id) { return "actorAttach_" + std::to_string(id); }

    std::vector<std::unique_ptr<AttachEffectInfo>> effectInfos;
    bool effectEnabled = true;
    engine::Ref<ActorFootPrint> foot_print;

private:
    AttachEffectInfo* SlotOf(EffectInfoType type) const;
};

}  // namespace zirvel
