/*
 * Checks the mapping between layer numbers, ZirvelLayer members and bit masks. Masks are not made
 * from the enum number directly: the member's name is looked up in the engine's layer name table,
 * and the number found there selects the bit. The fixture therefore installs the project's names
 * before each test, and some tests reset or change the table to show how the masks follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/ZirvelLayer.h"
#include "core/base/ZirvelLayerMasks.h"
#include "engine/base/LayerMask.h"
#include "testkit/GameHarness.h"

using zirvel::ZirvelLayer;
using zirvel::ZirvelLayerMasks;

namespace {

// The harness is a member, so it exists before SetUp and outlives TearDown. The name table is
// reached through static calls, so the reset keeps installed names from reaching later tests.
class ZirvelLayerTest : public ::testing::Test {
protected:
    void SetUp() override { zirvel::InstallZirvelLayerNames(); }
    void TearDown() override { engine::LayerMask::ResetLayerNames(); }
    testkit::GameHarness h;
};

TEST_F(ZirvelLayerTest, LayerTableNamesEveryNumber) {
    // Number -> name; numbers without a member give "Undefined".
    const std::vector<std::string> expected = {
        "Default",         "TransparentFX",     "IngoreRayCast",     "Undefined",        "Water",
        "UI",              "Undefined",         "Undefined",         "PostProcessing",   "GlobalProjectorLayer",
        "Player",          "Curio",             "WorldUI",           "SceneStudio",      "MovieUI",
        "StageUI",         "Undefined",         "BackGround_floor",  "BackGround",       "Loading",
        "TouchArea",       "BackGround_indoor", "RTStudio1",         "RTStudio2",        "RTStudio3",
        "RTStudio4",       "XiaoLu",            "JingShen",          "JingShenBg",       "Reflective",
        "Undefined",       "NavMesh",
    };
    for (int i = 0; i < 32; ++i) EXPECT_EQ(ZirvelLayerMasks::GetLayerName(i), expected[i]) << i;
    // One warning per number that is no member: 3, 6, 7, 16 and 30.
    EXPECT_EQ(h.log().Count(engine::LogType::Warning, "Try get undefined zirvel layer"), 5u);
    // Goes the other way round: each member keeps its number, and the engine's table must give
    // that number the member's own name.
    for (const auto& m : zirvel::kZirvelLayerMembers) {
        EXPECT_EQ(ZirvelLayerMasks::GetLayer(m.layer), static_cast<int>(m.layer));
        EXPECT_EQ(engine::LayerMask::LayerToName(ZirvelLayerMasks::GetLayer(m.layer)), m.name);
    }
}

TEST_F(ZirvelLayerTest, UndefinedLayerLogsOnceAndGivesUndefined) {
    EXPECT_EQ(ZirvelLayerMasks::GetLayerName(3), "Undefined");
    ASSERT_EQ(h.log().lines().size(), 1u);
    EXPECT_EQ(h.log().lines()[0].type, engine::LogType::Warning);
    EXPECT_EQ(h.log().lines()[0].message, "<color=#00009f>Try get undefined zirvel layer, 3</color>");
    h.log().Clear();
    EXPECT_EQ(ZirvelLayerMasks::GetLayerName(10), "Player");
    EXPECT_EQ(ZirvelLayerMasks::GetLayerName(-1), "Undefined");
    EXPECT_EQ(h.log().Count("Try get undefined zirvel layer, -1"), 1u);
    // The log was cleared before, so a size of 1 proves that the lookup of Player logged nothing.
    EXPECT_EQ(h.log().lines().size(), 1u);
}

TEST_F(ZirvelLayerTest, MasksGoByLayerName) {
    EXPECT_EQ(ZirvelLayerMasks::GetLayer(ZirvelLayer::Player), 10);
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(ZirvelLayer::Player), 1024);

    // UI is layer 5, so its bit is 1 << 5 = 32.
    int32_t mask = ZirvelLayerMasks::AppendLayerMask(0, ZirvelLayer::UI);
    EXPECT_EQ(mask, 32);
    EXPECT_TRUE(ZirvelLayerMasks::Contains(mask, ZirvelLayer::UI));
    EXPECT_FALSE(ZirvelLayerMasks::Contains(mask, ZirvelLayer::Player));
    EXPECT_EQ(ZirvelLayerMasks::RemoveLayerMask(mask, ZirvelLayer::UI), 0);

    mask = ZirvelLayerMasks::AppendLayerMask(mask, ZirvelLayer::BackGround);
    mask = ZirvelLayerMasks::AppendLayerMask(mask, ZirvelLayer::BackGround_floor);
    EXPECT_EQ(mask, 32 | (1 << 18) | (1 << 17));
    EXPECT_EQ(ZirvelLayerMasks::RemoveLayerMask(mask, ZirvelLayer::BackGround), 32 | (1 << 17));
    // Player is not in the mask, so removing it must change nothing; toggling the bit would add
    // it.
    EXPECT_EQ(ZirvelLayerMasks::RemoveLayerMask(mask, ZirvelLayer::Player), mask);
}

TEST_F(ZirvelLayerTest, TopLayerIsContainedToo) {
    int32_t mask = ZirvelLayerMasks::AppendLayerMask(0, ZirvelLayer::NavMesh);
    // Layer 31 is the sign bit, so the int32_t mask is negative and is compared as unsigned. A
    // Contains that tested for a result above 0 would miss this layer.
    EXPECT_EQ(static_cast<uint32_t>(mask), 0x80000000u);
    EXPECT_TRUE(ZirvelLayerMasks::Contains(mask, ZirvelLayer::NavMesh));
    EXPECT_TRUE(ZirvelLayerMasks::Contains(-1, ZirvelLayer::NavMesh));
    // -1 has all 32 bits set; without the top one, 0x7fffffff is left.
    EXPECT_EQ(ZirvelLayerMasks::RemoveLayerMask(-1, ZirvelLayer::NavMesh), 0x7fffffff);
}

TEST_F(ZirvelLayerTest, LayerNamedDifferentlyGivesNoMask) {
    // The engine's own name for layer 2 is not the member's.
    engine::LayerMask::ResetLayerNames();
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(ZirvelLayer::IngoreRayCast), 0);
    // With no mask for the layer, appending and removing leave the input as it is: 5 stays 5 and
    // -1 stays -1. Contains answers false even though every bit is set.
    EXPECT_EQ(ZirvelLayerMasks::AppendLayerMask(5, ZirvelLayer::IngoreRayCast), 5);
    EXPECT_EQ(ZirvelLayerMasks::RemoveLayerMask(-1, ZirvelLayer::IngoreRayCast), -1);
    EXPECT_FALSE(ZirvelLayerMasks::Contains(-1, ZirvelLayer::IngoreRayCast));
    // Layers the engine names alike still work.
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(ZirvelLayer::UI), 32);
    // Player is known to the engine only through the installed names, so after the reset it has no
    // mask.
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(ZirvelLayer::Player), 0);
}

TEST_F(ZirvelLayerTest, ValueThatIsNoMemberGoesByItsNumberText) {
    auto three = static_cast<ZirvelLayer>(3);
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(three), 0);
    EXPECT_EQ(ZirvelLayerMasks::AppendLayerMask(1, three), 1);
    // The value 3 has no member name, so its text "3" is looked up instead. Once layer 7 bears
    // that name, the mask is 1 << 7 = 128 and not 1 << 3.
    engine::LayerMask::SetLayerName(7, "3");
    EXPECT_EQ(ZirvelLayerMasks::GetMaskLayer(three), 1 << 7);
}

}  // namespace
