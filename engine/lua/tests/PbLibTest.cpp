// The "pb" library as game scripts use it: each suite is a Lua script of its own beside this file
// (tests/pb/), compiling its schemas with a small script compiler and checking tables of cases.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"
#include "engine/lua/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

std::filesystem::path SuiteFolder() {
    const char* root = std::getenv("ZIRVEL_SOURCE_DIR");
    return std::filesystem::path(root && *root ? root : ".") / "engine" / "lua" / "tests" / "pb";
}

class PbLibTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(PbLibTest, SuitePasses) {
    lua::State s;
    lua::NativeLibs::OpenAll(s, false);
    s.SetReader(lua::State::FolderReader(SuiteFolder()));
    std::string error = ErrorOrEmpty([&] { s.DoString("require '" + std::string(GetParam()) + "'"); });
    EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(Lua, PbLibTest,
                         ::testing::Values("scalars", "messages", "modules", "library"),
                         [](const auto& info) { return std::string(info.param); });
