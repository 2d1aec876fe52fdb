#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/tests/TestTypes.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace assettest {

// A fresh engine, the test types, and a content tree packed by the real content tool.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Trace().clear();
        harness = std::make_unique<testkit::GameHarness>();
        content.Runtime("");
    }
    void TearDown() override { harness.reset(); }

    void Build() { ASSERT_TRUE(content.Build()) << content.error(); }

    // Opens the bundle of a key (null when refused).
    engine::AssetBundle* Open(const std::string& key) {
        return engine::AssetBundle::LoadFromFile(content.BundlePath(key));
    }

    std::string LogDump() const { return harness->log().Dump(); }

    std::unique_ptr<testkit::GameHarness> harness;
    testkit::ContentBuilder content;
};

}  // namespace assettest
