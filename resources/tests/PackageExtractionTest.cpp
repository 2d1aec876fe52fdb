// Package extraction from real zip archives: counts, overwrite, the sign file, hostile and
// broken archives, shutdown and the progress texts.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Format.h"
#include "engine/io/Zip.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncUnCompress.h"
#include "resources/UpdateFolders.h"
#include "resources/tests/UpdateTestSupport.h"

using namespace updatetest;
using zirvel::AsyncUnCompress;

namespace {

// Archives lie in the persistent folder and their entries go to "pack/" below it. A successful run
// deletes the archive and leaves a sign file named after it with ".uncompress" added; a failed run
// does neither. Most tests check these two files beside the closing text, because together they
// decide whether the next start extracts again.
class PackageExtractionTest : public ::testing::Test {
protected:
    testkit::GameHarness h;
    ScriptTexts lua;

    // What the resource manager's extraction call does.
    engine::Ref<AsyncUnCompress> Start(const std::string& archive, const std::string& out = "") {
        auto* go = engine::GameObject::Create("uncompressor");
        auto* u = go->AddComponent<AsyncUnCompress>();
        u->m_filePath = archive;
        // The value must have no effect on the result: the sign file gets its name from the last
        // part of m_filePath, as the tests below check.
        u->m_fileName = "ignored";
        u->m_outDirPath = out;
        u->m_luaCallback = lua.function();
        return u;
    }

    std::vector<std::string> RunToEnd(const engine::Ref<AsyncUnCompress>& u) {
        // The Ref turns false when the component has destroyed its object after the last text, so
        // by then the files and the texts are final.
        EXPECT_TRUE(h.WaitUntil([&] { return !u; })) << h.log().Dump();
        return lua.texts();
    }

    std::string Cache(const std::string& rel) const { return h.persistentPath() + "/" + rel; }
    // Output folders given to Start() are relative to this folder, not to the persistent folder
    // where the archive is found.
    std::string Pack(const std::string& rel) const { return h.persistentPath() + "/pack/" + rel; }

    // Every file below the persistent folder, relative to it.
    std::vector<std::string> AllFiles() const { return engine::FileUtil::ListFiles(h.persistentPath(), true); }
};

std::string Text(const char* state, int64_t total, int64_t count, int code) {
    return engine::Format(
        "{{\"state\":\"{0}\",\"totalFileNum\":{1},\"uncompressFileCount\":{2},\"errorCode\":{3},\"errorMessage\":\"\"}}",
        state, total, count, code);
}

TEST_F(PackageExtractionTest, TwoFoldersAndThreeFilesCountFiveEntries) {
    // Folder entries count like files, so two folders and three files make five. The flags after
    // the data mark, in order, a folder, a link and an entry stored without compression.
    ASSERT_TRUE(WriteRawZip(Cache("update1.zip"), {{"AssetBundles/", "", true},
                                                   {"AssetBundles/a.ab", Pattern(10000, 1)},
                                                   {"AssetBundles/ui/", "", true},
                                                   {"AssetBundles/ui/b.ab", Pattern(20000, 2)},
                                                   {"notes.txt", "hello"}}));
    EXPECT_FALSE(engine::FileUtil::Exists(Pack("")));  // a fresh install: no package folder yet
    auto u = Start("update1.zip");
    auto texts = RunToEnd(u);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), Text("finish", 5, 5, 0));
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        // The 38 characters reach up to and including the 5, so the total must be known before the
        // first progress text goes out; only the second count may grow.
        EXPECT_EQ(texts[i].substr(0, 38), "{\"state\":\"onProgress\",\"totalFileNum\":5") << texts[i];
        EXPECT_EQ(Terminal({texts[i]}).size(), 0u);
    }
    EXPECT_TRUE(SameBytes(ReadFile(Pack("AssetBundles/a.ab")), Pattern(10000, 1)));
    EXPECT_TRUE(SameBytes(ReadFile(Pack("AssetBundles/ui/b.ab")), Pattern(20000, 2)));
    EXPECT_EQ(ReadFile(Pack("notes.txt")), "hello");
    // The sign file holds a single byte with the value 1.
    EXPECT_EQ(ReadFile(Pack("update1.zip.uncompress")), std::string(1, '\x01'));
    EXPECT_FALSE(engine::FileUtil::Exists(Cache("update1.zip")));
    EXPECT_EQ(u ? std::string() : std::string("gone"), "gone");
    // Nothing but the entries and the sign file is left.
    EXPECT_EQ(AllFiles(), (std::vector<std::string>{"pack/AssetBundles/a.ab", "pack/AssetBundles/ui/b.ab", "pack/notes.txt",
                                                    "pack/update1.zip.uncompress"}));

    // This line is logged as a warning on a normal run too, so a warning alone does not mean that
    // the extraction failed.
    EXPECT_TRUE(h.log().Contains(engine::LogType::Warning, "AsyncUnCompress.StartUnCompress"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "LoadPackStream : update1.zip"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "UnCompressPackStream : start"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "~AsyncUnCompress was destroyed"));
}

TEST_F(PackageExtractionTest, OlderLongerFilesAreReplacedExactly) {
    // The old files are longer than the new ones. Writing over them without cutting them off would
    // leave an old tail, for example 49995 bytes after the five of "new a".
    WriteFile(Pack("sub/a.ab"), Pattern(50000, 9));
    WriteFile(Pack("b.ab"), Pattern(80000, 8));
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"sub/a.ab", "new a"}, {"b.ab", Pattern(3000, 3), false, false, true}}));
    auto u = Start("p.zip");
    EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("finish", 2, 2, 0)});
    EXPECT_EQ(ReadFile(Pack("sub/a.ab")), "new a");
    EXPECT_TRUE(SameBytes(ReadFile(Pack("b.ab")), Pattern(3000, 3)));
}

TEST_F(PackageExtractionTest, SecondRunOfTheSamePackageFinishesAtOnce) {
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"a.ab", "first"}}));
    // This run deletes the archive and leaves the sign file that the second half of the test
    // depends on.
    EXPECT_EQ(Terminal(RunToEnd(Start("p.zip"))), std::vector<std::string>{Text("finish", 1, 1, 0)});

    // The archive is back (downloaded again) with other content: it is not opened.
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"a.ab", "second"}}));
    lua.Clear();
    auto again = Start("p.zip");
    h.Step();  // the start and the first update share a frame
    // The sign file is looked up by name before the archive is opened, so nothing is counted and
    // both numbers are 0. New content under an old package name is therefore not extracted.
    EXPECT_EQ(lua.texts(), std::vector<std::string>{Text("finish", 0, 0, 0)});
    EXPECT_EQ(ReadFile(Pack("a.ab")), "first");
    // Only a run that extracted the archive deletes it; one cut short by the sign file leaves it
    // in place.
    EXPECT_TRUE(engine::FileUtil::Exists(Cache("p.zip")));
    EXPECT_EQ(h.log().Count("LoadPackStream : "), 1u);
}

TEST_F(PackageExtractionTest, ArchiveInASubfolderSignsWithItsFileName) {
    ASSERT_TRUE(WriteRawZip(Cache("downloads/v3.zip"), {{"x.ab", "x"}}));
    auto u = Start("downloads/v3.zip", "AssetBundles/");
    EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("finish", 1, 1, 0)});
    EXPECT_EQ(ReadFile(Pack("AssetBundles/x.ab")), "x");
    // The archive's own folder is dropped from the sign name, and the sign is put into the output
    // folder beside the entries, not directly into "pack/".
    EXPECT_TRUE(engine::FileUtil::Exists(Pack("AssetBundles/v3.zip.uncompress")));
}

TEST_F(PackageExtractionTest, MissingArchiveIsErrorFour) {
    auto u = Start("nothing.zip");
    // Code 4 stands for an archive that is not there or whose path is refused. Trouble with its
    // content or with the output folder gives code 5.
    EXPECT_EQ(RunToEnd(u), std::vector<std::string>{Text("error", 0, 0, 4)});
    EXPECT_TRUE(h.log().Contains(engine::LogType::Log, "LoadPackStream : nothing.zip"));
}

TEST_F(PackageExtractionTest, UnreadableArchivesAreErrorFiveAndKeepTheArchive) {
    ASSERT_TRUE(WriteRawZip(Cache("good.zip"), {{"a.ab", Pattern(40000, 4)}, {"b.ab", Pattern(40000, 5)}}));
    std::string whole = ReadFile(Cache("good.zip"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A zip keeps its directory of entries at the end, so half a file has none, even though data
    // of the first entry may be present. In all three cases no entry can be counted and the total
    // stays 0.
    const Case cases[] = {
        {"truncated.zip", whole.substr(0, whole.size() / 2)},
        {"garbage.zip", Pattern(5000, 6)},
        {"empty.zip", ""},
    };
    for (const Case& c : cases) {
        lua.Clear();
        // Clearing the log makes each case produce its own error line; otherwise the first one
        // would satisfy the check for all.
        h.log().Clear();
        WriteFile(Cache(c.name), c.bytes);
        auto u = Start(c.name);
        EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("error", 0, 0, 5)}) << c.name;
        EXPECT_TRUE(engine::FileUtil::Exists(Cache(c.name))) << c.name;
        EXPECT_FALSE(engine::FileUtil::Exists(Pack(std::string(c.name) + ".uncompress"))) << c.name;
        EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "AsyncUnCompress.UnCompressPackStream, errorMessage="))
            << h.log().Dump();
    }
}

TEST_F(PackageExtractionTest, CorruptEntryDataFailsWithoutATornFile) {
    // Stored entries, so the bytes can be changed in place; the second one's CRC no longer holds.
    std::string second = Pattern(30000, 12);
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"a.ab", "intact", false, false, true}, {"b.ab", second, false, false, true}}));
    std::string bytes = ReadFile(Cache("p.zip"));
    // The search finds the place of byte 100 of the second entry inside the archive, so the byte
    // changed below is number 5100 of its 30000 data bytes. This works only because the entry is
    // stored; compressed data would not contain the pattern.
    size_t at = bytes.find(second.substr(100, 64));
    ASSERT_NE(at, std::string::npos);
    // The exclusive or with a nonzero value is certain to change the byte while the length stays
    // the same, so only the checksum can reveal it.
    bytes[at + 5000] = static_cast<char>(bytes[at + 5000] ^ 0x55);
    WriteFile(Cache("p.zip"), bytes);
    WriteFile(Pack("b.ab"), "old b");

    auto u = Start("p.zip");
    // The count includes the entry that failed: a.ab is the first and b.ab the second, so 2 of 2
    // does not mean that both were written.
    EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("error", 2, 2, 5)});
    EXPECT_EQ(ReadFile(Pack("a.ab")), "intact");
    // The loader still finds the whole old file, and no half-written one anywhere.
    EXPECT_EQ(ReadFile(Pack("b.ab")), "old b");
    // An entry is first written under a temporary name and takes the real one only when its data
    // has proved good. A failure must remove that temporary file again, while entries finished
    // earlier, such as a.ab, stay.
    EXPECT_FALSE(engine::FileUtil::Exists(AsyncUnCompress::TemporaryName(Pack("b.ab"))));
    EXPECT_FALSE(engine::FileUtil::Exists(Pack("p.zip.uncompress")));
    EXPECT_TRUE(engine::FileUtil::Exists(Cache("p.zip")));
}

TEST_F(PackageExtractionTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
    struct Case {
        RawEntry bad;
        const char* outside;  // relative to the persistent folder; "" when not a path
    };
    // From "pack/" the first two names lead up into the persistent folder, so a file that escaped
    // could be found there. The others are absolute, use a drive or backslashes, or are links, and
    // have no such place to look at.
    const Case cases[] = {
        {{"../escape.txt", "x"}, "escape.txt"},
        {{"a/../../escape2.txt", "x"}, "escape2.txt"},
        {{"/tmp/zirvel-abs-entry.txt", "x"}, ""},
        {{"C:/drive.txt", "x"}, ""},
        {{"..\\back.txt", "x"}, ""},
        {{"sub\\..\\..\\back2.txt", "x"}, ""},
        {{"link.ab", "/etc/passwd", false, true}, ""},
    };
    for (const Case& c : cases) {
        lua.Clear();
        // Each pass writes the archive again under the same name. That works only because a failed
        // run leaves no sign file; with one, the later passes would finish at once without looking
        // at their entry.
        ASSERT_TRUE(WriteRawZip(Cache("evil.zip"), {{"first.ab", "ok"}, c.bad, {"last.ab", "never"}})) << c.bad.name;
        auto u = Start("evil.zip");
        // Extraction stops at the bad entry: first.ab is number 1, the bad one number 2, and
        // last.ab is not reached although the total is 3.
        EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("error", 3, 2, 5)}) << c.bad.name;
        EXPECT_EQ(ReadFile(Pack("first.ab")), "ok");
        EXPECT_FALSE(engine::FileUtil::Exists(Pack("last.ab"))) << c.bad.name;
        EXPECT_FALSE(engine::FileUtil::Exists(Pack("evil.zip.uncompress")));
        if (*c.outside) {
            EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/" + c.outside)) << c.bad.name;
        }
        EXPECT_FALSE(engine::FileUtil::Exists("/tmp/zirvel-abs-entry.txt"));
        // Only the first entry was written, and nothing is a link.
        for (const std::string& f : AllFiles()) {
            EXPECT_TRUE(f == "pack/first.ab" || f == "evil.zip") << f;
            // is_symlink looks at the path itself and does not follow it, so a link to an existing
            // file would be caught as well.
            EXPECT_FALSE(std::filesystem::is_symlink(h.persistentPath() + "/" + f));
        }
    }
    // The log is kept through the whole loop, so these two checks show that both reasons for a
    // refusal came up at least once.
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "entry leads outside the output folder"));
    EXPECT_TRUE(h.log().Contains(engine::LogType::Error, "links are not extracted"));
}

TEST_F(PackageExtractionTest, ALinkAlreadyInTheOutputFolderIsNotFollowed) {
    // The process id keeps test programs running at the same time from sharing this folder.
    std::string outside = h.persistentPath() + "/../outside-" + std::to_string(::getpid());
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(Pack(""));
    // The entry name "out/x.ab" has nothing wrong in itself. Only a look at what is on the disk
    // shows that "out" leads elsewhere, so checking the names in the archive is not enough.
    std::filesystem::create_directory_symlink(outside, Pack("out"));
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"out/x.ab", "x"}}));
    auto u = Start("p.zip");
    EXPECT_EQ(Terminal(RunToEnd(u)), std::vector<std::string>{Text("error", 1, 1, 5)});
    EXPECT_FALSE(engine::FileUtil::Exists(outside + "/x.ab"));
    // The folder lies outside the persistent folder, so the test removes it by itself. The EXPECT
    // checks above do not end the test when they fail, so this line is still reached after them.
    std::filesystem::remove_all(outside);
}

TEST_F(PackageExtractionTest, RefusedArchivePathsAndOutputFolders) {
    ASSERT_TRUE(WriteRawZip(Cache("p.zip"), {{"a.ab", "a"}}));
    struct Case {
        const char* archive;
        const char* out;
        int code;
    };
    // The archive p.zip is a good one, so in the last four cases only the output folder can be the
    // cause. The code tells the two apart: 4 for the archive path, 5 for the folder.
    const Case cases[] = {
        {"../p.zip", "", 4},
        {"/etc/passwd", "", 4},
        {"a\\p.zip", "", 4},
        {"p.zip", "../", 5},
        {"p.zip", "/tmp/", 5},
        {"p.zip", "C:/x/", 5},
        {"p.zip", "a/../../", 5},
    };
    for (const Case& c : cases) {
        lua.Clear();
        auto u = Start(c.archive, c.out);
        EXPECT_EQ(RunToEnd(u), std::vector<std::string>{Text("error", 0, 0, c.code)}) << c.archive << " " << c.out;
    }
    EXPECT_TRUE(engine::FileUtil::Exists(Cache("p.zip")));
    // "../" and "a/../../" both lead from "pack/" to the persistent folder, so this is where a.ab
    // would have landed.
    EXPECT_FALSE(engine::FileUtil::Exists(h.persistentPath() + "/a.ab"));
    EXPECT_FALSE(engine::FileUtil::Exists(Pack("a.ab")));
}

TEST_F(PackageExtractionTest, ArchivesWithoutFilesStillEndOnce) {
    // No file data is written here, so the end must not depend on a file being completed. The two
    // folder entries still count and are created.
    ASSERT_TRUE(WriteRawZip(Cache("folders.zip"), {{"a/", "", true}, {"a/b/", "", true}}));
    EXPECT_EQ(Terminal(RunToEnd(Start("folders.zip"))), std::vector<std::string>{Text("finish", 2, 2, 0)});
    EXPECT_TRUE(engine::FileUtil::DirectoryExists(Pack("a/b")));

    lua.Clear();
    engine::ZipWriter empty;
    ASSERT_TRUE(empty.WriteTo(Cache("none.zip")));
    // An archive without entries is valid and ends with 0 of 0 in a single text, with no progress
    // before it. It is signed like any other, so it will not be opened again.
    EXPECT_EQ(RunToEnd(Start("none.zip")), std::vector<std::string>{Text("finish", 0, 0, 0)});
    EXPECT_TRUE(engine::FileUtil::Exists(Pack("none.zip.uncompress")));
}

TEST_F(PackageExtractionTest, DestroyingTheUncompressorStopsItsWorker) {
    std::vector<RawEntry> entries;
    // 400 entries of 20000 bytes are 8 million bytes, meant to be more than the worker gets
    // through in one frame. The number in each name is also the seed of its pattern, which the
    // loop at the end relies on.
    for (int i = 0; i < 400; ++i) entries.push_back({"e" + std::to_string(i) + ".ab", Pattern(20000, static_cast<unsigned>(i))});
    ASSERT_TRUE(WriteRawZip(Cache("big.zip"), entries));
    auto u = Start("big.zip");
    h.Step();
    engine::Object::DestroyImmediate(u->gameObject());
    EXPECT_FALSE(u);
    // Without the sign file and with the archive still there, the next start extracts the package
    // from the beginning.
    EXPECT_FALSE(engine::FileUtil::Exists(Pack("big.zip.uncompress")));
    EXPECT_TRUE(engine::FileUtil::Exists(Cache("big.zip")));
    // Whatever was written is whole.
    for (const std::string& f : engine::FileUtil::ListFiles(Pack(""))) {
        ASSERT_EQ(f.substr(f.size() - 3), ".ab") << f;
        // stoi stops at the first character that is not a digit, so "e37.ab" without its "e" gives
        // 37, the seed to compare with.
        int i = std::stoi(f.substr(1));
        EXPECT_TRUE(SameBytes(ReadFile(Pack(f)), Pattern(20000, static_cast<unsigned>(i)))) << f;
    }
}

TEST_F(PackageExtractionTest, ProgressTextHasFixedKeyOrder) {
    auto u = Start("x.zip");
    // Unlike the downloader's data, this object exists as soon as the component has been added.
    // The total does not fit into 32 bits, so a narrower type anywhere on the way to the text
    // would show here.
    u->m_asyncUnCompressData->totalFileNum = 12345678901LL;
    u->m_asyncUnCompressData->uncompressFileCount = 7;
    EXPECT_EQ(u->ProgressText("onProgress"),
              "{\"state\":\"onProgress\",\"totalFileNum\":12345678901,\"uncompressFileCount\":7,\"errorCode\":0,"
              "\"errorMessage\":\"\"}");
    EXPECT_EQ(AsyncUnCompress::UPDATE_ERROR_CODE_LIST[4], 4);
    EXPECT_EQ(AsyncUnCompress::UPDATE_ERROR_CODE_LIST[5], 5);
}

}  // namespace
