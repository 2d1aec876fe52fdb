/*
 * Builds an actor's visible body from a skeleton prefab and separate head, hair and body prefabs,
 * then decides which of them show. A load runs in steps: the skeleton and parts are requested from
 * the prefab pool, answers arrive through callbacks in either order, and each part is bound to the
 * skeleton once both are there. Each completed step asks whether anything is still outstanding;
 * when nothing is, the actor is told and the show state is applied again. Applying it can request
 * another head, which starts one more round. The part records, the skeleton reference and the two
 * loading flags are shared by all these steps, so a slot has to be detached before its instance is
 * replaced. Skin materials swapped for hiding ones must be put back before their renderers leave.
 */
#include "actor/AppearanceCom.h"

#include <algorithm>

#include "actor/Actor.h"
#include "actor/ActorSkeleton.h"
#include "actor/ImportFBXConst.h"
#include "actor/SpringManager.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncLoadRequest.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

namespace {
const char* kLoadFailed = "load asset failed at path: ";

// Resets the local pose after reparenting, so whatever offset the prefab was saved with is dropped
// and the child sits exactly at the parent's origin with unit scale.
void PlaceUnder(engine::Transform* child, engine::Transform* parent) {
    child->SetParent(parent, false);
    child->set_localPosition(engine::Vector3(0, 0, 0));
    child->set_localRotation(engine::Quaternion::identity);
    child->set_localScale(engine::Vector3(1, 1, 1));
}

// Inactive children are searched too, because parts stay deactivated while they are bound and
// while a show state hides them. A null instance gives null, so callers can pass an empty slot.
engine::SkinnedMeshRenderer* PartRenderer(engine::GameObject* instance) {
    return instance ? instance->GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
}
}  // namespace

// Touches the object only on a real change, so repeated refreshes cause no extra activation
// events. An empty slot is ignored.
void AppearancePartInfo::SetVisible(bool visible) {
    engine::GameObject* go = gameObject.get();
    if (go && go->activeSelf() != visible) go->SetActive(visible);
}

// Outstanding requests are not touched here: at shutdown their manager may already be gone
// (while the game runs, the actor's destruction cleans the appearance first).
AppearanceCom::~AppearanceCom() = default;

// Null when there is no actor or the actor has no data yet. The pointer refers to the actor's own
// record, so don't keep it across calls that may replace that record.
const AppearanceData* AppearanceCom::Record() const {
    Actor* a = actor();
    return a ? a->m_data.get() : nullptr;
}

std::string AppearanceCom::GetLodName(AppearanceLevel lod) { return std::string(ImportFBXConst::LodSuffix(lod)); }

// Female actors share one skeleton: for them id 7 still ends in "_skeleton_001.prefab". For other
// genders the id is kept and padded to three digits, so 12 becomes "012".
std::string AppearanceCom::GetSkeletonPath(ActorGender gender, int32_t skeletonId) {
    if (gender == ActorGender::Female) skeletonId = 1;
    const char* g = GenderName(static_cast<int32_t>(gender));
    return engine::Format("{0}/{1}_skeleton_{2:D3}.prefab", std::string(ZirvelConst::GameResPath) + "/actor/skeleton",
                          g ? g : "", skeletonId);
}

// The detail level appears as a suffix on the part type's folder, not in the file name, so the
// same file name recurs in each level's folder. A part id of 7 gives a name ending in
// "_007.prefab".
std::string AppearanceCom::GetPartPath(ActorGender gender, AppearancePartType partType, int32_t partId, AppearanceLevel lod) {
    const char* g = GenderName(static_cast<int32_t>(gender));
    const char* t = PartTypeName(static_cast<int32_t>(partType));
    return engine::Format("{0}/part/{1}/{2}{3}/{4}_{5}_{6:D3}.prefab", std::string(ZirvelConst::GameResPath) + "/actor",
                          g ? g : "", t ? t : "", GetLodName(lod), g ? g : "", t ? t : "", partId);
}

// Candidate paths in order of preference, from the requested level down to level 0. A value of 2
// yields the paths for 2, 1 and 0. The queue has at least one entry for any level of 0 or above,
// which LoadPart relies on when it reads the front.
std::deque<std::string> AppearanceCom::GetPartPathQueue(ActorGender gender, AppearancePartType partType, int32_t partId,
                                                        AppearanceLevel lod) {
    std::deque<std::string> queue;
    for (int level = static_cast<int>(lod); level >= 0; --level)
        queue.push_back(GetPartPath(gender, partType, partId, static_cast<AppearanceLevel>(level)));
    return queue;
}

// The result points into m_parts, so clearing the list makes it dangle and adding a record may do
// so too. Look the record up again after any call that can reach the actor or start a load.
AppearancePartInfo* AppearanceCom::GetPartInfo(AppearancePartType type) {
    for (AppearancePartInfo& p : m_parts)
        if (p.partType == type) return &p;
    return nullptr;
}

// Three things hold completion back: Load still issuing requests, a skeleton on its way, and a
// part with a pending request. A part that failed has no request left and therefore counts as
// finished, as does an empty part list.
bool AppearanceCom::IsAllPartsLoaded() const {
    if (m_processLoading || m_skeletonDirty) return false;
    return std::none_of(m_parts.begin(), m_parts.end(), [](const AppearancePartInfo& p) { return p.request != nullptr; });
}

bool AppearanceCom::IsSkeletonLoaded() const { return m_skeleton.get() != nullptr; }
ActorSkeleton* AppearanceCom::Skeleton() const { return m_skeleton.get(); }

// Starts a change of appearance. A call made while an earlier load is outstanding is logged and
// dropped, not queued, so the caller has to ask again later.
void AppearanceCom::Load(const AppearanceData* data, Actor* owner) {
    if (!data) return;
    if (!IsAllPartsLoaded()) {
        GameDebug::LogError("AppreanceCom: Load Failed, last load not finished. " + data->ToString());
        return;
    }
    if (!engine::Application::isPlaying()) {
        OnInit(owner);
        if (!m_skeleton) m_parts.clear();
    }
    Actor* a = actor();
    if (!a) {
        GameDebug::LogWarning("appearance com lost actor, please investigate");
        return;
    }
    // The record may be the actor's own, which the steps below can replace: work on a copy.
    const AppearanceData record = *data;
    const auto gender = static_cast<ActorGender>(record.gender);
    // Holds completion back while requests are being issued. Without it, a skeleton that answers
    // at once would report the actor complete before the head had even been requested.
    m_processLoading = true;
    bool changed = LoadSkeleton(gender, record.skeleton);
    AppearanceLevel lod = a->AppearanceLevel();
    changed |= UpdatePart(gender, AppearancePartType::Head, record.head, lod);
    // An actor with m_useInstantiate set gets just its skeleton and head here; hair and body are
    // left alone.
    if (!a->m_useInstantiate) {
        changed |= UpdatePart(gender, AppearancePartType::Hair, record.hair, lod);
        changed |= UpdatePart(gender, AppearancePartType::Body, record.body, lod);
    }
    // Hides the old and half-built parts until the set is complete. RefreshShowState, reached
    // through CheckAllPartsLoaded, turns the right ones on again.
    if (changed) SetAllPartsVisible(false, true);
    m_processLoading = false;
    // Covers the case where nothing is left to wait for, either because nothing changed or because
    // the answers came during the calls above. Otherwise the last arriving callback completes the
    // load.
    CheckAllPartsLoaded();
}

// Returns whether the skeleton changes. The same path keeps the current skeleton but still
// notifies the actor. A different one first detaches the parts, which zeroes their ids, so
// LoadPart fetches them again even when the new record names the same ids.
bool AppearanceCom::LoadSkeleton(ActorGender gender, int32_t skeletonId) {
    if (gender == ActorGender::None) return false;
    std::string path = GetSkeletonPath(gender, skeletonId);
    if (ActorSkeleton* current = m_skeleton.get()) {
        if (current->path == path) {
            if (Actor* a = actor()) a->OnSkeletonLoaded(current);
            return false;
        }
        // The types are copied first because DetachPart calls back into the actor, which could
        // disturb a loop running over m_parts itself.
        std::vector<AppearancePartType> types;
        for (const AppearancePartInfo& p : m_parts) types.push_back(p.partType);
        for (AppearancePartType t : types) DetachPart(t);
        ClearSkeletonRef();
    }
    // Set before the request goes out, because the callback clears it and may run before
    // LoadPrefab returns.
    m_skeletonDirty = true;
    if (!engine::Application::isPlaying()) return true;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) {
        GameDebug::LogError(kLoadFailed + path);
        m_skeletonDirty = false;
        return true;
    }
    engine::Ref<Actor> owner = actor();
    // The actor is looked up again on arrival. If it is gone by then, nobody would own the
    // instance, so it goes straight back to the pool.
    pool->LoadPrefab(path, [owner, path](engine::GameObject* go) {
        Actor* a = owner.get();
        if (!a) {
            if (go)
                if (PrefabPoolManager* p = PrefabPoolManager::Existing()) p->UnloadPrefab(go, false);
            return;
        }
        a->GetAppearance()->OnSkeletonArrived(path, go);
    });
    return true;
}

// Receives the skeleton. A missing prefab still clears the dirty flag and runs the completion
// check, so a failed load doesn't block later ones.
void AppearanceCom::OnSkeletonArrived(const std::string& path, engine::GameObject* object) {
    if (!object) {
        GameDebug::LogError(kLoadFailed + path);
        m_skeletonDirty = false;
        CheckAllPartsLoaded();
        return;
    }
    m_skeletonDirty = false;
    m_skeleton = object->GetComponent<ActorSkeleton>();
    m_skeletonRuntime = engine::Application::isPlaying();
    Actor* a = actor();
    if (!m_skeleton) {
        if (a) a->OnSkeletonLoaded(nullptr);
        return;
    }
    if (!a) return;
    PlaceUnder(object->transform(), a->transform());
    // Has to follow the placement above, since the springs' parent is refreshed from the new
    // position in the hierarchy.
    UpdateParent();
    // Parts that arrived before the skeleton were stored unbound by HandlePartLoaded; they are
    // bound here, before the actor hears about the skeleton.
    for (AppearancePartInfo& p : m_parts)
        if (p.gameObject) AttachPart(p);
    a->OnSkeletonLoaded(m_skeleton.get());
    CheckAllPartsLoaded();
}

// An id of 0 or below means an empty slot. The result tells Load whether to hide the parts;
// detaching reports a change whenever the slot has a record, even one that is already empty.
bool AppearanceCom::UpdatePart(ActorGender gender, AppearancePartType partType, int32_t partId, AppearanceLevel) {
    if (partId <= 0) return DetachPart(partType);
    return LoadPart(gender, partType, partId);
}

// Returns false when the slot already has this id, loaded or still on its way, so repeated calls
// don't restart a request. Otherwise the old instance is detached or the pending request killed,
// which keeps a late answer for the old id from landing in the new record.
bool AppearanceCom::LoadPart(ActorGender gender, AppearancePartType partType, int32_t partId) {
    if (partType == AppearancePartType::None) return false;
    AppearancePartInfo* record = GetPartInfo(partType);
    if (record && record->partID == partId) return false;
    if (record) {
        if (record->gameObject) DetachPart(partType);
        record = GetPartInfo(partType);
        if (record->request) {
            record->request->Kill();
            record->request = nullptr;
        }
    } else {
        m_parts.push_back(AppearancePartInfo{});
        record = &m_parts.back();
    }
    record->partType = partType;
    record->partID = partId;
    record->UpdatePartInfo(gender);
    Actor* a = actor();
    AppearanceLevel lod = a ? a->AppearanceLevel() : AppearanceLevel::High;
    if (!engine::Application::isPlaying()) return true;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return true;
    std::deque<std::string> queue = GetPartPathQueue(gender, partType, partId, lod);
    // Taken before the queue is moved into the request. It is the preferred path and serves the
    // error message, whichever level ends up being loaded.
    std::string path = queue.front();
    engine::Ref<Actor> owner = a;
    AsyncPrefabLoadRequest* request = pool->LoadPrefabNew(std::move(queue), [owner, partType, path](engine::GameObject* go) {
        Actor* live = owner.get();
        if (!live) {
            if (go)
                if (PrefabPoolManager* p = PrefabPoolManager::Existing()) p->UnloadPrefab(go, false);
            return;
        }
        live->GetAppearance()->HandlePartLoaded(partType, path, go);
    });
    // A queue with no existing file answers at once with nothing, before the request returns.
    if (AppearancePartInfo* still = GetPartInfo(partType); still && still->partID == partId && still->gender == gender)
        still->request = request;
    return true;
}

// Stores an arrived part. A null object still clears the request, so the load can finish with that
// part missing. With no record left to own it, the instance returns to the pool.
void AppearanceCom::HandlePartLoaded(AppearancePartType partType, const std::string& path, engine::GameObject* object) {
    AppearancePartInfo* record = GetPartInfo(partType);
    if (!object) GameDebug::LogError(kLoadFailed + path);
    if (!record) {
        if (object)
            if (PrefabPoolManager* p = PrefabPoolManager::Existing()) p->UnloadPrefab(object, false);
        return;
    }
    // The skeleton's manager drives every spring bone, grafted ones included.
    if (object)
        for (SpringManager* own : object->GetComponentsInChildren<SpringManager>(true)) own->set_enabled(false);
    record->gameObject = object;
    record->request = nullptr;
    record->runtime = engine::Application::isPlaying();
    // While the skeleton is absent or being replaced the part just waits in its record;
    // OnSkeletonArrived binds it later.
    if (object && m_skeleton && !m_skeletonDirty) AttachPart(*record);
    CheckAllPartsLoaded();
}

// Binds a part to the skeleton: its extra bones move over to the skeleton's sockets, its renderer
// is pointed at the skeleton's bones by name, and the instance goes under the actor. The part is
// left inactive for the show state to reveal. Without a skeleton, instance or skinned renderer
// nothing is bound.
void AppearanceCom::AttachPart(AppearancePartInfo& record) {
    ActorSkeleton* skeleton = m_skeleton.get();
    engine::GameObject* instance = record.gameObject.get();
    if (!skeleton || !instance) return;
    engine::SkinnedMeshRenderer* renderer = PartRenderer(instance);
    if (!renderer) return;
    instance->set_name(renderer->gameObject()->name());
    instance->SetActive(false);

    // For each socket name, finds the matching node in the part and hands its children to the
    // skeleton. Sockets the part lacks are skipped.
    auto graft = [&](auto sockets) {
        for (std::string_view socket : sockets) {
            engine::Transform* node = instance->transform()->Find(socket);
            if (!node) {
                // Searched at any depth.
                std::vector<engine::Transform*> all = instance->GetComponentsInChildren<engine::Transform>(true);
                for (engine::Transform* t : all)
                    if (t->name() == socket) {
                        node = t;
                        break;
                    }
            }
            if (!node) continue;
            // Collected before any are handed over, because moving a child changes the node's
            // child list and an index loop would then skip some.
            std::vector<engine::Transform*> children;
            for (int i = 0; i < node->childCount(); ++i) children.push_back(node->GetChild(i));
            for (engine::Transform* c : children) skeleton->AddCustomSkeleton(socket, c);
        }
    };
    // This gender grafts both socket sets whatever the part type; for the others hair supplies
    // head sockets and body supplies body sockets.
    if (record.gender == ActorGender::NpcFemale) {
        graft(ZirvelConst::Body_Bone);
        graft(ZirvelConst::Head_Bone);
    } else if (record.partType == AppearancePartType::Hair) {
        graft(ZirvelConst::Head_Bone);
    } else if (record.partType == AppearancePartType::Body) {
        graft(ZirvelConst::Body_Bone);
    }

    // Runs after grafting, so names are resolved against a skeleton that has already received the
    // part's own bones.
    if (auto* info = instance->GetComponentInChildren<SkinInfo>(true)) {
        // Mesh weights refer to bones by index, so a bone that isn't found keeps its place as
        // null. Dropping it would shift the later bones: with three names and the second missing,
        // the third must still be at index 2.
        std::vector<engine::Transform*> bones(info->boneNames.size(), nullptr);
        for (size_t i = 0; i < info->boneNames.size(); ++i) {
            bones[i] = skeleton->GetBoneByName(info->boneNames[i]);
            if (!bones[i]) GameDebug::LogWarningFormat("attach part: cannot find skin bone {0} in skeleton", info->boneNames[i]);
        }
        renderer->set_bones(bones);
        if (!info->rootBoneName.empty()) renderer->set_rootBone(skeleton->GetBoneByName(info->rootBoneName));
    }
    if (record.partType == AppearancePartType::Head) set_FaceRenderer(renderer);
    if (Actor* a = actor()) PlaceUnder(instance->transform(), a->transform());
}

// Empties a slot but keeps its record, with id 0, so a later LoadPart for the same id isn't taken
// as already done. Returns false when the slot has no record.
bool AppearanceCom::DetachPart(AppearancePartType partType) {
    AppearancePartInfo* record = GetPartInfo(partType);
    if (!record) return false;
    // Must come before the instance is let go: the originals are put back through the part's
    // renderer, which can't be reached once gameObject is cleared, and the pooled instance would
    // otherwise keep hiding materials.
    if (partType == AppearancePartType::Body && !replacedMaterial.empty()) RecoverAllReplacedMaterial();
    if (partType == AppearancePartType::Head) set_FaceRenderer(nullptr);
    // Looked up again because the face change above calls into the actor, which may have altered
    // m_parts.
    record = GetPartInfo(partType);
    if (engine::GameObject* go = record->gameObject.get()) {
        record->gameObject = nullptr;
        // When the owner is being destroyed its child objects go with it, so the reference is
        // dropped and nothing is handed to the pool.
        if (!m_ownerDying) {
            if (PrefabPoolManager* pool = PrefabPoolManager::Existing()) pool->UnloadPrefab(go, false);
            else engine::Object::Destroy(go);
        }
    }
    if (record->request) {
        record->request->Kill();
        record->request = nullptr;
    }
    record->gender = ActorGender::None;
    // Takes back what AttachPart grafted for this slot, so the next hair or body starts with free
    // sockets.
    if (ActorSkeleton* skeleton = m_skeleton.get()) {
        if (partType == AppearancePartType::Hair)
            for (std::string_view s : ZirvelConst::Head_Bone) skeleton->RemoveCustomSkeleton(s);
        if (partType == AppearancePartType::Body)
            for (std::string_view s : ZirvelConst::Body_Bone) skeleton->RemoveCustomSkeleton(s);
    }
    record->partID = 0;
    return true;
}

// Hands the skeleton back to the pool if it arrived during play and the owner isn't being
// destroyed; in the other cases just the reference is dropped.
void AppearanceCom::ClearSkeletonRef() {
    if (ActorSkeleton* skeleton = m_skeleton.get()) {
        if (engine::Application::isPlaying() && m_skeletonRuntime && !m_ownerDying) {
            if (PrefabPoolManager* pool = PrefabPoolManager::Existing()) pool->UnloadPrefab(skeleton->gameObject(), false);
        }
    }
    m_skeleton = nullptr;
}

// Called after each arrival, and acts when nothing is outstanding. With head and body pending, the
// first answer stops at the check and the second one notifies the actor and refreshes the display.
void AppearanceCom::CheckAllPartsLoaded() {
    if (!IsAllPartsLoaded()) return;
    if (Actor* a = actor()) a->OnAllPartsLoaded();
    RefreshShowState();
}

// A change requested during a load is dropped, not remembered, and setting the current state again
// does nothing.
void AppearanceCom::set_ShowState(AppearanceShowState state) {
    if (!IsAllPartsLoaded() || state == m_showState) return;
    m_showState = state;
    RefreshShowState();
}

// Applies the current show state to whatever parts exist. It also runs after each completed load,
// so its steps have to be repeatable.
void AppearanceCom::RefreshShowState() {
    Actor* a = actor();
    const AppearanceData* record = Record();
    if (!a || !record) return;
    switch (m_showState) {
        case AppearanceShowState::Normal:
            RecoverAllReplacedMaterial();
            a->ToggleAttachEffect(true);
            // Brings back the record's own head if OnlyHair had swapped it. The replacement loads
            // asynchronously, and its arrival leads back here, where the ids then match and no
            // further load starts.
            CheckHeadSetActorReady(record->head);
            SetPartVisible(AppearancePartType::Body, true);
            SetPartVisible(AppearancePartType::Hair, true);
            SetPartVisible(AppearancePartType::Head, true);
            break;
        case AppearanceShowState::OnlyCloth:
            a->ToggleAttachEffect(false);
            SetPartVisible(AppearancePartType::Body, true);
            SetPartVisible(AppearancePartType::Hair, false);
            SetPartVisible(AppearancePartType::Head, false);
            // Body stays visible here, so its skin materials are hidden instead, leaving the
            // clothing.
            HideSkinMat(AppearancePartType::Body);
            break;
        case AppearanceShowState::OnlyHair:
            a->ToggleAttachEffect(false);
            SetPartVisible(AppearancePartType::Body, false);
            SetPartVisible(AppearancePartType::Hair, true);
            SetPartVisible(AppearancePartType::Head, true);
            CheckHeadSetActorReady(ZirvelConst::OnlyHairHeadId);
            a->SetSpeechUpdate(false);
            break;
    }
    a->RefreshAttachShowState();
}

void AppearanceCom::SetPartVisible(AppearancePartType partType, bool visible) {
    for (AppearancePartInfo& p : m_parts)
        if (p.partType == partType) p.SetVisible(visible);
}

// Showing is refused while loading, hiding is not. The spring flag has an effect only when
// showing.
void AppearanceCom::SetAllPartsVisible(bool visible, bool isUpdateSpringBones) {
    if (visible && IsLoading()) return;
    for (AppearancePartInfo& p : m_parts) p.SetVisible(visible);
    if (visible) {
        // Must follow the activation above, since the cache gathers renderers on active objects
        // and would miss parts still hidden.
        RefreshCachedRenderers();
        if (isUpdateSpringBones) StartUpdateSpringBones();
    }
}

// The spring helpers below go through this lookup, so they do nothing while there is no skeleton
// or it has no manager.
SpringManager* AppearanceCom::SpringMgr() const {
    ActorSkeleton* s = m_skeleton.get();
    return s ? s->gameObject()->GetComponent<SpringManager>() : nullptr;
}

void AppearanceCom::StartUpdateSpringBones() {
    if (SpringManager* m = SpringMgr()) m->set_enabled(true);
}
void AppearanceCom::StopUpdateSpringBones() {
    if (SpringManager* m = SpringMgr()) m->set_enabled(false);
}
void AppearanceCom::ResetSpringBones() {
    if (SpringManager* m = SpringMgr()) m->ResetBones();
}
void AppearanceCom::ReloadSpringBones() {
    if (SpringManager* m = SpringMgr()) m->CollectSpringBones();
}
void AppearanceCom::SetSpringManagerParameters(float stiffness, float drag) {
    if (SpringManager* m = SpringMgr()) m->SetStiffnessAndDragForce(stiffness, drag);
}
void AppearanceCom::UpdateParent() {
    if (SpringManager* m = SpringMgr()) m->UpdateParent();
}
// Resets the springs when their platform is a transform other than the owner's; with no platform
// or no owner nothing happens.
void AppearanceCom::OnActorRelocate(Actor* owner) {
    SpringManager* m = SpringMgr();
    SpringPlatform* p = m ? m->platform.get() : nullptr;
    if (p && owner && p->transform() != owner->transform()) m->ResetBones();
}

// Rebuilds the cache from active renderers and gives them the stored layer, so parts loaded after
// SetCurrentLayer end up on the same layer as the rest.
void AppearanceCom::RefreshCachedRenderers() {
    Actor* a = actor();
    if (!a) return;
    m_cachedRenderers.clear();
    for (AppearancePartInfo& p : m_parts)
        if (engine::GameObject* go = p.gameObject.get())
            for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(false)) m_cachedRenderers.emplace_back(r);
    for (const engine::Ref<engine::Renderer>& r : m_cachedRenderers)
        if (r) r->gameObject()->set_layer(m_currentLayer);
}

void AppearanceCom::SetCurrentLayer(int layer) {
    for (const engine::Ref<engine::Renderer>& r : m_cachedRenderers) {
        if (r) r->gameObject()->set_layer(layer);
        else engine::Debug::LogError("SetCurrentLayer render未找到，类型为：Renderer");
    }
    // The cache stays, so that every later change reaches the same renderers; gone ones leave it.
    std::erase_if(m_cachedRenderers, [](const engine::Ref<engine::Renderer>& r) { return !r; });
    // Remembered for renderers cached later; RefreshCachedRenderers applies it to them.
    m_currentLayer = layer;
}

engine::Transform* AppearanceCom::GetBoneByName(const std::string& name) const {
    ActorSkeleton* s = m_skeleton.get();
    return s ? s->GetBoneByName(name) : nullptr;
}

engine::SkinnedMeshRenderer* AppearanceCom::FaceRenderer() const { return m_faceRenderer.get(); }

// Notifies the actor on clearing as well: DetachPart passes null, so the actor is told before the
// head instance goes.
void AppearanceCom::set_FaceRenderer(engine::SkinnedMeshRenderer* renderer) {
    m_faceRenderer = renderer;
    if (Actor* a = actor()) a->OnFaceLoaded(renderer);
}

void AppearanceCom::ResetFaceMotion() {
    engine::SkinnedMeshRenderer* r = m_faceRenderer.get();
    if (!r) return;
    for (int i = 0; i < r->sharedMesh.blendShapeCount(); ++i) r->SetBlendShapeWeight(i, 0.0f);
}

// Swaps each material whose shader name contains "nico_skin" for a new hiding one and records
// which original it replaced. Materials that are already hiding ones are skipped, so repeated
// refreshes don't stack replacements.
void AppearanceCom::HideSkinMat(AppearancePartType partType) {
    AppearancePartInfo* p = GetPartInfo(partType);
    engine::SkinnedMeshRenderer* r = p ? PartRenderer(p->gameObject.get()) : nullptr;
    if (!r) return;
    std::vector<engine::Material*> mats = r->sharedMaterials();
    for (engine::Material*& m : mats) {
        if (!m || replacedMaterial.count(m)) continue;
        engine::Shader* shader = m->shader();
        if (!shader || shader->name().find("nico_skin") == std::string::npos) continue;
        auto* hiding = engine::Asset::Create<engine::Material>(engine::Shader::Find("Zirvel/ZHideAll"));
        replacedMaterial.emplace(hiding, engine::Ref<engine::Material>(m));
        m_hidingMaterials.emplace_back(hiding);
        m = hiding;
    }
    // The loop changed a local copy of the list, so it has to be written back to take effect.
    r->set_sharedMaterials(mats);
}

void AppearanceCom::RecoverAllReplacedMaterial() {
    if (replacedMaterial.empty()) return;
    for (AppearancePartInfo& p : m_parts) {
        engine::SkinnedMeshRenderer* r = PartRenderer(p.gameObject.get());
        if (!r) continue;
        std::vector<engine::Material*> mats = r->sharedMaterials();
        for (engine::Material*& m : mats) {
            auto it = replacedMaterial.find(m);
            if (it != replacedMaterial.end()) m = it->second.get();
        }
        r->set_sharedMaterials(mats);
    }
    // Destroyed after the renderers have their originals back; the other order would leave them
    // pointing at destroyed materials.
    for (engine::Ref<engine::Material>& m : m_hidingMaterials)
        if (m) engine::Object::Destroy(m.get());
    m_hidingMaterials.clear();
    replacedMaterial.clear();
}

// Makes the head slot hold the given id, loading it if it differs. Without a head record nothing
// is loaded.
void AppearanceCom::CheckHeadSetActorReady(int32_t targetid) {
    Actor* a = actor();
    if (!a) return;
    // Loops by index and reads the size each time, because LoadPart can change m_parts while the
    // loop runs.
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].partType != AppearancePartType::Head || m_parts[i].partID == targetid) continue;
        // Comes before the load, which may answer before LoadPart returns.
        a->SetActorReady(false);
        LoadPart(a->GetActorGender(), AppearancePartType::Head, targetid);
    }
}

// Order matters: materials go back while the renderers are still reachable, parts are detached
// while the skeleton is there to release their grafted bones, and the skeleton goes last.
void AppearanceCom::CleanAppearance() {
    RecoverAllReplacedMaterial();
    std::vector<AppearancePartType> types;
    for (const AppearancePartInfo& p : m_parts) types.push_back(p.partType);
    for (AppearancePartType t : types) DetachPart(t);
    m_parts.clear();
    ClearSkeletonRef();
    m_processLoading = false;
}

void AppearanceCom::InPool() {
    IComponent::InPool();
    CleanAppearance();
}

void AppearanceCom::OnEnable() {
    if (!actor()) return;
    // Blend shape weights stay on the renderer while the actor is inactive, so the face is set
    // back to neutral on each enable.
    ResetFaceMotion();
}

void AppearanceCom::OnDestroy() {
    // The instances under the actor's object go down with it: parking them would leave dead
    // entries in the template pool (their markers give their references back by themselves).
    m_ownerDying = true;
    // Skipped outside play or once the game root is gone, when the objects used in the cleanup may
    // no longer exist. The base teardown follows because the cleanup still needs the actor.
    if (engine::Application::isPlaying() && GameRoot::Existing()) CleanAppearance();
    IComponent::OnDestroy();
}

}  // namespace zirvel
