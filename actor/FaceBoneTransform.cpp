/*
 * Holds the limits of the face controls and the working copies of the bone poses they change. A
 * control is filled in two independent steps: one LoadData overload stores minimum and maximum,
 * the other binds the bone and takes the default from its current pose. Setters of the current
 * value change the working copy, and the scene bone follows only with UpdateToTransfrom.
 */
#include "actor/FaceBoneTransform.h"

#include <cmath>

#include "engine/base/Mathf.h"

namespace zirvel::KneadFace {

// The pose at this moment becomes the starting point, so the bone should be bound in its neutral
// pose. A null transform leaves the stored pose as it was.
void BoneData::Bind(engine::Transform* transform) {
    Trans = transform;
    if (transform) {
        Position = transform->localPosition();
        Rotation = transform->localRotation();
        Scale = transform->localScale();
    }
    // The copy now equals the bone, so no part is waiting to be written.
    DirtyFlag = 0;
}

void BaseTransform::LoadData(engine::Transform* bone) { Bone->Bind(bone); }

void BoneTransform::LoadData(engine::Transform* bone) {
    // The base call has to come first, because the default is read from the working copy it fills.
    // For ScaleY and a local scale of (1, 1.2, 1) the default becomes 1.2.
    BaseTransform::LoadData(bone);
    if (!bone) return;
    const engine::Vector3 p = Bone->Position;
    const engine::Vector3 s = Bone->Scale;
    float& def = TransformData[static_cast<size_t>(TransformRange::DefaultValue)];
    switch (Type) {
        case FaceModifyType::PositionX: def = p.x; break;
        case FaceModifyType::PositionY: def = p.y; break;
        case FaceModifyType::PositionZ: def = p.z; break;
        case FaceModifyType::ScaleX: def = s.x; break;
        case FaceModifyType::ScaleY: def = s.y; break;
        case FaceModifyType::ScaleZ: def = s.z; break;
        // Types without a single position or scale component leave the default untouched.
        default: break;
    }
}

void BoneTransform::LoadData(float min, float max) {
    TransformData[static_cast<size_t>(TransformRange::MinValue)] = min;
    TransformData[static_cast<size_t>(TransformRange::MaxValue)] = max;
}

float BoneTransform::GetTransformData(TransformRange range) const {
    // A negative value becomes a huge size_t, so the one comparison below covers both ends of the
    // range.
    const auto i = static_cast<size_t>(range);
    return i < TransformData.size() ? TransformData[i] : 0.0f;
}

void BoneTransform::SetTransformData(TransformRange range, float value) {
    const auto i = static_cast<size_t>(range);
    if (i < TransformData.size()) TransformData[i] = value;
}

// Reads the working copy, so it can include a value not yet written to the bone. Types without a
// single component give 0.
float BoneTransform::GetCurrentTransformData() const {
    switch (Type) {
        case FaceModifyType::PositionX: return Bone->Position.x;
        case FaceModifyType::PositionY: return Bone->Position.y;
        case FaceModifyType::PositionZ: return Bone->Position.z;
        case FaceModifyType::ScaleX: return Bone->Scale.x;
        case FaceModifyType::ScaleY: return Bone->Scale.y;
        case FaceModifyType::ScaleZ: return Bone->Scale.z;
        default: return 0.0f;
    }
}

void BoneRotationTransform::LoadData(engine::Transform* bone) {
    BaseTransform::LoadData(bone);
    if (bone) TransformData[static_cast<size_t>(TransformRange::DefaultValue)] = Bone->Rotation;
}

void BoneRotationTransform::LoadData(engine::Quaternion min, engine::Quaternion max) {
    TransformData[static_cast<size_t>(TransformRange::MinValue)] = min;
    TransformData[static_cast<size_t>(TransformRange::MaxValue)] = max;
}

// Limits are stored as quaternions and converted on each call, so the angles returned can differ
// from those set while meaning the same rotation.
engine::Vector3 BoneRotationTransform::GetTransformData(TransformRange range) const {
    const auto i = static_cast<size_t>(range);
    return i < TransformData.size() ? TransformData[i].eulerAngles() : engine::Vector3();
}

void BoneRotationTransform::SetTransformData(TransformRange range, engine::Vector3 euler) {
    const auto i = static_cast<size_t>(range);
    if (i < TransformData.size()) TransformData[i] = engine::Quaternion::Euler(euler);
}

engine::Vector3 BoneRotationTransform::GetCurrentTransformData() const { return Bone->Rotation.eulerAngles(); }

void BoneRotationTransform::SetCurrentTransformData(engine::Vector3 euler) { Bone->UpdateRotate(engine::Quaternion::Euler(euler)); }

}  // namespace zirvel::KneadFace
