/*
 * Checks where update files are kept and which names may be placed there. One check judges a
 * relative name by its text alone, the other joins it to a base folder and also follows symbolic
 * links on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "resources/UpdateFolders.h"
#include "testkit/GameHarness.h"

using zirvel::UpdateFolders;

namespace {

TEST(UpdateFoldersTest, FoldersFollowThePersistentFolder) {
    testkit::GameHarness h;
    EXPECT_EQ(UpdateFolders::CacheDir(), h.persistentPath() + "/");
    EXPECT_EQ(UpdateFolders::PackageDir(), h.persistentPath() + "/pack/");
    EXPECT_EQ(UpdateFolders::TempDir(), h.persistentPath() + "/Temp/");
}

TEST(UpdateFoldersTest, SafeRelativeNames) {
    struct Case {
        std::string name;
        bool safe;
    };
    // ".." is refused only as a whole path part, so "a..b" passes and "a/.." does not. The last
    // name needs its explicit length, since the literal alone would end at the zero byte and read
    // as "a".
    const Case cases[] = {
        {"a.ab", true},
        {"AssetBundles/ui/b.ab", true},
        {"./a", true},
        {"a..b", true},
        {"..a/b", true},
        {"sub/", true},
        {"", false},
        {"/etc/passwd", false},
        {"..", false},
        {"../a", false},
        {"a/..", false},
        {"a/../b", false},
        {"C:", false},
        {"c:/x", false},
        {"a\\b", false},
        {"\\\\server\\share", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(UpdateFolders::IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST(UpdateFoldersTest, ResolveStaysInsideThroughLinks) {
    testkit::GameHarness h;
    std::string base = h.persistentPath() + "/";
    EXPECT_EQ(UpdateFolders::Resolve(base, "a/b.ab"), base + "a/b.ab");
    // The third argument lets an empty name stand for the base itself; by default it is refused.
    EXPECT_EQ(UpdateFolders::Resolve(base, "", true), base);
    EXPECT_EQ(UpdateFolders::Resolve(base, ""), std::nullopt);
    EXPECT_EQ(UpdateFolders::Resolve(base, "../x"), std::nullopt);
    EXPECT_EQ(UpdateFolders::Resolve("", "x"), std::nullopt);

    std::filesystem::create_directories(base + "inside");
    std::filesystem::create_directory_symlink(base + "inside", base + "fine");
    std::filesystem::create_directory_symlink("/tmp", base + "away");
    // The result keeps the spelling through the link, and the file need not exist.
    EXPECT_EQ(UpdateFolders::Resolve(base, "fine/x.ab"), base + "fine/x.ab");
    // The text of this name is harmless; only following the link shows that it leaves the base.
    EXPECT_EQ(UpdateFolders::Resolve(base, "away/x.ab"), std::nullopt);
    EXPECT_EQ(UpdateFolders::Resolve(base, "away"), std::nullopt);
}

}  // namespace
