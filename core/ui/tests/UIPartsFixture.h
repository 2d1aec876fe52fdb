#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/root/GameTypes.h"
#include "engine/ui/gui/GRoot.h"
#include "engine/ui/gui/Stage.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

// A fresh engine with a small UI package "parts" added: "Holder" (a graph "holder"), "List"
// (a loader "background"), "Row" items and "Badge" (a panel's component).
class UIPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates of the tests hold engine components.
        zirvel::RegisterGameTypes();
        harness = std::make_unique<testkit::GameHarness>();
        ASSERT_NE(engine::gui::UIPackage::AddPackageFromText(kPackage, "parts_gkui.bytes"), nullptr);
    }
    void TearDown() override {
        engine::gui::UIPackage::RemoveAllPackages();
        engine::gui::UIObjectFactory::Clear();
        harness.reset();
    }
    // Built-in resources for the templates a test needs.
    void BuildResources() { ASSERT_TRUE(content.BuildInto(harness->packagedPath())) << content.error(); }

    std::string LogDump() const { return harness->log().Dump(); }

    static constexpr const char* kPackage = R"({
        "id": "pt01", "name": "parts",
        "items": [
            {"id": "h1", "name": "Holder", "type": "component", "size": [200, 300], "pivot": [0.5, 0.5],
             "opaque": true, "children": [{"type": "graph", "name": "holder", "size": [200, 300]}]},
            {"id": "l1", "name": "List", "type": "component", "size": [120, 50],
             "children": [{"type": "loader", "name": "background", "size": [120, 50]}]},
            {"id": "r1", "name": "Row", "type": "component", "size": [100, 20]},
            {"id": "b1", "name": "Badge", "type": "component", "size": [50, 20]}
        ]})";

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
};
