#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "resources/DebugRefInfo.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using zirvel::DebugRefInfo;

namespace {

TEST(DebugRefInfoTest, WeakReferencesOnlyWhileAnInstanceExists) {
    testkit::GameHarness h;
    GameObject* watched = GameObject::Create("watched");
    EXPECT_EQ(DebugRefInfo::Instance(), nullptr);
    DebugRefInfo::AddDebugWeakRefObject(watched);  // nothing to add to

    DebugRefInfo* info = GameObject::Create("debug")->AddComponent<DebugRefInfo>();
    EXPECT_EQ(DebugRefInfo::Instance(), info);
    EXPECT_TRUE(info->working);
    EXPECT_FLOAT_EQ(info->freeGCTime, 30.0f);
    EXPECT_TRUE(info->objectWeadRefs.empty());

    DebugRefInfo::AddDebugWeakRefObject(watched);
    ASSERT_EQ(info->objectWeadRefs.size(), 1u);
    EXPECT_EQ(info->objectWeadRefs[0].get(), watched);
    // Weak: the list does not keep the object.
    engine::Object::DestroyImmediate(watched);
    EXPECT_FALSE(info->objectWeadRefs[0]);

    engine::Object::DestroyImmediate(info->gameObject());
    EXPECT_EQ(DebugRefInfo::Instance(), nullptr);
}

}  // namespace
