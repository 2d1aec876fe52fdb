/*
 * Shows and hides room prefabs that carry a lighting record and checks the global render settings
 * after each change. Showing a room puts its lighting on top; hiding it removes that record, and
 * the level's own values return when none is left. The settings change during placing and
 * activation, so no step is needed between the action and the check.
 */
#include <gtest/gtest.h>

#include "engine/render/Lighting.h"
#include "engine/scene/GameObject.h"
#include "render/LightingRecord.h"
#include "render/tests/RenderFixture.h"

namespace {

using engine::Color;
using engine::RenderSettings;
using json = nlohmann::json;

const std::string kDir = "Assets/GameRes/scene/rooms/";

// The modes are given by name. Custom reflection differs from the Skybox expected after the rooms
// are gone, so its restoration can be seen.
json Room(const char* name, json colour, const char* mode) {
    return {{"name", name},
            {"components",
             {{{"type", "LightingRecord"},
               {"fields", {{"ambientMode", mode}, {"ambientLight", std::move(colour)}, {"reflectionMode", "Custom"}}}}}}};
}

class LightingRecordTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        content.Json(kDir + "red.prefab", Room("red", {1, 0, 0, 1}, "Flat"));
        content.Json(kDir + "green.prefab", Room("green", {0, 1, 0, 1}, "Trilight"));
        Boot("function Main() end");
        // The level's own lighting, set before a room is shown. Grey matches neither room, so a
        // leftover room colour would be noticed.
        RenderSettings::ambientLight = Color(0.25f, 0.25f, 0.25f, 1);
        RenderSettings::ambientMode = engine::AmbientMode::Skybox;
    }
};

TEST_F(LightingRecordTest, TheLastShownRoomLightsTheSceneAndTheLevelsOwnLightingComesBack) {
    engine::GameObject* red = Place(kDir + "red.prefab");
    EXPECT_EQ(RenderSettings::ambientLight, Color(1, 0, 0, 1));
    EXPECT_EQ(RenderSettings::ambientMode, engine::AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::defaultReflectionMode, engine::DefaultReflectionMode::Custom);
    engine::GameObject* green = Place(kDir + "green.prefab");
    EXPECT_EQ(RenderSettings::ambientLight, Color(0, 1, 0, 1));
    red->SetActive(false);  // not on top: the lighting stays
    EXPECT_EQ(RenderSettings::ambientLight, Color(0, 1, 0, 1));
    EXPECT_EQ(red->GetComponent<zirvel::LightingRecord>()->recordData, nullptr);
    // Red was hidden while it lay below green, so its record is already gone. Grey must come back
    // here, not red.
    green->SetActive(false);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(RenderSettings::ambientMode, engine::AmbientMode::Skybox);
    EXPECT_EQ(RenderSettings::defaultReflectionMode, engine::DefaultReflectionMode::Skybox);
}

TEST_F(LightingRecordTest, ARoomShownAgainPushesItsRecordAgainAndOneNeverShownDoesNothing) {
    auto* tmpl = Load<engine::GameObject>(kDir + "red.prefab");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* room = engine::Instantiate(tmpl);
    EXPECT_EQ(RenderSettings::ambientLight, Color(1, 0, 0, 1));
    room->SetActive(false);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.25f, 0.25f, 0.25f, 1));
    room->SetActive(true);
    EXPECT_EQ(RenderSettings::ambientLight, Color(1, 0, 0, 1));
    room->SetActive(false);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.25f, 0.25f, 0.25f, 1));

    // A room created below an inactive parent does not become active. Disabling and destroying its
    // record must then remove nothing, as it was not applied.
    engine::GameObject* shelf = engine::GameObject::Create("shelf");
    shelf->SetActive(false);
    engine::GameObject* stored = engine::Instantiate(Load<engine::GameObject>(kDir + "green.prefab"), shelf->transform());
    auto* record = stored->GetComponent<zirvel::LightingRecord>();
    record->set_enabled(false);
    engine::Object::DestroyImmediate(shelf);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.25f, 0.25f, 0.25f, 1));
}

}  // namespace
