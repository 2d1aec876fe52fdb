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

class ActorAttachItem;
class AsyncPrefabLoadRequest;

// One attachment slot of an actor.
struct AttachLoadInfo {
    std::string path;
    std::string partName;
    engine::Ref<ActorAttachItem> attach;
    AsyncPrefabLoadRequest* request = nullptr;
    std::string curAnimationName;
    float curNormalizedTime = 0.0f;
};

// The actor's two attachment slots: loads their templates once the skeleton is there, shows
// and hides them by the animation state and action, and hands them animation names.
class AttachesCom : public IComponent {
public:
    ~AttachesCom() override;

    void InPool() override;
    void OnDestroy() override;

    void OnSkeletonLoaded();
    void LoadAttach(const std::string& partName, int32_t id);
    void ChangeAttach(const std::string& partName, int32_t id) { LoadAttach(partName, id); }
    AttachLoadInfo* GetAttachLoadInfo(const std::string& partName);
    bool IsAllAttachLoaded() const;
    void CheckAllAttachLoaded();
    void RefreshAttachesLayer(int layer);
    void ToggleAttachesShow(bool toggle);
    void RefreshShowState();
    void TryTriggerAttachShow(int targetIndex);
    void TryTriggerAttachHide(int targetIndex);
    void TryTriggerAttachAnimation(const std::string& clipName, float normalizedTime);
    void hideAttach(bool isShow);
    void ClearAttach();
    engine::GameObject* GetAttachByPartName(const std::string& partName);

    // "{root}/actor/attaches/attach_{id}.prefab".
    static std::string GetAttachItemPath(int32_t id);
    static std::string GetAttachItemName(int32_t id) { return "attach_" + std::to_string(id); }

    std::vector<std::unique_ptr<AttachLoadInfo>> attachInfos;
    bool m_attachesEnableOverride = true;

private:
    bool Allowed(ActorAttachItem& item, int actionIdx) const;
    void LazyRule(int targetIndex, bool toggle);
};

}  // namespace zirvel
