#include "actor/FaceBoneControl.h"

#include "actor/ActorSkeleton.h"
#include "actor/KneadFaceData.h"
#include "core/base/GameRoot.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace zirvel::KneadFace {

std::map<RoleShape, FaceBoneDatas> FaceBoneControl::dataMat;

std::string FaceBoneControl::ShapePath(RoleShape shape) {
    return std::string(KneadFaceConst::resourcePath) + "shape/" + std::string(RoleShapeFileName(shape)) + ".bytes";
}

void FaceBoneControl::Initial(engine::GameObject* actorObject, RoleShape shape) {
    if (!actorObject) return;
    ActorSkeleton* skeleton = actorObject->GetComponentInChildren<ActorSkeleton>(true);
    if (!skeleton || skeleton == roleSkeleton.get()) return;
    roleSkeleton = skeleton;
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
        rawDataPath = path;
    }
    fbData = &found->second;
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
        control->Type = record.type;
        control->Bone->Name = record.name;
        engine::Transform* bone = skeleton ? skeleton->GetBoneByName(record.name) : nullptr;
        if (bone) {
            control->LoadData(bone);
            tfKneadFace[bone].push_back(control->Bone);
        } else {
            engine::Debug::LogError("not found tranf: " + record.name);
        }
        controls.push_back(std::move(control));
    }
    controlGroups.reserve(fbData->Groups.size());
    for (const FaceGroupData& group : fbData->Groups) {
        std::vector<std::shared_ptr<BaseTransform>> members;
        for (int16_t id : group.controlIds)
            if (id >= 0 && static_cast<size_t>(id) < controls.size()) members.push_back(controls[static_cast<size_t>(id)]);
        controlGroups.push_back(std::move(members));
    }
    // The bone lists are complete now; their addresses stay while the groups live.
    m_applyGroups.reserve(controlGroups.size());
    for (const auto& group : controlGroups) {
        std::vector<Member> members;
        members.reserve(group.size());
        for (const auto& control : group) {
            engine::Transform* bone = control->Bone->Trans.get();
            auto shared = bone ? tfKneadFace.find(bone) : tfKneadFace.end();
            members.push_back({control.get(), control->Bone.get(), shared == tfKneadFace.end() ? nullptr : &shared->second});
        }
        m_applyGroups.push_back(std::move(members));
    }
}

void FaceBoneControl::ProcessKneadBone(int32_t groupId, float weight) {
    if (m_applyGroups.empty() || groupId < 0 || static_cast<size_t>(groupId) >= m_applyGroups.size()) return;
    const std::vector<Member>& group = m_applyGroups[static_cast<size_t>(groupId)];
    for (const Member& m : group) {
        m.control->UpdateWeight(weight);
        if (!m.sharing) continue;
        for (const auto& other : *m.sharing)
            if (other.get() != m.bone) other->SyncData(*m.bone);
    }
    for (const Member& m : group) m.bone->UpdateToTransfrom();
}

void FaceBoneControl::CleanData() {
    m_applyGroups.clear();
    controlGroups.clear();
    tfKneadFace.clear();
}

void FaceBoneControl::ResetBoneData() {
    CleanData();
    roleSkeleton = nullptr;
}

void FaceBoneControl::ResetRawData() {
    if (!rawDataPath) return;
    if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(*rawDataPath);
    rawDataPath.reset();
}

void FaceBoneControl::OnDestroy() { ResetRawData(); }

void RegisterFaceBoneControl() { engine::TypeRegistry::Get().Register<FaceBoneControl>(); }

}  // namespace zirvel::KneadFace
