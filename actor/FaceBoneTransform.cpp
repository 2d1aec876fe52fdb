#include "actor/FaceBoneTransform.h"

#include <cmath>

#include "engine/base/Mathf.h"

namespace zirvel::KneadFace {

namespace {

constexpr int32_t kPositionBit = 1 << static_cast<int32_t>(DirtyPos::Position);
constexpr int32_t kRotationBit = 1 << static_cast<int32_t>(DirtyPos::Rotation);
constexpr int32_t kScaleBit = 1 << static_cast<int32_t>(DirtyPos::Scale);

// |weight| in [0, 1]; NaN moves nothing.
float Amount(float weight) { return std::isnan(weight) ? 0.0f : engine::Mathf::Clamp01(std::fabs(weight)); }

bool SameComponents(const engine::Quaternion& a, const engine::Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

float SqrLength(const engine::Quaternion& q) { return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w; }

}  // namespace

void BoneData::Bind(engine::Transform* transform) {
    Trans = transform;
    if (transform) {
        Position = transform->localPosition();
        Rotation = transform->localRotation();
        Scale = transform->localScale();
    }
    DirtyFlag = 0;
}

void BoneData::SyncData(const BoneData& other) {
    Position = other.Position;
    Rotation = other.Rotation;
    Scale = other.Scale;
}

void BoneData::UpdatePosX(float v) { Position.x = v; SetDirty(DirtyPos::Position); }
void BoneData::UpdatePosY(float v) { Position.y = v; SetDirty(DirtyPos::Position); }
void BoneData::UpdatePosZ(float v) { Position.z = v; SetDirty(DirtyPos::Position); }
void BoneData::UpdateRotate(engine::Quaternion q) { Rotation = q; SetDirty(DirtyPos::Rotation); }
void BoneData::UpdateScaleX(float v) { Scale.x = v; SetDirty(DirtyPos::Scale); }
void BoneData::UpdateScaleY(float v) { Scale.y = v; SetDirty(DirtyPos::Scale); }
void BoneData::UpdateScaleZ(float v) { Scale.z = v; SetDirty(DirtyPos::Scale); }

void BoneData::UpdateToTransfrom() {
    engine::Transform* t = Trans.get();
    if (DirtyFlag == 0 || !t) return;
    if (DirtyFlag & kPositionBit) t->set_localPosition(Position);
    if (DirtyFlag & kRotationBit) t->set_localRotation(Rotation);
    if (DirtyFlag & kScaleBit) t->set_localScale(Scale);
    DirtyFlag = 0;
}

void BaseTransform::LoadData(engine::Transform* bone) { Bone->Bind(bone); }

void BoneTransform::LoadData(engine::Transform* bone) {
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
        default: break;
    }
}

void BoneTransform::LoadData(float min, float max) {
    TransformData[static_cast<size_t>(TransformRange::MinValue)] = min;
    TransformData[static_cast<size_t>(TransformRange::MaxValue)] = max;
}

float BoneTransform::GetTransformData(TransformRange range) const {
    const auto i = static_cast<size_t>(range);
    return i < TransformData.size() ? TransformData[i] : 0.0f;
}

void BoneTransform::SetTransformData(TransformRange range, float value) {
    const auto i = static_cast<size_t>(range);
    if (i < TransformData.size()) TransformData[i] = value;
}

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

void BoneTransform::SetCurrentTransformData(float value) {
    switch (Type) {
        case FaceModifyType::PositionX: Bone->UpdatePosX(value); break;
        case FaceModifyType::PositionY: Bone->UpdatePosY(value); break;
        case FaceModifyType::PositionZ: Bone->UpdatePosZ(value); break;
        case FaceModifyType::ScaleX: Bone->UpdateScaleX(value); break;
        case FaceModifyType::ScaleY: Bone->UpdateScaleY(value); break;
        case FaceModifyType::ScaleZ: Bone->UpdateScaleZ(value); break;
        default: break;
    }
}

void BoneTransform::UpdateWeight(float weight) {
    const float def = TransformData[static_cast<size_t>(TransformRange::DefaultValue)];
    const float target = TransformData[static_cast<size_t>(weight < 0 ? TransformRange::MinValue : TransformRange::MaxValue)];
    SetCurrentTransformData(engine::Mathf::LerpUnclamped(def, target, Amount(weight)));
}

void BoneRotationTransform::LoadData(engine::Transform* bone) {
    BaseTransform::LoadData(bone);
    if (bone) TransformData[static_cast<size_t>(TransformRange::DefaultValue)] = Bone->Rotation;
}

void BoneRotationTransform::LoadData(engine::Quaternion min, engine::Quaternion max) {
    TransformData[static_cast<size_t>(TransformRange::MinValue)] = min;
    TransformData[static_cast<size_t>(TransformRange::MaxValue)] = max;
}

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

void BoneRotationTransform::UpdateWeight(float weight) {
    engine::Quaternion& def = TransformData[static_cast<size_t>(TransformRange::DefaultValue)];
    engine::Quaternion& target = TransformData[static_cast<size_t>(weight < 0 ? TransformRange::MinValue : TransformRange::MaxValue)];
    if (SameComponents(def, target)) {
        Bone->UpdateRotate(target);
        return;
    }
    // A zero limit (a file's empty rotation) stands for no turn.
    if (SqrLength(def) < 0.000001f) def = engine::Quaternion::identity;
    if (SqrLength(target) < 0.000001f) target = engine::Quaternion::identity;
    Bone->UpdateRotate(engine::Quaternion::Lerp(def, target, Amount(weight)));
}

}  // namespace zirvel::KneadFace
