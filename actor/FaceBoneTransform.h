#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "actor/FaceBoneData.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Transform.h"

namespace zirvel::KneadFace {

// A working copy of one bone's local pose; the dirty parts are written back together.
class BoneData {
public:
    engine::Ref<engine::Transform> Trans;
    engine::Vector3 Position;
    engine::Quaternion Rotation = engine::Quaternion::identity;
    engine::Vector3 Scale{1, 1, 1};
    int32_t DirtyFlag = 0;
    std::string Name;

    // Takes the transform's local pose; no part is dirty afterwards.
    void Bind(engine::Transform* transform);
    void SyncData(const BoneData& other);
    void SetDirty(DirtyPos part) { DirtyFlag |= 1 << static_cast<int32_t>(part); }
    void UpdatePosX(float v);
    void UpdatePosY(float v);
    void UpdatePosZ(float v);
    void UpdateRotate(engine::Quaternion q);
    void UpdateScaleX(float v);
    void UpdateScaleY(float v);
    void UpdateScaleZ(float v);
    // Writes the dirty parts to a live transform and clears them.
    void UpdateToTransfrom();
};

// Base of a control: the bone it moves and how.
class BaseTransform {
public:
    virtual ~BaseTransform() = default;
    std::shared_ptr<BoneData> Bone = std::make_shared<BoneData>();
    FaceModifyType Type = FaceModifyType::PositionX;

    bool bound() const { return Bone->Trans.get() != nullptr; }
    // Binds the working copy to the bone and takes the bound component as the default limit.
    virtual void LoadData(engine::Transform* bone);
    virtual void UpdateWeight(float weight) { (void)weight; }
};

// Moves or scales one coordinate between three limits: minimum, default (pose at binding), maximum.
class BoneTransform : public BaseTransform {
public:
    std::array<float, 3> TransformData{};

    using BaseTransform::LoadData;
    void LoadData(engine::Transform* bone) override;
    void LoadData(float min, float max);
    float GetTransformData(TransformRange range) const;
    void SetTransformData(TransformRange range, float value);
    float GetCurrentTransformData() const;
    void SetCurrentTransformData(float value);
    // From the default towards the minimum (weight below 0) or the maximum, by |weight| in [0, 1].
    void UpdateWeight(float weight) override;
};

// Turns the bone between three rotations.
class BoneRotationTransform : public BaseTransform {
public:
    std::array<engine::Quaternion, 3> TransformData{engine::Quaternion(0, 0, 0, 0), engine::Quaternion(0, 0, 0, 0),
                                                    engine::Quaternion(0, 0, 0, 0)};

    void LoadData(engine::Transform* bone) override;
    void LoadData(engine::Quaternion min, engine::Quaternion max);
    // Limits and the current rotation as Euler angles in degrees.
    engine::Vector3 GetTransformData(TransformRange range) const;
    void SetTransformData(TransformRange range, engine::Vector3 euler);
    engine::Vector3 GetCurrentTransformData() const;
    void SetCurrentTransformData(engine::Vector3 euler);
    void UpdateWeight(float weight) override;
};

}  // namespace zirvel::KneadFace
