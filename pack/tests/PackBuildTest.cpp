/*
 * Tests content builds end to end on real folders. Most tests fill a ContentBuilder with
 * SmallTree, change a detail, build, and read the output back through BundleFile, ReadIndexFile or
 * the runtime's own index readers. Whole outputs are compared through Snapshot, which loads the
 * files' contents, so "equal" and "untouched" mean byte for byte. The bundle counts and name lists
 * expected below follow from SmallTree, so a change there means changing them too.
 */
#include "engine/assets/BundleFile.h"
#include "engine/io/Digest.h"
#include "pack/IndexFile.h"
#include "pack/PackBuilder.h"
#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleDataReader.h"
#include "testkit/ContentBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;
using testkit::ContentBuilder;

namespace {

// A file that does not open marks the test as failed but does not end it. Encrypted bundles need
// the key; plain files are opened without one.
std::vector<std::string> NamesIn(const std::string& file, const engine::BundleKey* key = nullptr) {
    engine::BundleFile f;
    std::string error;
    EXPECT_TRUE(f.OpenFile(file, error, key)) << file << ": " << error;
    return f.AssetNames();
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, not a failure.
std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `dir` with its bytes, by relative path.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Without this test the iterator would throw for a folder that does not exist; here it counts
    // as empty.
    if (!fs::exists(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        // Paths are relative so that builds in different folders can compare equal. Empty folders
        // leave no trace in the result.
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = ReadText(e.path().string());
    }
    return files;
}

// Entries beside a folder whose names start with ".<name>.pack-" (scratch folders).
size_t ScratchLeftBeside(const std::string& dir) {
    size_t n = 0;
    // For a folder named "out" this is ".out.pack-". The path must not end in a slash, or its last
    // part would be empty.
    const std::string head = "." + fs::path(dir).filename().string() + ".pack-";
    for (const auto& e : fs::directory_iterator(fs::path(dir).parent_path())) {
        if (e.path().filename().string().rfind(head, 0) == 0) ++n;
    }
    return n;
}

// Gives six bundles: the two Lua files share one, and the five files under Assets/GameRes get one
// each. The three files under Resources go into the built-in file. The material's reference to
// s.shader is the only dependency between bundles. The empty runtime folder keeps the runtime
// scripts out, which would otherwise add a bundle and shift the counts.
void SmallTree(ContentBuilder& c) {
    c.Version("1.2.3")
        .Lua("Assets/Lua/main/main.lua", "function Main() end")
        .Lua("Assets/Lua/main/app/util.lua", "return {}")
        .Json("Assets/GameRes/db/appearance.json", {{"faces", {1, 2}}})
        .Json("Assets/GameRes/m.mat", {{"shader", {{"$asset", "Assets/GameRes/s.shader"}}}})
        .Json("Assets/GameRes/s.shader", {{"name", "Standard"}})
        .Texture("Assets/GameRes/tex/hero.png", 4, 2)
        .Audio("Assets/GameRes/sound/hit.wav", 0.25, 1, 44100)
        .Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "GameInDeep"}})
        .Lua("Resources/Lua/boot.lua", "-- boot")
        .Text("Resources/Config/flags.txt", "x")
        .Settings({{"bootLevel", "Town"}})
        .Runtime("");
}

}  // namespace

TEST(PackBuild, WritesBundlesBuiltinsAndSettings) {
    ContentBuilder c;
    SmallTree(c);
    ASSERT_TRUE(c.Build()) << c.error();

    // The asset that gives the bundle its key comes first, although "app/util" would sort before
    // "main". Lua files gain ".bytes" in their packed names.
    EXPECT_EQ(NamesIn(c.BundlePath("Assets/Lua/main/main.lua.bytes")),
              (std::vector<std::string>{"Assets/Lua/main/main.lua.bytes", "Assets/Lua/main/app/util.lua.bytes"}));
    EXPECT_EQ(NamesIn(c.BundlePath("Assets/GameRes/db/appearance.json")),
              (std::vector<std::string>{"Assets/GameRes/db/appearance.json"}));
    // The file name is spelled out, not computed, so a change in how bundle names are made shows
    // up here.
    EXPECT_TRUE(fs::exists(c.bundleDir() + "/899ee94d1bb55087df37e3a7a971f927c21374a5.ab"));
    EXPECT_TRUE(fs::exists(c.indexPath()));

    engine::BundleFile tex;
    std::string error;
    ASSERT_TRUE(tex.OpenFile(c.BundlePath("Assets/GameRes/tex/hero.png"), error)) << error;
    EXPECT_EQ(tex.assets()[0].kind, engine::BundleAssetKind::Texture);
    EXPECT_EQ(tex.assets()[0].Meta("width"), "4");
    // The payload is raw pixels, not the PNG file: 4 x 2 pixels of 4 bytes each make 32 bytes.
    EXPECT_EQ(tex.Payload(0).size(), 4u * 2u * 4u);
    engine::BundleFile snd;
    ASSERT_TRUE(snd.OpenFile(c.BundlePath("Assets/GameRes/sound/hit.wav"), error)) << error;
    // The length is kept as text and in seconds, as given to Audio above.
    EXPECT_EQ(snd.assets()[0].Meta("length"), "0.25");

    // Built-in resources are sorted by key, not kept in the order SmallTree adds them. The keys
    // lose "Resources/" and the ending, except that Lua files keep ".lua".
    EXPECT_EQ(NamesIn(c.builtinPath()), (std::vector<std::string>{"Config/flags", "Lua/boot.lua", "Prefabs/GameInDeep"}));
    // The settings reach the output unchanged, byte for byte.
    EXPECT_EQ(ReadText(c.settingsPath()), ReadText(c.sourceDir() + "/settings.json"));
    // Only what the build makes.
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(c.packagedDir())) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"AssetBundles", "builtin.ab", "settings.json"}));
    // A successful build must have removed or renamed its scratch folder by the time it returns.
    EXPECT_EQ(ScratchLeftBeside(c.packagedDir()), 0u);
}

TEST(PackBuild, KeyEncryptsBundlesButNotBuiltins) {
    ContentBuilder c;
    SmallTree(c);
    c.Key("0123456789abcdef");
    ASSERT_TRUE(c.Build()) << c.error();
    const auto key = engine::DeriveBundleKey("0123456789abcdef");
    // Differs from the right key text in its last character only.
    const auto wrong = engine::DeriveBundleKey("0123456789abcdeg");
    const std::string file = c.BundlePath("Assets/GameRes/db/appearance.json");
    engine::BundleFile f;
    std::string error;
    // The same BundleFile is tried without a key, with the wrong one and with the right one, which
    // also shows that a failed open does not spoil a later one.
    EXPECT_FALSE(f.OpenFile(file, error));
    EXPECT_EQ(error, "encrypted bundle and no key set");
    EXPECT_FALSE(f.OpenFile(file, error, &wrong));
    EXPECT_EQ(error, "wrong key or corrupt bundle");
    ASSERT_TRUE(f.OpenFile(file, error, &key)) << error;
    EXPECT_TRUE(f.encrypted());
    // No key is passed, so this succeeds only if the built-in file was left unencrypted.
    EXPECT_EQ(NamesIn(c.builtinPath()).size(), 3u);
}

TEST(PackBuild, TwoBuildsAreByteForByteEqual) {
    // Runs for both index forms, and with a key, so encryption must give repeatable bytes as well:
    // a random value mixed into each build would fail here.
    for (const bool binary : {false, true}) {
        ContentBuilder a, b;
        SmallTree(a);
        SmallTree(b);
        a.BinaryIndex(binary).Key("k");
        b.BinaryIndex(binary).Key("k");
        ASSERT_TRUE(a.Build()) << a.error();
        ASSERT_TRUE(b.Build()) << b.error();
        auto sa = Snapshot(a.packagedDir());
        auto sb = Snapshot(b.packagedDir());
        // Nine files are six bundles, dep.all, builtin.ab and settings.json. The lower bound keeps
        // the comparison below from passing on two empty outputs.
        EXPECT_GE(sa.size(), 9u);
        EXPECT_EQ(sa, sb) << "binary index: " << binary;
        // And a rebuild into the same folder replaces it with the same bytes.
        ASSERT_TRUE(a.Build()) << a.error();
        EXPECT_EQ(Snapshot(a.packagedDir()), sa);
    }
}

// The 18 bytes of an uncompressed 32-bit TGA header claiming the size, and no pixels.
std::vector<uint8_t> TgaHeader(int width, int height) {
    // Width and height are stored low byte first: 8193 becomes 1 and 32, since 32 * 256 + 1 =
    // 8193.
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            static_cast<uint8_t>(width & 255), static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height & 255), static_cast<uint8_t>(height >> 8), 32, 8};
}

TEST(PackBuild, BadInputFailsWithOneLineAndLeavesTheOutputUntouched) {
    // One kind of bad input: `setup` spoils a tree that has already been built once, and `name`
    // tells in a failure message which case it was.
    struct Case {
        const char* name;
        std::function<void(ContentBuilder&)> setup;
        std::string message;  // expected start of the error after the source folder
    };
    // The two image cases carry a header and no pixels, so their size must be judged from the
    // header alone, or the error would be another one. A width of 8193 is one above the limit.
    // 23170 x 23170 pixels of 4 bytes come to 2,147,395,600 bytes, just under 2^31, so a guard
    // against 32-bit overflow alone would let that image through.
    const std::vector<Case> cases = {
        {"bad version", [](auto& c) { c.Version("1.x"); }, "/version.txt: bad version \"1.x"},
        {"one-part version", [](auto& c) { c.Version("7"); }, "/version.txt: bad version"},
        {"bundles.json not an array", [](auto& c) { c.Text("bundles.json", "{}"); }, "/bundles.json: expected an array of groups"},
        {"bundles.json bad JSON", [](auto& c) { c.Text("bundles.json", "[{]"); }, "/bundles.json: bad JSON:"},
        {"group without key", [](auto& c) { c.Text("bundles.json", R"([{"assets": []}])"); },
         "/bundles.json: group 1: \"key\" must be an asset path text"},
        {"group with a typo", [](auto& c) { c.Text("bundles.json", R"([{"key": "k", "asset": []}])"); },
         "/bundles.json: group 1: unknown field \"asset\""},
        {"same key twice", [](auto& c) { c.Group("k", {"Assets/GameRes/m.mat"}).Group("k", {"Assets/GameRes/s.shader"}); },
         "/bundles.json: group 2: key \"k\" is used by group 1 too"},
        {"asset in two groups",
         [](auto& c) { c.Group("a", {"Assets/GameRes/m.mat"}).Group("b", {"Assets/GameRes/*.mat"}); },
         "/bundles.json: group \"b\": Assets/GameRes/m.mat is in two bundles"},
        {"bad JSON asset", [](auto& c) { c.Text("Assets/GameRes/db/broken.json", "{\"a\": }"); },
         "/Assets/GameRes/db/broken.json: bad JSON: parse error"},
        {"bad settings", [](auto& c) { c.Text("settings.json", "[1]"); }, "/settings.json: expected a JSON object"},
        {"unreadable image", [](auto& c) { c.Text("Assets/GameRes/tex/bad.png", "not an image"); },
         "/Assets/GameRes/tex/bad.png: unreadable image"},
        {"image header claiming 23170 x 23170", [](auto& c) { c.Bytes("Assets/GameRes/tex/huge.tga", TgaHeader(23170, 23170)); },
         "/Assets/GameRes/tex/huge.tga: image of 23170 x 23170 pixels; at most 8192 on a side"},
        {"image one pixel too wide", [](auto& c) { c.Bytes("Assets/GameRes/tex/wide.tga", TgaHeader(8193, 1)); },
         "/Assets/GameRes/tex/wide.tga: image of 8193 x 1 pixels; at most 8192 on a side"},
        {"unreadable audio", [](auto& c) { c.Text("Assets/GameRes/sound/bad.wav", "RIFF...."); },
         "/Assets/GameRes/sound/bad.wav: unreadable audio"},
        {"unknown file type", [](auto& c) { c.Text("Assets/GameRes/notes.docx", "x"); },
         "/Assets/GameRes/notes.docx: unknown asset type \".docx\""},
        {"missing reference", [](auto& c) { c.Json("Assets/GameRes/p.prefab", {{"m", {{"$asset", "Assets/GameRes/x.mat"}}}}); },
         "/Assets/GameRes/p.prefab: $asset \"Assets/GameRes/x.mat\" names no asset"},
        {"bone list that is not a list",
         [](auto& c) {
             // The bone list is a plain text where a list is needed.
             c.Json("Assets/GameRes/actor/part/hair.prefab",
                    {{"name", "hair"}, {"components", {{{"type", "SkinInfo"}, {"fields", {{"boneNames", "Head"}}}}}}});
         },
         "/Assets/GameRes/actor/part/hair.prefab: SkinInfo on \"hair\": \"boneNames\" must be a list of bone names"},
        {"bone without a name",
         [](auto& c) {
             // The faulty component sits on a child, so the check must walk down the node tree and
             // name the inner node, "mesh". The empty name is the second of two: bones are counted
             // from 0 in messages, while the groups of bundles.json are counted from 1.
             c.Json("Assets/GameRes/actor/part/body.prefab",
                    {{"name", "body"},
                     {"children",
                      {{{"name", "mesh"}, {"components", {{{"type", "SkinInfo"}, {"fields", {{"boneNames", {"Spine", ""}}}}}}}}}}});
         },
         "/Assets/GameRes/actor/part/body.prefab: SkinInfo on \"mesh\": bone 1 of \"boneNames\" is not a bone name"},
        {"skeleton whose root bone is elsewhere",
         [](auto& c) {
             // The template has the nodes "s" and "Bip001", so the reference to "Bip002" finds
             // nothing.
             c.Json("Assets/GameRes/actor/skeleton/s.prefab",
                    {{"name", "s"},
                     {"components", {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip002"}}}}}}}},
                     {"children", {{{"name", "Bip001"}}}}});
         },
         "/Assets/GameRes/actor/skeleton/s.prefab: ActorSkeleton on \"s\": \"rootBone\" names no node of the template: \"Bip002\""},
        {"skeleton without a root bone",
         [](auto& c) {
             // The component has no fields at all, which must be refused just as a wrong reference
             // is.
             c.Json("Assets/GameRes/actor/skeleton/t.prefab", {{"name", "t"}, {"components", {{{"type", "ActorSkeleton"}}}}});
         },
         "/Assets/GameRes/actor/skeleton/t.prefab: ActorSkeleton on \"t\": \"rootBone\" must be a reference to the root bone"},
        {"two built-ins, one key",
         [](auto& c) { c.Text("Resources/Config/flags.json", "{}"); },
         "built-in key \"Config/flags\" is also given by"},
    };
    // Each case gets a new tree, so the faults do not add up.
    for (const auto& c : cases) {
        ContentBuilder b;
        SmallTree(b);
        // This build must succeed first: the failing one below aims at the same output folder, and
        // `before` holds what has to survive it.
        ASSERT_TRUE(b.Build()) << b.error();
        const auto before = Snapshot(b.packagedDir());
        c.setup(b);
        EXPECT_FALSE(b.Build()) << c.name;
        const std::string& e = b.error();
        EXPECT_EQ(e.find('\n'), std::string::npos) << c.name << ": " << e;
        // Searches the whole error for the message, so the source folder in front of it need not
        // be spelled out.
        EXPECT_NE(e.find(c.message), std::string::npos) << c.name << ": " << e;
        // A failed build must leave the earlier output as it was and also clear away its own
        // scratch folder.
        EXPECT_EQ(Snapshot(b.packagedDir()), before) << c.name;
        EXPECT_EQ(ScratchLeftBeside(b.packagedDir()), 0u) << c.name;
    }
}

TEST(PackBuild, LinksArePackedUnderTheirOwnPathsButNeverOutOfTheTree) {
    ContentBuilder b;
    b.Text("Assets/GameRes/notes/real.txt", "inside");
    // Only writes the tree, since the links have to be added to it on disk before BuildContent
    // runs.
    ASSERT_TRUE(b.WriteTree()) << b.error();
    const fs::path src = b.sourceDir();
    fs::create_symlink(src / "Assets/GameRes/notes/real.txt", src / "Assets/GameRes/notes/alias.txt");
    // A link to a folder inside the tree: its files are expected a second time, under "more".
    fs::create_directory_symlink(src / "Assets/GameRes/notes", src / "Assets/GameRes/more");
    const std::string out = b.root() + "/out";
    std::string error;
    ASSERT_TRUE(zirvel::pack::BuildContent(src.string(), out, {}, error)) << error;
    // The link's own path is the key: no "..", nothing from where it points.
    EXPECT_TRUE(fs::exists(out + "/AssetBundles/" + zirvel::pack::BundleFileName("Assets/GameRes/notes/alias.txt")));
    EXPECT_TRUE(fs::exists(out + "/AssetBundles/" + zirvel::pack::BundleFileName("Assets/GameRes/more/real.txt")));

    // A file outside the tree, reached by a file link and by a folder link.
    const fs::path outside = fs::path(b.root()) / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "outside";
    // Covers a file link and a folder link under Assets, and a file link under Resources, so both
    // the bundles and the built-in resources are tested.
    const struct {
        fs::path link;
        fs::path target;
        bool folder;
    } cases[] = {
        {src / "Assets/GameRes/notes/leak.txt", outside / "secret.txt", false},
        {src / "Assets/GameRes/away", outside, true},
        {src / "Resources/leak.txt", outside / "secret.txt", false},
    };
    for (const auto& c : cases) {
        // Resources does not exist yet in this tree, so the link's parent folder may have to be
        // made first.
        fs::create_directories(c.link.parent_path());
        if (c.folder) fs::create_directory_symlink(c.target, c.link);
        else fs::create_symlink(c.target, c.link);
        const auto before = Snapshot(out);
        EXPECT_FALSE(zirvel::pack::BuildContent(src.string(), out, {}, error)) << c.link;
        // The error names the link itself, not the place it leads to.
        EXPECT_EQ(error, c.link.generic_string() + ": a link that leads outside the content tree");
        EXPECT_EQ(Snapshot(out), before);
        // Removes the link and not its target, so the next case fails through its own link alone.
        fs::remove(c.link);
    }
}

TEST(PackBuild, MissingTreeOrVersionAndUnsafeOutputs) {
    std::string error;
    zirvel::pack::BuildOptions options;
    // Set but empty, so the default runtime folder is not used and the test does not depend on the
    // checkout.
    options.runtimeDir = "";
    ContentBuilder c;
    EXPECT_FALSE(zirvel::pack::BuildContent(c.root() + "/nothing", c.root() + "/out", options, error));
    EXPECT_EQ(error, c.root() + "/nothing: no such content folder");
    // A build that fails on its input must not leave an output folder behind.
    EXPECT_FALSE(fs::exists(c.root() + "/out"));

    SmallTree(c);
    ASSERT_TRUE(c.WriteTree());
    fs::remove(c.sourceDir() + "/version.txt");
    EXPECT_FALSE(zirvel::pack::BuildContent(c.sourceDir(), c.root() + "/out", options, error));
    EXPECT_EQ(error, c.sourceDir() + "/version.txt: missing");

    // Puts back the version.txt removed above, so from here on only the output folder can make a
    // build fail.
    ASSERT_TRUE(c.WriteTree());
    // A folder that is not an earlier build is never replaced.
    const std::string other = c.root() + "/precious";
    fs::create_directories(other);
    std::ofstream(other + "/thesis.txt") << "years of work";
    // The folder exists and holds a foreign file, so the build must refuse it and keep the file.
    EXPECT_FALSE(zirvel::pack::BuildContent(c.sourceDir(), other, options, error));
    EXPECT_NE(error.find("does not hold a packed build"), std::string::npos) << error;
    EXPECT_EQ(ReadText(other + "/thesis.txt"), "years of work");
    // Nor a file, nor a folder inside the tree.
    EXPECT_FALSE(zirvel::pack::BuildContent(c.sourceDir(), other + "/thesis.txt", options, error));
    EXPECT_NE(error.find("exists and is not a folder"), std::string::npos) << error;
    EXPECT_FALSE(zirvel::pack::BuildContent(c.sourceDir(), c.sourceDir() + "/Assets/out", options, error));
    EXPECT_NE(error.find("may not lie inside the content tree"), std::string::npos) << error;
    // The output is the tree itself. Only the failure is tested, not which of the rules above
    // refuses it.
    EXPECT_FALSE(zirvel::pack::BuildContent(c.sourceDir(), c.sourceDir(), options, error));
    // An empty folder is fine, and a missing parent is made.
    fs::create_directories(c.root() + "/empty");
    EXPECT_TRUE(zirvel::pack::BuildContent(c.sourceDir(), c.root() + "/empty", options, error)) << error;
    // Neither "a" nor "a/b" exists before this call.
    EXPECT_TRUE(zirvel::pack::BuildContent(c.sourceDir(), c.root() + "/a/b/out", options, error)) << error;
    EXPECT_TRUE(fs::exists(c.root() + "/a/b/out/AssetBundles/dep.all"));
    // The trailing slash gives the path an empty last part, yet it must name the same folder and
    // replace the build just made there.
    EXPECT_TRUE(zirvel::pack::BuildContent(c.sourceDir(), c.root() + "/a/b/out/", options, error)) << error;
    EXPECT_TRUE(fs::exists(c.root() + "/a/b/out/AssetBundles/dep.all"));
    // Exactly one entry, "out": neither a scratch folder nor a second output made from the
    // spelling with the slash remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(c.root() + "/a/b"), fs::directory_iterator()), 1);
}

TEST(PackBuild, RuntimeFolderOption) {
    ContentBuilder c;
    SmallTree(c);
    const std::string runtime = c.root() + "/rt";
    fs::create_directories(runtime);
    std::ofstream(runtime + "/events.lua") << "return {}";
    c.Runtime(runtime);
    ASSERT_TRUE(c.Build()) << c.error();
    // The bundle's key is a fixed name for the runtime scripts, not one of the packed files: the
    // folder holds only events.lua, and that is all the bundle lists.
    EXPECT_EQ(NamesIn(c.BundlePath("Assets/Lua/runebind/runebind.lua.bytes")),
              (std::vector<std::string>{"Assets/Lua/runebind/events.lua.bytes"}));

    // The same tree again with only the runtime folder changed, so the failure must come from that
    // folder.
    c.Runtime(c.root() + "/no-such-runtime");
    EXPECT_FALSE(c.Build());
    EXPECT_EQ(c.error(), c.root() + "/no-such-runtime: no such runtime scripts folder");

    // The default is the checkout's content/runtime.
    const char* source = std::getenv("ZIRVEL_SOURCE_DIR");
    // Without the variable, the test has to be started from the root of the checkout.
    const fs::path root = source ? fs::path(source) : fs::current_path();
    // Both sides are brought to canonical form, so links or ".." in one spelling do not make them
    // differ. weakly_canonical also accepts a path that does not exist.
    EXPECT_EQ(fs::weakly_canonical(zirvel::pack::DefaultRuntimeDir()), fs::weakly_canonical(root / "content" / "runtime"));
}

namespace {

// The pointer leads into index.records and lasts only as long as the index stays unchanged. It is
// null when no record has the key, so callers test it before use.
const zirvel::pack::IndexRecord* Record(const zirvel::pack::IndexContents& index, const std::string& key) {
    for (const auto& r : index.records)
        if (r.debugName == key) return &r;
    return nullptr;
}

}  // namespace

TEST(PackBuild, IndexRecordsNamesHashesSizesAndDependencies) {
    for (const bool binary : {false, true}) {
        ContentBuilder c;
        SmallTree(c);
        // The scene makes a chain of two steps, from Town.scene to m.mat to s.shader. The group
        // moves appearance.json into a bundle whose key names no file in the tree, so the count is
        // seven: SmallTree's six and the scene.
        c.BinaryIndex(binary)
            .Json("Assets/GameRes/Levels/Town.scene", {{"roots", {{{"m", {{"$asset", "Assets/GameRes/m.mat"}}}}}}})
            .Group("Assets/GameRes/db/db.bytes", {"Assets/GameRes/db/**"});
        ASSERT_TRUE(c.Build()) << c.error();
        zirvel::pack::IndexContents index;
        std::string error;
        ASSERT_TRUE(zirvel::pack::ReadIndexFile(c.indexPath(), index, error)) << error;
        EXPECT_EQ(index.binary, binary);
        // The text form of the index carries the version; the binary form does not.
        EXPECT_EQ(index.version.has_value(), !binary);
        if (!binary) {
            EXPECT_EQ(*index.version, "1.2.3");
        }

        std::vector<std::string> keys;
        for (const auto& r : index.records) keys.push_back(r.debugName);
        // Records are sorted by key, byte by byte, which puts "Levels" before "db" because
        // upper-case letters come first.
        EXPECT_EQ(keys, (std::vector<std::string>{"Assets/GameRes/Levels/Town.scene", "Assets/GameRes/db/db.bytes",
                                                  "Assets/GameRes/m.mat", "Assets/GameRes/s.shader",
                                                  "Assets/GameRes/sound/hit.wav", "Assets/GameRes/tex/hero.png",
                                                  "Assets/Lua/main/main.lua.bytes"}));
        size_t bundleFiles = 0;
        // The comparison adds 1 or 0. The index lies in the same folder but does not end in ".ab",
        // so it is not counted.
        for (const auto& e : fs::directory_iterator(c.bundleDir())) bundleFiles += e.path().extension() == ".ab";
        EXPECT_EQ(bundleFiles, index.records.size());
        for (const auto& r : index.records) {
            const std::string file = c.bundleDir() + "/" + r.fullName;
            EXPECT_EQ(r.fullName, ContentBuilder::BundleName(r.debugName));
            // The short name is the key in lower case. The cast to unsigned char is needed because
            // tolower is undefined for negative values other than EOF.
            EXPECT_EQ(r.shortName, [&] {
                std::string s = r.debugName;
                for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return s;
            }());
            // The hash is taken over the file as it lies on disk, the same way DiffBuilds checks
            // it before packing a bundle.
            EXPECT_EQ(r.hash, *engine::Digest::OfFile(engine::DigestAlgorithm::SHA1, file)) << r.debugName;
            // The binary form has no sizes, so the reader leaves them at 0.
            EXPECT_EQ(r.size, binary ? 0 : static_cast<int64_t>(fs::file_size(file))) << r.debugName;
        }
        const auto* scene = Record(index, "Assets/GameRes/Levels/Town.scene");
        const auto* mat = Record(index, "Assets/GameRes/m.mat");
        ASSERT_TRUE(scene && mat);
        // ListBuild prints 2 as "Root" and 1 as "Asset": nothing depends on the scene, while the
        // scene depends on the material.
        EXPECT_EQ(scene->category, 2);
        EXPECT_EQ(mat->category, 1);
        // Dependencies are given by bundle file name and only one step deep: the scene does not
        // list s.shader, which it needs through the material.
        EXPECT_EQ(scene->dependencies, (std::vector<std::string>{ContentBuilder::BundleName("Assets/GameRes/m.mat")}));
        EXPECT_EQ(mat->dependencies, (std::vector<std::string>{ContentBuilder::BundleName("Assets/GameRes/s.shader")}));
        // The bundle lists just the asset its group matched; the key db.bytes is not among the
        // names.
        EXPECT_EQ(NamesIn(c.BundlePath("Assets/GameRes/db/db.bytes")),
                  (std::vector<std::string>{"Assets/GameRes/db/appearance.json"}));
    }
}

TEST(PackBuild, TheRuntimeReadersReadBothIndexForms) {
    for (const bool binary : {false, true}) {
        ContentBuilder c;
        SmallTree(c);
        c.BinaryIndex(binary);
        ASSERT_TRUE(c.Build()) << c.error();
        std::ifstream in(c.indexPath(), std::ios::binary);
        std::unique_ptr<zirvel::AssetBundleDataReader> reader;
        // Both readers are used through the same base class, so every check below runs unchanged
        // on either form unless it asks for `binary`.
        if (binary) {
            reader = std::make_unique<zirvel::AssetBundleDataBinaryReader>();
        } else {
            reader = std::make_unique<zirvel::AssetBundleDataReader>();
        }
        ASSERT_TRUE(reader->Read(in)) << reader->error();
        // The six bundles of SmallTree.
        EXPECT_EQ(reader->infoMap().size(), 6u);
        // Callers look bundles up by the lower-cased asset path and by the hashed name.
        auto* mat = reader->GetAssetBundleInfoByShortName("assets/gameres/m.mat");
        // Must end the test on failure, since the pointer is used right after.
        ASSERT_NE(mat, nullptr);
        EXPECT_EQ(mat->fullName, ContentBuilder::BundleName("Assets/GameRes/m.mat"));
        // Both lookups must lead to the same object, not to two equal ones.
        EXPECT_EQ(reader->GetAssetBundleInfo(ContentBuilder::BundleName("Assets/GameRes/m.mat")), mat);
        EXPECT_EQ(mat->debugName, "Assets/GameRes/m.mat");
        EXPECT_EQ(mat->compositeType, zirvel::AssetBundleExportType::Asset);
        // The dependency pointers are looked at only after Analyze, so this call has to stay ahead
        // of the dependList checks.
        reader->Analyze();
        ASSERT_EQ(mat->dependList.size(), 1u);
        ASSERT_NE(mat->dependList[0], nullptr);
        EXPECT_EQ(mat->dependList[0]->debugName, "Assets/GameRes/s.shader");
        // Version and bundle size are expected from the text form alone, in line with what
        // ReadIndexFile returns for the two forms.
        EXPECT_EQ(reader->resVersion().has_value(), !binary);
        if (!binary) {
            EXPECT_EQ(reader->resVersion()->ToString(), "1.2.3");
            EXPECT_EQ(mat->size, static_cast<int64_t>(fs::file_size(c.BundlePath("Assets/GameRes/m.mat"))));
        }
    }
}
