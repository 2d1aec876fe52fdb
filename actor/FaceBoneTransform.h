#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "actor/FaceBoneData.h"
#include "engine/base/Mathf.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Transform.h"

namespace zirvel::KneadFace {

namespace detail {

// |weight| in [0, 1]; NaN moves nothing.
inline float WeightAmount(float weight) {
    const float a = std::fabs(weight);
    return a >= 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f;  // NaN fails the first test
}

inline bool SameComponents(const engine::Quaternion& a, const engine::Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline float SqrLength(const engine::Quaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }

}  // namespace detail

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
    void SyncData(const BoneData& other) {
        Position = other.Position;
        Rotation = other.Rotation;
        Scale = other.Scale;
    }
    void SetDirty(DirtyPos part) { DirtyFlag |= 1 << static_cast<int32_t>(part); }
    void UpdatePosX(float v) { Position.x = v; SetDirty(DirtyPos::Position); }
    void UpdatePosY(float v) { Position.y = v; SetDirty(DirtyPos::Position); }
    void UpdatePosZ(float v) { Position.z = v; SetDirty(DirtyPos::Position); }
    void UpdateRotate(engine::Quaternion q) { Rotation = q; SetDirty(DirtyPos::Rotation); }
    void UpdateScaleX(float v) { Scale.x = v; SetDirty(DirtyPos::Scale); }
    void UpdateScaleY(float v) { Scale.y = v; SetDirty(DirtyPos::Scale); }
    void UpdateScaleZ(float v) { Scale.z = v; SetDirty(DirtyPos::Scale); }
    // Writes the dirty parts to a live transform and clears them.
    void UpdateToTransfrom() {
        engine::Transform* t = Trans.get();
        if (DirtyFlag == 0 || !t) return;
        if (DirtyFlag & (1 << static_cast<int32_t>(DirtyPos::Position))) t->set_localPosition(Position);
        if (DirtyFlag & (1 << static_cast<int32_t>(DirtyPos::Rotation))) t->set_localRotation(Rotation);
        if (DirtyFlag & (1 << static_cast<int32_t>(DirtyPos::Scale))) t->set_localScale(Scale);
        DirtyFlag = 0;
    }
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
    void SetCurrentTransformData(float value) {
        SetComponent(*Bone, Type, value);
        if (IsPosition(Type)) Bone->SetDirty(DirtyPos::Position);
        else if (IsScale(Type)) Bone->SetDirty(DirtyPos::Scale);
    }
    // From the default towards the minimum (weight below 0) or the maximum, by |weight| in [0, 1].
    void UpdateWeight(float weight) override { SetCurrentTransformData(WeightedValue(weight)); }

    // The value a weight gives, without touching the working copy.
    float WeightedValue(float weight) const {
        const float def = TransformData[static_cast<size_t>(TransformRange::DefaultValue)];
        const float target =
            TransformData[static_cast<size_t>(weight < 0 ? TransformRange::MinValue : TransformRange::MaxValue)];
        return engine::Mathf::LerpUnclamped(def, target, detail::WeightAmount(weight));
    }
    // The controlled coordinate of a pose, dirty bits untouched; other types change nothing.
    static void SetComponent(BoneData& data, FaceModifyType type, float value) {
        switch (type) {
            case FaceModifyType::PositionX: data.Position.x = value; break;
            case FaceModifyType::PositionY: data.Position.y = value; break;
            case FaceModifyType::PositionZ: data.Position.z = value; break;
            case FaceModifyType::ScaleX: data.Scale.x = value; break;
            case FaceModifyType::ScaleY: data.Scale.y = value; break;
            case FaceModifyType::ScaleZ: data.Scale.z = value; break;
            default: break;
        }
    }
    static bool IsPosition(FaceModifyType t) { return t >= FaceModifyType::PositionX && t <= FaceModifyType::PositionZ; }
    static bool IsScale(FaceModifyType t) { return t >= FaceModifyType::ScaleX && t <= FaceModifyType::ScaleZ; }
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
    void UpdateWeight(float weight) override {
        engine::Quaternion q;
        WeightedRotation(weight, q);
        Bone->UpdateRotate(q);
    }

    // The rotation a weight gives, without touching the working copy (a zero limit is replaced
    // by the identity in the stored limits on the way).
    void WeightedRotation(float weight, engine::Quaternion& out) {
        engine::Quaternion& def = TransformData[static_cast<size_t>(TransformRange::DefaultValue)];
        engine::Quaternion& target =
            TransformData[static_cast<size_t>(weight < 0 ? TransformRange::MinValue : TransformRange::MaxValue)];
        if (detail::SameComponents(def, target)) {
            out = target;
            return;
        }
        // A zero limit (a file's empty rotation) stands for no turn.
        if (detail::SqrLength(def) < 0.000001f) def = engine::Quaternion::identity;
        if (detail::SqrLength(target) < 0.000001f) target = engine::Quaternion::identity;
        // The engine's lerp, with the amount already in [0, 1].
        out = engine::Quaternion::LerpUnclamped(def, target, detail::WeightAmount(weight));
    }
};

}  // namespace zirvel::KneadFace
