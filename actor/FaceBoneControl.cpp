/*
 * Binds the bone controls of a face shape to an actor's skeleton and turns group weights into bone
 * poses. Initial has to run first: it finds the skeleton, takes the parsed shape from dataMat or
 * loads it, and has MakeControlGroups build the controls. ProcessKneadBone then works on flat
 * member lists prepared there, and does nothing while they are empty. Several controls can move
 * one bone, each with its own working copy of the pose, so each change is copied to the others
 * before the bone is written.
 */
#include "actor/FaceBoneControl.h"

#include "actor/ActorSkeleton.h"
#include "actor/KneadFaceData.h"
#include "core/base/GameRoot.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace zirvel::KneadFace {

// Nodes of a std::map do not move on insertion, so the fbData pointers of other actors stay valid
// when another shape is added.
std::map<RoleShape, FaceBoneDatas> FaceBoneControl::dataMat;

std::string FaceBoneControl::ShapePath(RoleShape shape) {
    return std::string(KneadFaceConst::resourcePath) + "shape/" + std::string(RoleShapeFileName(shape)) + ".bytes";
}

void FaceBoneControl::Initial(engine::GameObject* actorObject, RoleShape shape) {
    if (!actorObject) return;
    ActorSkeleton* skeleton = actorObject->GetComponentInChildren<ActorSkeleton>(true);
    // The shape is not compared, so a different shape on the same skeleton needs ResetBoneData
    // before this call.
    if (!skeleton || skeleton == roleSkeleton.get()) return;
    roleSkeleton = skeleton;
    // Returns the file reference taken for an earlier shape; this must happen before rawDataPath
    // is overwritten below, or the old path would be lost.
    ResetRawData();
    auto found = dataMat.find(shape);
    if (found == dataMat.end()) {
        ResourceManager* res = GameRoot::ExistingResources();
        if (!res) return;
        const std::string path = ShapePath(shape);
        auto* text = dynamic_cast<engine::TextAsset*>(res->LoadSync(path));
        std::optional<FaceBoneDatas> parsed;
        if (text) parsed = FaceBoneDatas::Read(std::span<const uint8_t>(text->bytes()), path);
        if (!parsed) {
            // Nothing usable: the reference goes back at once and no group is built for this
            // skeleton.
            res->Unload(path);
            fbData = nullptr;
            CleanData();
            return;
        }
        found = dataMat.emplace(shape, std::move(*parsed)).first;
        // Only the component that loaded the file holds a reference to give back; one that finds
        // the shape in dataMat has no path.
        rawDataPath = path;
    }
    fbData = &found->second;
    // MakeControlGroups returns early when groups exist, so the old ones have to go first.
    CleanData();
    MakeControlGroups();
}

void FaceBoneControl::MakeControlGroups() {
    if (!fbData || !controlGroups.empty()) return;
    ActorSkeleton* skeleton = roleSkeleton.get();
    std::vector<std::shared_ptr<BaseTransform>> controls;
    controls.reserve(fbData->BoneDatas.size());
    for (const FaceBoneData& record : fbData->BoneDatas) {
        std::shared_ptr<BaseTransform> control;
        if (record.type == FaceModifyType::Rotation) {
            auto rot = std::make_shared<BoneRotationTransform>();
            rot->LoadData(record.minRot, record.maxRot);
            control = rot;
        } else {
            auto lin = std::make_shared<BoneTransform>();
            lin->LoadData(record.minValue, record.maxValue);
            control = lin;
        }
        // The type must be set before LoadData(bone), which uses it to choose the pose component
        // that becomes the default value.
        control->Type = record.type;
        control->Bone->Name = record.name;
        engine::Transform* bone = skeleton ? skeleton->GetBoneByName(record.name) : nullptr;
        if (bone) {
            control->LoadData(bone);
            tfKneadFace[bone].push_back(control->Bone);
        } else {
            // An unbound control is still added below, because group ids are positions in this
            // list and would shift if one were left out.
            engine::Debug::LogError("not found tranf: " + record.name);
        }
        controls.push_back(std::move(control));
    }
    controlGroups.reserve(fbData->Groups.size());
    for (const FaceGroupData& group : fbData->Groups) {
        std::vector<std::shared_ptr<BaseTransform>> members;
        // Ids outside the list are dropped: with three controls, -1 and 3 are skipped and 0 to 2
        // are kept.
        for (int16_t id : group.controlIds)
            if (id >= 0 && static_cast<size_t>(id) < controls.size()) members.push_back(controls[static_cast<size_t>(id)]);
        controlGroups.push_back(std::move(members));
    }
    // The bone lists are complete now; their working copies stay while the groups live.
    m_applyGroups.reserve(controlGroups.size());
    // Raw pointers are enough here: controlGroups owns the controls, and tfKneadFace keeps alive
    // even the working copies whose control is in no group.
    for (const auto& group : controlGroups) {
        std::vector<Member> members;
        members.reserve(group.size());
        for (const auto& control : group) {
            Member m{control.get(), control->Bone.get(), 0, 0, Kind::Other};
            if (dynamic_cast<BoneRotationTransform*>(m.control))
                m.kind = Kind::Rotation;
            else if (dynamic_cast<BoneTransform*>(m.control))
                m.kind = Kind::Linear;
            // Ranges are stored as indexes because m_sharing can reallocate while it grows. If the
            // first three members share one bone, each has two others, giving the ranges 0 to 2, 2
            // to 4 and 4 to 6.
            m.sharingBegin = static_cast<uint32_t>(m_sharing.size());
            if (engine::Transform* bone = m.bone->Trans.get()) {
                auto shared = tfKneadFace.find(bone);
                if (shared != tfKneadFace.end())
                    for (const auto& other : shared->second)
                        if (other.get() != m.bone) m_sharing.push_back(other.get());
            }
            m.sharingEnd = static_cast<uint32_t>(m_sharing.size());
            members.push_back(m);
        }
        m_applyGroups.push_back(std::move(members));
    }
}

void FaceBoneControl::ProcessKneadBone(int32_t groupId, float weight) {
    if (m_applyGroups.empty() || groupId < 0 || static_cast<size_t>(groupId) >= m_applyGroups.size()) return;
    const std::vector<Member>& group = m_applyGroups[static_cast<size_t>(groupId)];
    BoneData* const* sharing = m_sharing.data();
    for (const Member& m : group) {
        // The other copies of the bone take this copy's pose with the new value in it; they are
        // filled from the pose before the value is set, which ends the same as copying after.
        BoneData* const* first = sharing + m.sharingBegin;
        BoneData* const* last = sharing + m.sharingEnd;
        switch (m.kind) {
            case Kind::Linear: {
                auto* control = static_cast<BoneTransform*>(m.control);
                const float value = control->WeightedValue(weight);
                for (BoneData* const* o = first; o != last; ++o) {
                    (*o)->SyncData(*m.bone);
                    BoneTransform::SetComponent(**o, control->Type, value);
                }
                control->SetCurrentTransformData(value);
                break;
            }
            case Kind::Rotation: {
                engine::Quaternion q;
                static_cast<BoneRotationTransform*>(m.control)->WeightedRotation(weight, q);
                for (BoneData* const* o = first; o != last; ++o) {
                    (*o)->SyncData(*m.bone);
                    (*o)->Rotation = q;
                }
                m.bone->UpdateRotate(q);
                break;
            }
            case Kind::Other:
                // The new value is not known beforehand for this kind, so the control is updated
                // first and its pose copied afterwards.
                m.control->UpdateWeight(weight);
                for (BoneData* const* o = first; o != last; ++o) (*o)->SyncData(*m.bone);
                break;
        }
    }
    // Bones are written only after all members have been worked out. With PositionX and PositionY
    // of one bone in a group, both copies then hold both values, so the second write does not undo
    // the first.
    for (const Member& m : group) m.bone->UpdateToTransfrom();
}

// The lists of raw pointers are dropped together with their owners; clearing only the owners would
// leave them dangling. The skeleton and fbData are kept.
void FaceBoneControl::CleanData() {
    m_applyGroups.clear();
    m_sharing.clear();
    controlGroups.clear();
    tfKneadFace.clear();
}

void FaceBoneControl::ResetBoneData() {
    CleanData();
    // With no skeleton remembered, the next Initial binds again even to the same one.
    roleSkeleton = nullptr;
}

void FaceBoneControl::ResetRawData() {
    if (!rawDataPath) return;
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(*rawDataPath);
    // Forgetting the path keeps a second call, such as the one from OnDestroy, from unloading the
    // file twice. The parsed data in dataMat owns its contents and is not affected.
    rawDataPath.reset();
}

void FaceBoneControl::OnDestroy() { ResetRawData(); }

void RegisterFaceBoneControl() { engine::TypeRegistry::Get().Register<FaceBoneControl>(); }

}  // namespace zirvel::KneadFace
