#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actor/ActorSkeleton.h"
#include "actor/FaceBoneData.h"
#include "actor/FaceBoneTransform.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace zirvel::KneadFace {

// Drives the head bones of an actor's skeleton from the bone values of a face code: the shape
// file of the body type lists the controls (bone, axis, limits) and groups them; a group weight
// runs from -1 (every control at its minimum) through 0 (the pose at binding) to 1 (maximum).
class FaceBoneControl : public engine::Behaviour {
    ZIRVEL_TYPE(FaceBoneControl, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<FaceBoneControl>&) {}

    // Parsed shape data per body type, shared by every actor for the whole run.
    static std::map<RoleShape, FaceBoneDatas> dataMat;
    // The asset path of a body type's shape file.
    static std::string ShapePath(RoleShape shape);

    // Binds to the first skeleton among the object's children (inactive ones included) and
    // prepares the controls of the shape; nothing when there is none or it is already bound.
    void Initial(engine::GameObject* actorObject, RoleShape shape);
    // A weight in [-1, 1] for one group.
    void ProcessKneadBone(int32_t groupId, float weight);
    void CleanData();
    void ResetBoneData();
    void ResetRawData();

    engine::Ref<ActorSkeleton> roleSkeleton;
    std::vector<std::vector<std::shared_ptr<BaseTransform>>> controlGroups;
    std::map<engine::Transform*, std::vector<std::shared_ptr<BoneData>>> tfKneadFace;
    const FaceBoneDatas* fbData = nullptr;
    std::optional<std::string> rawDataPath;

protected:
    void OnDestroy() override;

private:
    void MakeControlGroups();

    // The groups as they are applied: each control with its working copy, its kind (so the
    // weight needs no virtual call) and the range in m_sharing of the working copies of the
    // other controls bound to the same bone (empty for an unbound control), so a weight needs no
    // lookup.
    enum class Kind : uint8_t { Linear, Rotation, Other };
    struct Member {
        BaseTransform* control;
        BoneData* bone;
        uint32_t sharingBegin;
        uint32_t sharingEnd;
        Kind kind;
    };
    std::vector<std::vector<Member>> m_applyGroups;
    std::vector<BoneData*> m_sharing;
};

void RegisterFaceBoneControl();

}  // namespace zirvel::KneadFace
