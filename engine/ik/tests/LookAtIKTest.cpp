#include <gtest/gtest.h>

#include "engine/ik/LookAtIK.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

struct Rig {
    GameObject* actor = GameObject::Create("actor");
    GameObject* camera = GameObject::Create("camera");
    LookAtIK* ik = actor->AddComponent<LookAtIK>();
    Rig(Vector3 cameraAt) {
        camera->transform()->set_position(cameraAt);
        ik->target = camera->transform();
    }
};

TEST(LookAtIKTest, FadesInForATargetInFrontAndTurnsTheHeadTowardsIt) {
    testkit::GameHarness harness;
    Rig rig({3, 0, 3});  // 45 degrees to the right
    harness.Step(90);
    EXPECT_EQ(rig.ik->weight, 1.0f);
    Vector3 f = rig.actor->transform()->forward();
    EXPECT_NEAR(f.x, 0.7071f, 1e-3);
    EXPECT_NEAR(f.z, 0.7071f, 1e-3);
}

TEST(LookAtIKTest, StaysOutForTargetsOutsideTheAnglesAndExitsWhenToggledOff) {
    testkit::GameHarness harness;
    struct Case {
        const char* what;
        Vector3 at;
    } outside[] = {{"behind", {0, 0, -3}}, {"too high", {0, 10, 1}}};
    for (const Case& c : outside) {
        Rig rig(c.at);
        harness.Step(30);
        EXPECT_EQ(rig.ik->weight, 0.0f) << c.what;
        EXPECT_EQ(rig.actor->transform()->forward(), Vector3::forward) << c.what;
        Object::DestroyImmediate(rig.actor);
    }
    Rig rig({0, 0, 3});
    harness.Step(60);
    ASSERT_EQ(rig.ik->weight, 1.0f);
    rig.ik->ToggleIK(false);
    harness.Step(120);
    EXPECT_EQ(rig.ik->weight, 0.0f);
    EXPECT_FALSE(rig.ik->enabled());
}

}  // namespace
