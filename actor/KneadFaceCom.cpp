/*
 * Turns a face code into head-bone poses and face paint, and passes single values and highlight
 * requests on to the two controls that do the work. The bone control is found or added on the
 * actor's object in OnInit; the paint control is picked up from the face renderer in OnFaceLoaded.
 * OnAllPartsLoaded then decodes the code and sends each value to one of them by its index. A value
 * sent while its control is missing is dropped, not kept, so the face has to be loaded before the
 * code's paint can take effect.
 */
#include "actor/KneadFaceCom.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actor/Actor.h"
#include "actor/FaceBoneControl.h"
#include "actor/FacePaintControl.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

namespace {

// The decoded list holds the bone values first and the paint values right after them. An index in
// that list is also the group id handed to the controls.
constexpr int32_t kPaintFirst = KneadFaceCom::FaceBoneCount;
constexpr int32_t kPaintEnd = KneadFaceCom::FaceBoneCount + KneadFaceCom::FacePaintCount;

// The code's length as the decoder counts it: UTF-16 units.
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    // The bytes are read as unsigned because a signed char would be negative for non-ASCII text
    // and fail the 0xF0 test below.
    for (unsigned char c : s) {
        // Continuation bytes (10xxxxxx) are skipped, so a character counts once, at its lead byte.
        // A three-byte character adds 1, a four-byte one adds 2.
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;  // outside the basic plane: a surrogate pair
    }
    return n;
}

}  // namespace

void KneadFaceCom::OnInit(Actor* actor) {
    IComponent::OnInit(actor);
    if (!actor) return;
    engine::GameObject* go = actor->gameObject();
    KneadFace::FaceBoneControl* bone = go->GetComponent<KneadFace::FaceBoneControl>();
    // One left by an earlier face that is going at the end of this frame is not taken.
    if (!bone || bone->destroyPending()) bone = go->AddComponent<KneadFace::FaceBoneControl>();
    m_bone = bone;
}

void KneadFaceCom::OnAllPartsLoaded(ActorSkeleton* /*skeleton*/, const std::string& code) {
    Actor* a = actor();
    if (!a) return;
    // Every actor reads the female shape file.
    if (KneadFace::FaceBoneControl* bone = m_bone.get()) bone->Initial(a->gameObject(), KneadFace::RoleShape::FEMALE);
    if (code.empty() || Utf16Length(code) != static_cast<size_t>(FaceCodeLayout::FaceCodeLength)) {
        ResetKneadFace();
        return;
    }
    std::vector<float> values;
    // The loops below index the list without bounds checks, so a failed decode or a list of
    // another size goes to the neutral face instead.
    if (!DecodeFaceData(code, values) || values.size() != static_cast<size_t>(FaceCodeLayout::FaceValueCount)) {
        ResetKneadFace();
        return;
    }
    for (int32_t i = 0; i < FaceBoneCount; ++i) ProcessKneadBone(i, values[static_cast<size_t>(i)]);
    for (int32_t i = kPaintFirst; i < kPaintEnd; ++i) ProcessFacePaint(i, values[static_cast<size_t>(i)]);
}

void KneadFaceCom::OnFaceLoaded(engine::SkinnedMeshRenderer* face) {
    if (!face) {
        m_paint = nullptr;
        return;
    }
    m_paint = face->GetComponent<KneadFace::FacePaintControl>();
    // _initHighEffect is -1 until a highlight is asked for, 0 while a request waits for a paint
    // control, and 1 once it has been started. A waiting request is met here.
    if (_initHighEffect == 0) StartKneadface();
}

void KneadFaceCom::ProcessKneadBone(int32_t groupId, float value) {
    if (!actor()) return;
    KneadFace::FaceBoneControl* bone = m_bone.get();
    if (!bone) return;
    // NaN counts as the pose at binding.
    const float v = std::isnan(value) ? 0.5f : std::clamp(value, 0.0f, 1.0f);
    // Maps 0..1 to -1..1 with the middle as the neutral pose: 0.5 gives 0, 0.75 gives 0.5, and 1.2
    // is clamped to 1 and gives 1. NaN is caught before the clamp, which would let it through.
    bone->ProcessKneadBone(groupId, 2.0f * v - 1.0f);
}

void KneadFaceCom::ProcessFacePaint(int32_t groupId, float value) {
    if (!actor()) return;
    // Unlike bone values, paint values go on unclamped and unscaled. With `delay` false the
    // control applies its materials itself, without a call to ApplyChanges.
    if (KneadFace::FacePaintControl* paint = m_paint.get()) paint->ProcessFacePaint(groupId, value, false);
}

// For bones 0.5 becomes 0, the pose at binding; the paint control receives the plain 0.5.
void KneadFaceCom::ResetKneadFace() {
    for (int32_t i = 0; i < FaceBoneCount; ++i) ProcessKneadBone(i, 0.5f);
    for (int32_t i = kPaintFirst; i < kPaintEnd; ++i) ProcessFacePaint(i, 0.5f);
}

void KneadFaceCom::StartKneadface() {
    KneadFace::FacePaintControl* paint = m_paint.get();
    if (actor() && paint) {
        _initHighEffect = 1;
        paint->InitHighlightEffect();
    } else if (_initHighEffect != 1) {
        _initHighEffect = 0;
    }
}

void KneadFaceCom::OnSelectKneadfaceBone(int32_t highlightId, float x, float y) {
    KneadFace::FacePaintControl* paint = m_paint.get();
    if (actor() && paint) paint->OnSelectHighlightIndex(highlightId, x, y);
}

void KneadFaceCom::StopKneadface() {
    KneadFace::FacePaintControl* paint = m_paint.get();
    if (actor() && paint) paint->RemoveHightlightEffect();
}

void KneadFaceCom::OnDestroy() {
    // The reset comes first because it works through the actor and both control references, which
    // are let go further down. The paint control is only released, not destroyed, since it lives
    // on the face part's object.
    ResetKneadFace();
    if (KneadFace::FaceBoneControl* bone = m_bone.get()) {
        bone->ResetBoneData();
        // Destroying the control releases the shape file it holds.
        engine::Object::Destroy(bone);
    }
    m_bone = nullptr;
    m_paint = nullptr;
    IComponent::OnDestroy();
}

}  // namespace zirvel
