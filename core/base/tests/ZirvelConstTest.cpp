/*
 * Pins the constant tables and folder paths of ZirvelConst, so that a changed name, order or
 * height shows up as a failed test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/ZirvelConst.h"
#include "testkit/GameHarness.h"

using zirvel::ZirvelConst;

namespace {

TEST(ZirvelConstTest, SocketLists) {
    const std::vector<std::string> body = {
        "Point_Qunbai",     "Point_Yixiu_L", "Point_Yixiu_R",    "Point_Piaodai",    "Point_Shoulder_R",
        "Point_Shoulder_L", "Point_Spine",   "Point_Thigh_R",    "Point_Thigh_L",    "Point_Calf_R",
        "Point_Calf_L",     "Point_UpperArm_L", "Point_UpperArm_R", "Point_Pifeng",
    };
    // The sizes must match before the loop, since it indexes both lists by the same i.
    ASSERT_EQ(ZirvelConst::Body_Bone.size(), body.size());
    for (size_t i = 0; i < body.size(); ++i) EXPECT_EQ(ZirvelConst::Body_Bone[i], body[i]) << i;
    ASSERT_EQ(ZirvelConst::Head_Bone.size(), 1u);
    EXPECT_EQ(ZirvelConst::Head_Bone[0], "Point_Head");
    ASSERT_EQ(ZirvelConst::Hand_Bone.size(), 1u);
    EXPECT_EQ(ZirvelConst::Hand_Bone[0], "Point_Handheld");
}

TEST(ZirvelConstTest, TalkCameraHeightByGender) {
    // Gender values: None 0, Female 1, Male 2, NpcFemale 3, NpcMale 4, Monster 5.
    const float expected[] = {0.06f, 0.16f, 0.06f, 0.16f, 0.06f, 0.16f};
    // The index is 1 for even genders and 0 for odd ones: Male 2 gives 3 % 2 = 1 and 0.06, Monster
    // 5 gives 6 % 2 = 0 and 0.16.
    for (int gender = 0; gender < 6; ++gender)
        EXPECT_FLOAT_EQ(ZirvelConst::GenderAdaptHeight[(gender + 1) % 2], expected[gender]) << gender;
}

TEST(ZirvelConstTest, DataFolderPaths) {
    // The expected paths are built from the harness's packaged folder, so it must be alive here.
    testkit::GameHarness h;
    EXPECT_EQ(ZirvelConst::GameLuaPath(), h.packagedPath() + "/GameRes/lua");
    EXPECT_EQ(ZirvelConst::VantrelPath(), h.packagedPath() + "/Vantrel");
}

}  // namespace
