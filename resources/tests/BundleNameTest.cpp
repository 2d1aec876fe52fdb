#include "resources/AssetBundleManager.h"
#include "resources/HashUtil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using zirvel::AssetBundleManager;
using zirvel::HashUtil;

namespace {

// Restores the class settings the tests change.
class BundleName : public ::testing::Test {
protected:
    void TearDown() override {
        AssetBundleManager::AB_MODE = true;
        AssetBundleManager::SetDataPathForNames("");
    }
};

}  // namespace

TEST_F(BundleName, KnownPathGivesKnownName) {
    EXPECT_EQ(AssetBundleManager::ConvertToABName("Assets/GameRes/db/appearance.json"),
              "assets.gameres.db.appearance.json");
    EXPECT_EQ(AssetBundleManager::GetHashABName("Assets/GameRes/db/appearance.json"),
              "899ee94d1bb55087df37e3a7a971f927c21374a5.ab");
}

TEST_F(BundleName, EquivalentSpellingsGiveTheSameName) {
    const std::string expected = AssetBundleManager::GetHashABName("assets/gameres/ui/main_menu.prefab");
    for (const char* spelling : {
             "Assets\\GameRes\\UI\\Main Menu.prefab",
             "ASSETS/GAMERES/UI/MAIN_MENU.PREFAB",
             "Assets/GameRes\\ui/main menu.prefab",
             "assets.gameres.ui.main_menu.prefab",
         }) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(AssetBundleManager::GetHashABName(spelling), expected);
    }
    EXPECT_NE(AssetBundleManager::GetHashABName("Assets/GameRes/ui/main-menu.prefab"), expected);
}

TEST_F(BundleName, DataPathIsRemovedEverywhere) {
    AssetBundleManager::SetDataPathForNames("/opt/game/Data");
    EXPECT_EQ(AssetBundleManager::ConvertToABName("/opt/game/DataAssets/GameRes/x.json"), "assets.gameres.x.json");
    EXPECT_EQ(AssetBundleManager::ConvertToABName("a/opt/game/Data/b/opt/game/Data"), "a.b");
    // Removal runs once over the original text: what meets after a removal stays.
    EXPECT_EQ(AssetBundleManager::ConvertToABName("/opt/game/D/opt/game/Dataata"), ".opt.game.data");
    EXPECT_EQ(AssetBundleManager::GetHashABName("/opt/game/DataAssets/GameRes/db/appearance.json"),
              "899ee94d1bb55087df37e3a7a971f927c21374a5.ab");
}

TEST_F(BundleName, NonAsciiBytesPassThrough) {
    EXPECT_EQ(AssetBundleManager::ConvertToABName("Assets/剧情/A B.txt"), "assets.剧情.a_b.txt");
}

TEST_F(BundleName, EveryLengthAndCharacterMapsAsTheRuleSays) {
    // Lengths around the 16-character blocks, every byte value somewhere, and paths beyond the
    // short-path buffer.
    auto reference = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\\' || c == '/') c = '.';
            else if (c == ' ') c = '_';
            else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            out.push_back(c);
        }
        return out;
    };
    uint32_t x = 1;
    std::vector<std::string> inputs;
    for (size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 200, 511, 512, 513, 2000}) {
        for (int variant = 0; variant < 8; ++variant) {
            std::string s;
            for (size_t i = 0; i < length; ++i) {
                x = x * 1103515245u + 12345u;
                s.push_back(static_cast<char>((x >> 16) & 0xFF));
            }
            inputs.push_back(s);
        }
    }
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    inputs.push_back(all);
    for (const std::string& in : inputs) {
        SCOPED_TRACE(in.size());
        const std::string expected = reference(in);
        ASSERT_EQ(AssetBundleManager::ConvertToABName(in), expected);
        EXPECT_EQ(AssetBundleManager::GetHashABName(in), HashUtil::Get(expected) + ".ab");
    }
}

TEST_F(BundleName, OutsideBundleModeThePathIsTheName) {
    AssetBundleManager::AB_MODE = false;
    EXPECT_EQ(AssetBundleManager::GetHashABName("Assets/GameRes/db/appearance.json"),
              "Assets/GameRes/db/appearance.json");
}

TEST(HashUtilTest, TextBytesAndStreamAgree) {
    EXPECT_EQ(HashUtil::Get("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HashUtil::Get(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    std::vector<uint8_t> bytes = {'a', 'b', 'c'};
    EXPECT_EQ(HashUtil::Get(std::span<const uint8_t>(bytes)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    std::vector<uint8_t> none;
    EXPECT_EQ(HashUtil::Get(std::span<const uint8_t>(none)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(HashUtil::Get(std::nullopt), "");
    std::istringstream in("abc");
    EXPECT_EQ(HashUtil::Get(in), "a9993e364706816aba3e25717850c26c9cd0d89d");
}
