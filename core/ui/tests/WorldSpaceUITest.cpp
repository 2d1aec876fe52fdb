/*
 * Runs the world-space panel component in a live engine and checks what a frame does to its
 * transform. The fixture sets up a tagged main camera and a panel object; each test moves the
 * panel or changes the camera, steps one frame and reads back scale, facing and the measured
 * depth. The expected scales use 0.2 + 0.8 * depth / 4 with a cap of 6.
 */
#include <gtest/gtest.h>

#include "core/ui/WorldSpaceUI.h"
#include "core/ui/tests/UIPartsFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace {

namespace gui = engine::gui;
using engine::GameObject;
using zirvel::WorldSpaceUI;

class WorldSpaceUIPanelTest : public UIPartsTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it creates the engine the objects below live in and adds
        // the "parts" package.
        UIPartsTest::SetUp();
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        cam = camGo->AddComponent<engine::Camera>();
        camGo->transform()->set_position({0, 0, 0});
        // The turned camera makes its view differ from the world's z axis, so a depth measured
        // along z would fail.
        camGo->transform()->set_eulerAngles({0, 30, 0});
        GameObject* go = GameObject::Create("hud");
        go->AddComponent<gui::UIPanel>();
        ui = go->AddComponent<WorldSpaceUI>();
    }
    // Puts the panel `depth` metres along the camera's view and `side` metres to its right.
    void Place(float depth, float side = 0) {
        engine::Transform* c = cam->transform();
        ui->transform()->set_position(c->position() + c->forward() * depth + c->right() * side);
    }
    engine::Camera* cam = nullptr;
    WorldSpaceUI* ui = nullptr;
};

TEST_F(WorldSpaceUIPanelTest, FacesTheMainCameraAndScalesWithDepth) {
    EXPECT_EQ(ui->camera(), cam);
    ui->transform()->set_localScale({0.123456f, 1, 2});
    ui->SetUpUIItem("parts", "Badge");
    ASSERT_NE(ui->GetPanel(), nullptr);
    EXPECT_EQ(ui->GetPanel()->name(), "Badge");
    // The base scale is cut to four decimals as well, and the cases below multiply this cut value:
    // 0.1234 * 0.6 = 0.07404, cut to 0.074.
    EXPECT_FLOAT_EQ(ui->cachedScale.x, 0.1234f);
    struct Case {
        float depth, side;
        engine::Vector3 scale;
    };
    // The pair with side 3 expects the same scale as side 0, since only depth along the view
    // counts.
    const Case cases[] = {
        {4, 0, {0.1234f, 1, 2}}, {4, 3, {0.1234f, 1, 2}}, {2, 0, {0.074f, 0.6f, 1.2f}}, {29, 0, {0.7404f, 6, 6}},
        {-2, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Place(c.depth, c.side);
        harness->Step();
        EXPECT_NEAR(ui->lastDis, c.depth, 1e-4f);
        const engine::Vector3 s = ui->transform()->localScale();
        EXPECT_NEAR(s.x, c.scale.x, 2e-4f) << c.depth;
        EXPECT_NEAR(s.y, c.scale.y, 2e-4f) << c.depth;
        EXPECT_NEAR(s.z, c.scale.z, 2e-4f) << c.depth;
        // A dot product of 1 means the panel looks the same way as the camera, not back at it.
        EXPECT_NEAR(engine::Vector3::Dot(ui->transform()->forward(), cam->transform()->forward()), 1.0f, 1e-5f);
    }
}

TEST_F(WorldSpaceUIPanelTest, NoDistanceKeepsTheScaleAndNoCameraDoesNothing) {
    // A distance of 0 switches scaling off, while the panel still turns to the camera.
    ui->OneScaleDistance = 0;
    ui->transform()->set_localScale({2, 2, 2});
    Place(10);
    harness->Step();
    EXPECT_EQ(ui->transform()->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_NEAR(engine::Vector3::Dot(ui->transform()->forward(), cam->transform()->forward()), 1.0f, 1e-5f);

    // The distance is set back to 4 so that only the missing camera can explain the unchanged
    // scale and rotation.
    ui->OneScaleDistance = 4;
    ui->SetUpCamera(nullptr);
    ui->transform()->set_rotation(engine::Quaternion::identity);
    harness->Step();
    EXPECT_EQ(ui->transform()->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(ui->transform()->forward(), engine::Vector3::forward);
}

TEST_F(WorldSpaceUIPanelTest, SetUpCameraSwitchesTheCamera) {
    GameObject* other = GameObject::Create("other");
    auto* second = other->AddComponent<engine::Camera>();
    // The second camera looks along +z from 6 behind the panel: 0.2 + 0.8 * 6 / 4 = 1.4. The main
    // camera at the origin would measure 0.
    other->transform()->set_position({0, 0, -6});
    ui->SetUpCamera(second);
    ui->transform()->set_position({0, 0, 0});
    harness->Step();
    EXPECT_NEAR(ui->lastDis, 6.0f, 1e-4f);
    EXPECT_NEAR(ui->transform()->localScale().x, 1.4f, 2e-4f);
}

}  // namespace
