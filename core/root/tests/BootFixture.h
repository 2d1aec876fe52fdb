#pragma once

// Packed game content for the boot and script-manager tests: scripts in the "main" bundle, the
// runtime's scripts in "runebind", the two game-state templates as built-in resources.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/root/GameZirvel.h"
#include "engine/scene/GameObject.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace boottest {


class BootFixture : public ::testing::Test {
protected:
    // Content with both state templates and `mainLua` as "main.lua".
    void Content(const std::string& mainLua, bool withStates = true) {
        content.Lua("Assets/Lua/main/main.lua", mainLua);
        if (withStates) {
            content.Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "GameInDeep"}});
            content.Json("Resources/Prefabs/GamePlay.prefab", {{"name", "GamePlay"}});
        }
    }
    void Pack() { ASSERT_TRUE(content.BuildInto(harness.packagedPath())) << content.error(); }

    // A root as the boot scene holds it: its settings are in place before it wakes.
    zirvel::GameZirvel* BootSceneRoot(bool simple) {
        engine::GameObject* go = engine::GameObject::Create("GameZirvel");
        go->SetActive(false);
        auto* root = go->AddComponent<zirvel::GameZirvel>();
        root->useSimpleMode = simple;
        go->SetActive(true);
        return root;
    }

    // The direct children of the root's scene object with that name.
    static int ChildCount(zirvel::GameZirvel* root, const std::string& name) {
        int n = 0;
        engine::Transform* t = root->transform();
        for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->name() == name ? 1 : 0;
        return n;
    }
    static engine::GameObject* Child(zirvel::GameZirvel* root, const std::string& name) {
        engine::Transform* t = root->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
};

}  // namespace boottest
