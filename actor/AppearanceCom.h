/*
 * Declares one actor's appearance component and the record it keeps for each part. Public calls
 * take ids and start loads, while private handlers take a path and the object that came back, so
 * asking for a part and receiving it are separate steps. The part list, skeleton reference, cached
 * renderers, replaced materials and show state are shared by these steps and by the visibility and
 * layer calls. AttachesCom and BattleCom do their work on the same actor beside it.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "actor/AppearanceData.h"
#include "actor/IComponent.h"
#include "engine/base/Object.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace zirvel {

class ActorSkeleton;
class AsyncPrefabLoadRequest;
class SpringManager;

// One loaded (or loading) part of an actor.
struct AppearancePartInfo {
    engine::Ref<engine::GameObject> gameObject;
    ActorGender gender = ActorGender::None;
    AppearancePartType partType = AppearancePartType::None;
    int32_t partID = 0;
    bool runtime = false;
    // Null while no load is tracked. The record has no destructor of its own, so erasing or
    // overwriting it does not end the request; whoever drops a record has to deal with this
    // pointer first.
    AsyncPrefabLoadRequest* request = nullptr;

    // Changes the gender alone; part type, id and scene object stay as they were.
    void UpdatePartInfo(ActorGender g) { gender = g; }
    void SetVisible(bool visible);
};

// Turns an appearance record into scene objects: the skeleton template and the head, hair and
// body parts, bound to the shared skeleton, with their sub-skeletons grafted at its sockets.
class AppearanceCom : public IComponent {
public:
    ~AppearanceCom() override;

    void Load(const AppearanceData* data, Actor* actor);
    bool LoadSkeleton(ActorGender gender, int32_t skeletonId);
    bool UpdatePart(ActorGender gender, AppearancePartType partType, int32_t partId, AppearanceLevel lod);
    bool LoadPart(ActorGender gender, AppearancePartType partType, int32_t partId);
    bool DetachPart(AppearancePartType partType);

    static std::string GetSkeletonPath(ActorGender gender, int32_t skeletonId);
    static std::string GetPartPath(ActorGender gender, AppearancePartType partType, int32_t partId, AppearanceLevel lod);
    // Returned by value, so a caller can take paths off the front without disturbing another
    // caller's queue.
    static std::deque<std::string> GetPartPathQueue(ActorGender gender, AppearancePartType partType, int32_t partId,
                                                    AppearanceLevel lod);
    static std::string GetLodName(AppearanceLevel lod);

    AppearancePartInfo* GetPartInfo(AppearancePartType type);
    const std::vector<AppearancePartInfo>& parts() const { return m_parts; }
    bool IsAllPartsLoaded() const;
    // Plain negation, so whatever IsAllPartsLoaded counts as unfinished reads as loading and the
    // two cannot disagree.
    bool IsLoading() const { return !IsAllPartsLoaded(); }
    bool IsSkeletonLoaded() const;
    ActorSkeleton* Skeleton() const;

    AppearanceShowState ShowState() const { return m_showState; }
    void set_ShowState(AppearanceShowState state);
    void RefreshShowState();

    void SetPartVisible(AppearancePartType partType, bool visible);
    void SetAllPartsVisible(bool visible, bool isUpdateSpringBones);
    void SetCurrentLayer(int layer);
    int currentLayer() const { return m_currentLayer; }
    void RefreshCachedRenderers();
    // Counts the entries held, without asking whether their renderers are still alive.
    size_t cachedRendererCount() const { return m_cachedRenderers.size(); }

    engine::Transform* GetBoneByName(const std::string& name) const;

    // The skeleton's spring-bone manager; each of these does nothing without one.
    SpringManager* SpringMgr() const;
    void StartUpdateSpringBones();
    void StopUpdateSpringBones();
    void ResetSpringBones();
    void ReloadSpringBones();
    void SetSpringManagerParameters(float stiffness, float drag);
    void UpdateParent();
    void OnActorRelocate(Actor* actor);

    engine::SkinnedMeshRenderer* FaceRenderer() const;
    void set_FaceRenderer(engine::SkinnedMeshRenderer* renderer);
    void ResetFaceMotion();

    void HideSkinMat(AppearancePartType partType);
    void RecoverAllReplacedMaterial();
    void CheckHeadSetActorReady(int32_t targetid);
    void CleanAppearance();

    void InPool() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnSkeletonArrived(const std::string& path, engine::GameObject* object);
    void HandlePartLoaded(AppearancePartType partType, const std::string& path, engine::GameObject* object);
    void AttachPart(AppearancePartInfo& record);
    void CheckAllPartsLoaded();
    void ClearSkeletonRef();
    const AppearanceData* Record() const;

    bool m_skeletonDirty = false;
    engine::Ref<ActorSkeleton> m_skeleton;
    bool m_skeletonRuntime = false;
    // Records are stored by value: adding or erasing one can invalidate pointers and references to
    // the others, including those obtained through parts().
    std::vector<AppearancePartInfo> m_parts;
    int m_currentLayer = 0;
    std::vector<engine::Ref<engine::Renderer>> m_cachedRenderers;
    // Keyed by material address, so two materials with equal contents are separate entries and one
    // material has at most one replacement.
    std::map<engine::Material*, engine::Ref<engine::Material>> replacedMaterial;
    std::vector<engine::Ref<engine::Material>> m_hidingMaterials;
    // Normal is the one state in which the rules of AttachesCom let attachments show.
    AppearanceShowState m_showState = AppearanceShowState::Normal;
    engine::Ref<engine::SkinnedMeshRenderer> m_faceRenderer;
    bool m_processLoading = false;
    bool m_ownerDying = false;
};

}  // namespace zirvel
