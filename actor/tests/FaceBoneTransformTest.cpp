/*
 * Tests single face controls, each of which maps a weight from -1 to 1 onto one property of a
 * bone. A control is loaded in two steps, first its limits and then the transform, whose current
 * pose becomes the default. UpdateWeight computes a value into Bone and marks it dirty; the
 * transform changes only when UpdateToTransfrom is called.
 */
#include <gtest/gtest.h>

#include "actor/FaceBoneTransform.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::Quaternion;
using engine::Vector3;
using namespace zirvel::KneadFace;

namespace {

class FaceBoneTransformTest : public ::testing::Test {
protected:
    // The pose must be set before a control binds to the transform, since binding reads the
    // default from it.
    engine::Transform* Bone(Vector3 p, Quaternion r, Vector3 s) {
        engine::Transform* t = engine::GameObject::Create("bone")->transform();
        t->set_localPosition(p);
        t->set_localRotation(r);
        t->set_localScale(s);
        return t;
    }
    testkit::GameHarness harness;
};

TEST_F(FaceBoneTransformTest, PositionAndScaleControlsRunFromTheBoundPoseToTheirLimits) {
    engine::Transform* t = Bone({1, 2, 3}, Quaternion::identity, {1, 1, 1});
    BoneTransform up;
    up.Type = FaceModifyType::PositionY;
    up.LoadData(1.5f, 3.0f);
    up.LoadData(t);
    EXPECT_FLOAT_EQ(up.GetTransformData(TransformRange::DefaultValue), 2.0f);
    struct Case {
        float weight;
        float y;
    };
    // The sign picks the limit and the size says how far to go from the default 2: 0.5 gives 2 +
    // 0.5 * (3 - 2) = 2.5, and -0.5 gives 2 - 0.5 * (2 - 1.5) = 1.75. Weights beyond 1 either way
    // are clamped.
    const Case cases[] = {{-1, 1.5f}, {1, 3.0f}, {0, 2.0f}, {0.5f, 2.5f}, {-0.5f, 1.75f}, {1.5f, 3.0f}, {-7, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        up.UpdateWeight(c.weight);
        up.Bone->UpdateToTransfrom();
        EXPECT_FLOAT_EQ(t->localPosition().y, c.y);
        EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
        EXPECT_EQ(up.Bone->DirtyFlag, 0);
    }
    // Weight 0 gives the bound value exactly.
    up.UpdateWeight(0);
    up.Bone->UpdateToTransfrom();
    // Compared without tolerance, so that a neutral face does not drift from its bound pose.
    EXPECT_EQ(t->localPosition().y, 2.0f);

    BoneTransform wide;
    wide.Type = FaceModifyType::ScaleX;
    wide.LoadData(0.5f, 2.0f);
    wide.LoadData(t);
    wide.UpdateWeight(1);
    // Only the scale bit is set, so a scale control does not mark position or rotation for
    // writing.
    EXPECT_EQ(wide.Bone->DirtyFlag, 1 << static_cast<int>(DirtyPos::Scale));
    EXPECT_FLOAT_EQ(wide.GetCurrentTransformData(), 2.0f);
    wide.Bone->UpdateToTransfrom();
    EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(t->localScale().y, 1.0f);
}

TEST_F(FaceBoneTransformTest, RotationControlsInterpolateNormalisedAndTakeAnEqualLimitAsItStands) {
    const Quaternion bound = Quaternion::Euler(0, 0, 10);
    engine::Transform* t = Bone({}, bound, {1, 1, 1});
    BoneRotationTransform turn;
    turn.Type = FaceModifyType::Rotation;
    turn.LoadData(Quaternion::Euler(0, 0, -30), Quaternion::Euler(0, 0, 50));
    turn.LoadData(t);
    turn.UpdateWeight(1);
    turn.Bone->UpdateToTransfrom();
    EXPECT_NEAR(t->localEulerAngles().z, 50.0f, 1e-3);
    turn.UpdateWeight(-0.5f);
    // Halfway between the bound 10 and the minimum -30 is -10, read back as 350 because Euler
    // angles come out in the range from 0 to 360.
    EXPECT_NEAR(turn.GetCurrentTransformData().z, 350.0f, 0.5f);  // -10 degrees
    turn.UpdateWeight(0);
    EXPECT_NEAR(Quaternion::Angle(turn.Bone->Rotation, bound), 0.0f, 1e-2);

    // A default equal to the maximum gives the maximum as it is, not renormalised.
    const Quaternion odd(0, 0, 0.6f, 0.6f);
    BoneRotationTransform same;
    same.Type = FaceModifyType::Rotation;
    same.LoadData(Quaternion::identity, odd);
    same.LoadData(t);
    // Set after binding, because LoadData(t) would overwrite it with the bone's own rotation.
    same.TransformData[static_cast<size_t>(TransformRange::DefaultValue)] = odd;
    same.UpdateWeight(0.3f);
    EXPECT_EQ(same.Bone->Rotation.z, 0.6f);
    EXPECT_EQ(same.Bone->Rotation.w, 0.6f);

    // A zero limit stands for no turn.
    BoneRotationTransform zero;
    zero.Type = FaceModifyType::Rotation;
    zero.LoadData(Quaternion(0, 0, 0, 0), Quaternion(0, 0, 0, 0));
    zero.LoadData(t);
    zero.UpdateWeight(-1);
    EXPECT_NEAR(Quaternion::Angle(zero.Bone->Rotation, Quaternion::identity), 0.0f, 1e-3);
}

// Bone exists even without a transform, so weights can be applied before binding.
TEST_F(FaceBoneTransformTest, AnUnboundControlComputesButWritesNothing) {
    BoneTransform loose;
    loose.Type = FaceModifyType::PositionZ;
    loose.LoadData(-1, 1);
    loose.UpdateWeight(1);
    EXPECT_FLOAT_EQ(loose.GetCurrentTransformData(), 1.0f);
    EXPECT_FALSE(loose.bound());
    loose.Bone->UpdateToTransfrom();  // no transform: nothing, no fault
    // The flag stays set because nothing was written; clearing it would lose the pending change.
    EXPECT_NE(loose.Bone->DirtyFlag, 0);
}

}  // namespace
