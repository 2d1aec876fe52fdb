/*
 * Exercises the file helpers on the real file system, plus the path helpers that work on text
 * alone. Tests that touch the disk run in a fresh temporary folder, which the fixture makes before
 * the test body and deletes after it, so they can use fixed file names. Results are read back
 * through the same helpers, and folder listings show whether an operation left extra files behind.
 * Failure is expected as a false result or an empty optional, not as an exception.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Files.h"

using namespace engine;

namespace {

// mkdtemp replaces the X characters in place, so it needs a writable string that ends with them.
// It returns null on failure, which becomes an empty string here.
std::string MakeTempDir(const char* base) {
    std::string templ = std::string(base) + "/zirvel-files-XXXXXX";
    char* made = ::mkdtemp(templ.data());
    return made ? std::string(made) : std::string();
}

class FilesTest : public ::testing::Test {
protected:
    // An unset or empty TMPDIR falls back to /tmp. A failed ASSERT here keeps the test body from
    // running, but TearDown still runs.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        dir = MakeTempDir(tmp && *tmp ? tmp : "/tmp");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        // dir is empty when SetUp could not create the folder, and then there is nothing to
        // delete.
        if (!dir.empty()) FileUtil::DeleteRecursive(dir);
    }
    std::string At(const std::string& rel) const { return dir + "/" + rel; }

    std::string dir;
};

}  // namespace

TEST_F(FilesTest, ReadWriteAppendRoundTrip) {
    // Zero bytes at the start and in the middle show that the length does not come from a
    // terminator; 255 and 10 show that values pass through unchanged.
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10};
    ASSERT_TRUE(FileUtil::WriteBytes(At("b.bin"), bytes));
    EXPECT_EQ(FileUtil::ReadBytes(At("b.bin")), bytes);
    EXPECT_EQ(FileUtil::Size(At("b.bin")), 6u);

    ASSERT_TRUE(FileUtil::WriteText(At("t.txt"), "long first text"));
    ASSERT_TRUE(FileUtil::WriteText(At("t.txt"), "short"));  // truncates
    EXPECT_EQ(FileUtil::ReadText(At("t.txt")), "short");
    ASSERT_TRUE(FileUtil::AppendText(At("t.txt"), "+more"));
    // Appending to a name that does not exist creates the file.
    ASSERT_TRUE(FileUtil::AppendText(At("new.txt"), "created"));
    EXPECT_EQ(FileUtil::ReadText(At("t.txt")), "short+more");
    EXPECT_EQ(FileUtil::ReadText(At("new.txt")), "created");

    // The byte-order mark is not part of the text; the bytes keep it.
    ASSERT_TRUE(FileUtil::WriteText(At("bom.txt"), "\xEF\xBB\xBFhello"));
    // The file holds 3 bytes of mark and 5 letters: text reading gives the 5 letters, byte reading
    // all 8.
    EXPECT_EQ(FileUtil::ReadText(At("bom.txt")), "hello");
    EXPECT_EQ(FileUtil::ReadBytes(At("bom.txt"))->size(), 8u);

    // A large file comes back whole.
    std::string big(300000, 'x');
    // Changes every seventh character, so a block that was lost or read twice would break the
    // pattern, which a run of x alone would hide.
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(FileUtil::WriteTextAtomic(At("big.txt"), big));
    EXPECT_EQ(FileUtil::ReadText(At("big.txt")), big);

    EXPECT_FALSE(FileUtil::ReadBytes(At("missing")).has_value());
    // The error text has to name the path that failed.
    EXPECT_NE(FileUtil::LastError().find("missing"), std::string::npos);
    EXPECT_FALSE(FileUtil::ReadBytes(dir).has_value());  // a folder is not a file
    EXPECT_FALSE(FileUtil::Size(At("missing")).has_value());
    // Writing does not create parent folders; call EnsureDirectory first.
    EXPECT_FALSE(FileUtil::WriteText(At("no/such/folder/x.txt"), "x"));
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    const std::string target = At("prefs.dat");
    ASSERT_TRUE(FileUtil::WriteTextAtomic(target, "old content that is longer"));
    // A reader that opened the old file keeps reading the old content in full.
    std::ifstream reader(target, std::ios::binary);
    ASSERT_TRUE(reader.good());
    // The reader has opened the file but read nothing yet. Overwriting in place would change what
    // it sees. Putting a new file under the name leaves the open one intact, which is how POSIX
    // treats a replaced file that is still open.
    ASSERT_TRUE(FileUtil::WriteTextAtomic(target, "new"));
    std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "old content that is longer");
    EXPECT_EQ(FileUtil::ReadText(target), "new");
    // The listing would also show a temporary file left beside the target.
    EXPECT_EQ(FileUtil::ListFiles(dir), std::vector<std::string>{"prefs.dat"});

    // Failures leave nothing behind either.
    ASSERT_TRUE(FileUtil::EnsureDirectory(At("sub")));
    // The target name belongs to a folder, so the final replacement cannot succeed and the data
    // already written must be cleaned up.
    EXPECT_FALSE(FileUtil::WriteTextAtomic(At("sub"), "x"));  // a folder is in the way
    EXPECT_FALSE(FileUtil::WriteTextAtomic(At("nowhere/x"), "x"));
    EXPECT_FALSE(FileUtil::WriteTextAtomic("", "x"));
    // Lists recursively so that leftovers inside sub would show as well.
    EXPECT_EQ(FileUtil::ListFiles(dir, true), std::vector<std::string>{"prefs.dat"});
    EXPECT_TRUE(FileUtil::ListFiles(At("sub")).empty());
}

TEST_F(FilesTest, CopyFilesAndFolders) {
    ASSERT_TRUE(FileUtil::WriteText(At("a.txt"), "A"));
    ASSERT_TRUE(FileUtil::WriteText(At("b.txt"), "old B"));
    // An existing target file is overwritten.
    ASSERT_TRUE(FileUtil::Copy(At("a.txt"), At("b.txt")));
    EXPECT_EQ(FileUtil::ReadText(At("b.txt")), "A");
    EXPECT_EQ(FileUtil::ReadText(At("a.txt")), "A");
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(FileUtil::Copy(At("missing"), At("c.txt")));
    EXPECT_FALSE(FileUtil::Exists(At("c.txt")));

    ASSERT_TRUE(FileUtil::EnsureDirectory(At("tree/x/y")));
    ASSERT_TRUE(FileUtil::WriteText(At("tree/1.txt"), "1"));
    ASSERT_TRUE(FileUtil::WriteText(At("tree/x/y/2.txt"), "2"));
    ASSERT_TRUE(FileUtil::EnsureDirectory(At("copy")));
    ASSERT_TRUE(FileUtil::WriteText(At("copy/keep.txt"), "kept"));
    ASSERT_TRUE(FileUtil::Copy(At("tree"), At("copy")));  // merges
    // Copying a folder onto an existing one keeps files the source lacks, hence keep.txt. Paths
    // come back relative to the listed folder, sorted and with forward slashes.
    EXPECT_EQ(FileUtil::ListFiles(At("copy"), true), (std::vector<std::string>{"1.txt", "keep.txt", "x/y/2.txt"}));
    EXPECT_EQ(FileUtil::ReadText(At("copy/x/y/2.txt")), "2");
    // The target lies inside the source, so a copy would keep meeting its own output. It is
    // refused before the target folder is made.
    EXPECT_FALSE(FileUtil::Copy(At("tree"), At("tree/x/inner")));  // into itself
    EXPECT_FALSE(FileUtil::Exists(At("tree/x/inner")));
}

TEST_F(FilesTest, MoveReplacesFilesAndFolders) {
    ASSERT_TRUE(FileUtil::WriteText(At("from.txt"), "moved"));
    ASSERT_TRUE(FileUtil::WriteText(At("to.txt"), "replaced"));
    ASSERT_TRUE(FileUtil::Move(At("from.txt"), At("to.txt")));
    EXPECT_FALSE(FileUtil::Exists(At("from.txt")));
    EXPECT_EQ(FileUtil::ReadText(At("to.txt")), "moved");
    // The two spellings name one file. Clearing the target first would destroy the source, so the
    // match has to be noticed beforehand.
    EXPECT_TRUE(FileUtil::Move(At("to.txt"), At("./to.txt")));  // onto itself: nothing to do
    EXPECT_EQ(FileUtil::ReadText(At("to.txt")), "moved");

    ASSERT_TRUE(FileUtil::EnsureDirectory(At("src/inner")));
    ASSERT_TRUE(FileUtil::WriteText(At("src/inner/n.txt"), "new"));
    ASSERT_TRUE(FileUtil::EnsureDirectory(At("dst")));
    ASSERT_TRUE(FileUtil::WriteText(At("dst/stale.txt"), "stale"));
    // Moving a folder replaces the target, where Copy merges: stale.txt must be gone afterwards.
    ASSERT_TRUE(FileUtil::Move(At("src"), At("dst")));
    EXPECT_FALSE(FileUtil::Exists(At("src")));
    EXPECT_EQ(FileUtil::ListFiles(At("dst"), true), std::vector<std::string>{"inner/n.txt"});
    // Nothing parked beside the target is left.
    EXPECT_EQ(FileUtil::ListDirectories(dir), std::vector<std::string>{"dst"});

    EXPECT_FALSE(FileUtil::Move(At("missing"), At("x")));
    ASSERT_TRUE(FileUtil::WriteText(At("f.txt"), "f"));
    // The refusal must leave both sides as they were, which the next two checks confirm.
    EXPECT_FALSE(FileUtil::Move(At("f.txt"), At("dst")));  // a file does not replace a folder
    EXPECT_TRUE(FileUtil::FileExists(At("f.txt")));
    EXPECT_TRUE(FileUtil::FileExists(At("dst/inner/n.txt")));
}

// A rename cannot cross file systems, so Move has to take another route there and still give the
// same result as on one device.
TEST_F(FilesTest, MoveAcrossDevicesCopiesThenDeletes) {
    struct stat a {}, b {};
    // Needs two mounted file systems, told apart by device number. Where /dev/shm is absent or
    // shares the device, the test is skipped rather than passed.
    if (::stat(dir.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move across";
    // TearDown knows just dir, so this second folder is deleted at the end of the test.
    std::string other = MakeTempDir("/dev/shm");
    ASSERT_FALSE(other.empty());

    ASSERT_TRUE(FileUtil::WriteText(At("file.txt"), "across"));
    ASSERT_TRUE(FileUtil::WriteText(other + "/file.txt", "old"));
    EXPECT_TRUE(FileUtil::Move(At("file.txt"), other + "/file.txt"));
    EXPECT_FALSE(FileUtil::Exists(At("file.txt")));
    EXPECT_EQ(FileUtil::ReadText(other + "/file.txt"), "across");

    ASSERT_TRUE(FileUtil::EnsureDirectory(At("folder/deep")));
    ASSERT_TRUE(FileUtil::WriteText(At("folder/deep/d.txt"), "d"));
    ASSERT_TRUE(FileUtil::EnsureDirectory(other + "/folder"));
    ASSERT_TRUE(FileUtil::WriteText(other + "/folder/old.txt", "old"));
    // The old content of the target folder is replaced here too, not merged.
    EXPECT_TRUE(FileUtil::Move(At("folder"), other + "/folder"));
    EXPECT_FALSE(FileUtil::Exists(At("folder")));
    EXPECT_EQ(FileUtil::ListFiles(other + "/folder", true), std::vector<std::string>{"deep/d.txt"});
    // No helper folder may remain beside the target.
    EXPECT_EQ(FileUtil::ListDirectories(other), std::vector<std::string>{"folder"});
    FileUtil::DeleteRecursive(other);
}

TEST_F(FilesTest, DeleteEnsureListExists) {
    ASSERT_TRUE(FileUtil::EnsureDirectory(At("a/b/c")));
    EXPECT_TRUE(FileUtil::EnsureDirectory(At("a/b/c")));  // already there
    ASSERT_TRUE(FileUtil::WriteText(At("a/b/c/f.txt"), "f"));
    ASSERT_TRUE(FileUtil::WriteText(At("a/z.txt"), "z"));
    ASSERT_TRUE(FileUtil::WriteText(At("a/B.txt"), "B"));
    ASSERT_TRUE(FileUtil::WriteText(At("a/a.txt"), "a"));
    // Names sort by character code, so the capital B (66) comes before a (97).
    EXPECT_EQ(FileUtil::ListFiles(At("a")), (std::vector<std::string>{"B.txt", "a.txt", "z.txt"}));
    // The recursive list is sorted by whole relative path, which puts b/c/f.txt between a.txt and
    // z.txt.
    EXPECT_EQ(FileUtil::ListFiles(At("a"), true),
              (std::vector<std::string>{"B.txt", "a.txt", "b/c/f.txt", "z.txt"}));
    EXPECT_EQ(FileUtil::ListDirectories(At("a")), std::vector<std::string>{"b"});
    // A missing folder gives an empty list, so an empty result does not prove that the folder
    // exists.
    EXPECT_TRUE(FileUtil::ListFiles(At("missing")).empty());
    EXPECT_FALSE(FileUtil::EnsureDirectory(At("a/z.txt")));  // a file is in the way
    EXPECT_TRUE(FileUtil::DirectoryExists(At("a/b")));
    EXPECT_TRUE(FileUtil::FileExists(At("a/z.txt")));
    EXPECT_FALSE(FileUtil::FileExists(At("a/b")));

    EXPECT_TRUE(FileUtil::DeleteFile(At("a/z.txt")));
    // Deleting reports whether the path is gone afterwards, so repeating it succeeds.
    EXPECT_TRUE(FileUtil::DeleteFile(At("a/z.txt")));  // already gone
    EXPECT_TRUE(FileUtil::DeleteRecursive(At("a")));
    EXPECT_FALSE(FileUtil::Exists(At("a")));
    EXPECT_TRUE(FileUtil::DeleteRecursive(At("a")));  // nothing there
    EXPECT_FALSE(FileUtil::DeleteRecursive(""));
    // The root is refused, and so is "//./" below, which is another spelling of it; comparing the
    // raw text with "/" would not be enough.
    EXPECT_FALSE(FileUtil::DeleteRecursive("/"));
    EXPECT_FALSE(FileUtil::DeleteRecursive("//./"));
    EXPECT_TRUE(FileUtil::DirectoryExists(dir));
}

// Works on strings and needs no files, so it does without the fixture.
TEST(FilePaths, Helpers) {
    struct Case { const char* in; const char* want; };
    // In "a/../../b" the first .. cancels a, and the second has nothing left to cancel and stays,
    // giving "../b". In an absolute path such as "/../x" the extra .. is dropped, since the root
    // has no parent. A relative path that cancels out completely becomes ".".
    const Case normal[] = {{"a/b/../c", "a/c"}, {"a//b/./c/", "a/b/c"}, {"a\\b\\c", "a/b/c"}, {"../x", "../x"},
                           {"/../x", "/x"}, {"a/..", "."}, {"", "."}, {"/", "/"}, {"a/../../b", "../b"},
                           {"/a/b/../../..", "/"}};
    for (const auto& c : normal) EXPECT_EQ(FileUtil::Normalize(c.in), c.want) << c.in;

    EXPECT_EQ(FileUtil::Join("a", "b"), "a/b");
    EXPECT_EQ(FileUtil::Join("a/", "b"), "a/b");
    EXPECT_EQ(FileUtil::Join("", "b"), "b");
    EXPECT_EQ(FileUtil::Join("a", ""), "a");
    // An absolute second part replaces the first instead of being appended to it.
    EXPECT_EQ(FileUtil::Join("a", "/abs"), "/abs");
    EXPECT_EQ(FileUtil::Join("a", "b", "c.txt"), "a/b/c.txt");

    EXPECT_EQ(FileUtil::GetFileName("a/b/c.txt"), "c.txt");
    EXPECT_EQ(FileUtil::GetFileName("c.txt"), "c.txt");
    EXPECT_EQ(FileUtil::GetFileName("a/b/"), "");
    // The extension starts at the last dot of the last path part, so .gz is taken here, and the
    // dot in the folder name b.c is ignored in the next check.
    EXPECT_EQ(FileUtil::GetExtension("a/b.c/d.tar.gz"), ".gz");
    EXPECT_EQ(FileUtil::GetExtension("a/b.c/d"), "");
    EXPECT_EQ(FileUtil::GetExtension("d."), "");
    EXPECT_EQ(FileUtil::GetFileNameWithoutExtension("a/d.tar.gz"), "d.tar");
    EXPECT_EQ(FileUtil::GetDirectoryName("a/b/c.txt"), "a/b");
    EXPECT_EQ(FileUtil::GetDirectoryName("c.txt"), "");
    // The slash is kept for a file in the root, which sets it apart from a bare name with no
    // folder.
    EXPECT_EQ(FileUtil::GetDirectoryName("/c.txt"), "/");
    EXPECT_EQ(FileUtil::ChangeExtension("a/b.txt", ".json"), "a/b.json");
    // A missing leading dot is added, so "json" and ".json" give the same result.
    EXPECT_EQ(FileUtil::ChangeExtension("b.txt", "json"), "b.json");
    EXPECT_EQ(FileUtil::ChangeExtension("a/b.txt", ""), "a/b");
}
