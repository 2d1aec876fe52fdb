/*
 * Checks the lookup between layer numbers and names, and the bit masks built from names; the name
 * table is static state shared by the tests, so the fixture resets it after each one to keep
 * renames from leaking.
 */
#include <gtest/gtest.h>

#include "engine/base/LayerMask.h"

using engine::LayerMask;

namespace {

class LayerMaskTest : public ::testing::Test {
protected:
    void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, BuiltInLayers) {
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::GetMask("Water"), 16);
    // Bits 0 and 5 give 1 + 32 = 33; the unknown name adds nothing.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), 33);
}

TEST_F(LayerMaskTest, ProjectNamesAndReset) {
    LayerMask::SetLayerName(31, "Top");
    LayerMask::SetLayerName(2, "IngoreRayCast");
    // Layers run from 0 to 31, so this call changes nothing.
    LayerMask::SetLayerName(40, "ignored");
    // Layer 31 is the sign bit, so the int mask is negative and is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(LayerMask::GetMask("Top")), 0x80000000u);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("IngoreRayCast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("ignored"), -1);
    LayerMask::SetLayerName(31, "");
    EXPECT_EQ(LayerMask::GetMask("Top"), 0);
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
}

}  // namespace
