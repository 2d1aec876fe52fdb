/*
 * Follows one manager through its life, from no manager through the default, a replaced and an
 * emptied reader to destruction, reading through the static GetAxis on the way.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/dialogue/InputDeviceManager.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::dialogue::InputDeviceManager;

TEST(InputDeviceManagerTest, AxesComeFromTheReplaceableReaderOfTheCurrentManager) {
    testkit::GameHarness harness;
    EXPECT_EQ(InputDeviceManager::GetAxis("Horizontal"), 0.0f);  // no manager
    harness.input().SetAxis("Horizontal", 0.5f);
    harness.Step();
    auto* manager = engine::GameObject::Create("dialogue")->AddComponent<InputDeviceManager>();
    // The manager is current as soon as AddComponent returns, with no further step.
    EXPECT_EQ(InputDeviceManager::instance(), manager);
    EXPECT_FLOAT_EQ(InputDeviceManager::GetAxis("Horizontal"), 0.5f);  // the engine's axis by default
    manager->GetInputAxis = [](const std::string& name) { return name == "Mouse X" ? 2.0f : 0.0f; };
    EXPECT_FLOAT_EQ(InputDeviceManager::GetAxis("Mouse X"), 2.0f);
    // The replaced reader answers 0 for this name; the engine's 0.5 must not show through.
    EXPECT_FLOAT_EQ(InputDeviceManager::GetAxis("Horizontal"), 0.0f);
    manager->GetInputAxis = nullptr;
    EXPECT_FLOAT_EQ(InputDeviceManager::GetAxis("Horizontal"), 0.5f);
    engine::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(InputDeviceManager::instance(), nullptr);
}
