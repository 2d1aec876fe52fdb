/*
 * Tests the packing command from its arguments to the files it leaves behind. Content trees are
 * written into scratch folders, then the command runs either as the built executable through a
 * shell or as a direct function call. Both ways give back the same exit code and captured streams,
 * so the checks read alike whichever was used. Successful builds are examined through the files
 * and listings they produce, and refused ones must exit with 1, explain themselves on the error
 * stream and leave no output.
 */
#include "engine/io/Digest.h"
#include "engine/io/Zip.h"
#include "pack/PackCommand.h"
#include "testkit/ContentBuilder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testkit::ContentBuilder;

namespace {

// Result shared by both runners. A code of -1 means no exit status was obtained, which no check
// here accepts as either success or refusal.
struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

// Reads in binary mode so that bundles and indexes can be compared byte for byte. A file that
// cannot be opened yields an empty string, not an error.
std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes one shell word out of any text. Inside single quotes only the quote itself is special, so
// each one closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'. An empty
// argument becomes '' and still reaches the tool as an argument.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The built tool, from the bin folder this test program was built into.
std::string ToolPath() { return (fs::read_symlink("/proc/self/exe").parent_path() / "zirvel-pack").string(); }

// Runs the built tool through the shell with both streams sent to files in the scratch folder,
// which must already exist. Each call overwrites tool.out and tool.err, so they are read into the
// result before returning.
Ran RunTool(const std::vector<std::string>& args, const std::string& scratch) {
    std::string cmd = Quote(ToolPath());
    for (const auto& a : args) cmd += " " + Quote(a);
    const std::string out = scratch + "/tool.out", err = scratch + "/tool.err";
    cmd += " >" + Quote(out) + " 2>" + Quote(err);
    Ran r;
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as
    // 256, and WEXITSTATUS turns it back into 1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

// The same command line in this process.
Ran RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Ran r;
    r.code = zirvel::pack::RunPackCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Common starting content: one script, two data files and one prefab under Resources. Tests add to
// it or set the same paths again, and their expected bundle counts and version strings depend on
// what is listed here.
void Tree(ContentBuilder& c) {
    c.Version("2.0.1")
        .Lua("Assets/Lua/main/main.lua", "function Main() end")
        .Json("Assets/GameRes/db/a.json", {1})
        .Json("Assets/GameRes/db/b.json", {2})
        .Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "GameInDeep"}});
}

}  // namespace

TEST(PackCommand, BuildsTheDemoWithTheBuiltTool) {
    // Stops here when the executable has not been built, since a shell failure further on would be
    // harder to understand.
    ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath();
    ContentBuilder scratch;
    const char* source = std::getenv("ZIRVEL_SOURCE_DIR");
    // Without the environment variable the test has to be started from the folder that holds
    // content/demo.
    const fs::path root = source ? fs::path(source) : fs::current_path();
    const std::string out = scratch.root() + "/demo-data";
    Ran r = RunTool({"build", (root / "content" / "demo").string(), out}, scratch.root());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_NE(r.out.find("packed "), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(out + "/AssetBundles/dep.all"));
    EXPECT_TRUE(fs::exists(out + "/AssetBundles/" + ContentBuilder::BundleName("Assets/Lua/main/main.lua.bytes")));
    // Every packed game gets the runtime's bundle, even while its folder holds no script.
    EXPECT_TRUE(fs::exists(out + "/AssetBundles/" + ContentBuilder::BundleName("Assets/Lua/runebind/runebind.lua.bytes")));
    EXPECT_TRUE(fs::exists(out + "/builtin.ab"));
    EXPECT_TRUE(fs::exists(out + "/settings.json"));

    // Lists what the build above has just written, which is why a failed build ends the test
    // before this point.
    Ran list = RunTool({"list", out}, scratch.root());
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("Assets/Lua/main/main.lua.bytes  text"), std::string::npos) << list.out;
}

TEST(PackCommand, BadArgumentsAndInputsExitWithOneLine) {
    ContentBuilder c;
    Tree(c);
    c.Runtime("");
    ASSERT_TRUE(c.WriteTree());
    const std::string src = c.sourceDir();
    const std::string out = c.root() + "/out";
    // An empty but existing scripts folder for the later builds, so they get past the check that
    // the "none" case below fails on.
    fs::create_directories(c.root() + "/rt");
    // The message is only the start of the expected error text, so a case can leave the tail open,
    // as the missing dep.all one does.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // None of these may create the output folder, so the cases stay independent of each other. The
    // diff cases can name a folder that does not exist because their arguments are refused first.
    // A missing value and an empty one for --key must give the same message.
    const std::vector<Case> cases = {
        {{"build", src}, "zirvel-pack: build takes <tree> <out>"},
        {{"build", src, out, "--fast"}, "zirvel-pack: unknown option --fast for build"},
        {{"build", src, out, "--key"}, "zirvel-pack: --key needs a value"},
        {{"build", src, out, "--key", ""}, "zirvel-pack: --key needs a value"},
        {{"build", src, out, "--runtime", c.root() + "/none"}, "zirvel-pack: " + c.root() + "/none: no such runtime scripts folder"},
        {{"build", c.root() + "/missing", out}, "zirvel-pack: " + c.root() + "/missing: no such content folder"},
        {{"diff", out}, "zirvel-pack: diff takes <old-out> <new-out> <package.zip>"},
        {{"diff", out, out, c.root() + "/p.zip", "--key", "k"}, "zirvel-pack: unknown option --key for diff"},
        {{"list"}, "zirvel-pack: list takes <out>"},
        {{"list", c.root() + "/nothing"}, "zirvel-pack: " + c.root() + "/nothing/AssetBundles/dep.all: "},
        {{"pack", src}, "zirvel-pack: unknown command pack"},
    };
    for (const auto& cs : cases) {
        Ran r = RunInProcess(cs.args);
        EXPECT_EQ(r.code, 1) << cs.message;
        // Searching backwards from position 0 can match only at position 0, so this is a "starts
        // with" test.
        EXPECT_EQ(r.err.rfind(cs.message, 0), 0u) << "got: " << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(fs::exists(out)) << cs.message;
    }
    // The built tool behaves the same.
    fs::create_directories(src + "/Assets/GameRes/x");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(src + "/Assets/GameRes/x/broken.prefab") << "{";
    Ran r = RunTool({"build", src, out, "--runtime", c.root() + "/rt"}, c.root());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("zirvel-pack: " + src + "/Assets/GameRes/x/broken.prefab: bad JSON: ", 0), 0u) << r.err;
    // Exactly one newline means the whole report is a single line, even with the parser's own
    // message included.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(out));
    // A shader with a pass or a property of an unknown kind is refused the same way.
    fs::remove(src + "/Assets/GameRes/x/broken.prefab");
    // Holds a whole shader file and the text that must follow directly after its path in the
    // error.
    struct Bad {
        const char* text;
        const char* problem;
    };
    // The broken prefab is removed first so that the shader is the only faulty input. Passes are
    // counted from 0: "Copy" is pass 0 and acceptable, so the object after it is reported as pass
    // 1. Each round rewrites the same file.
    for (const Bad& b : {Bad{R"({"passes": ["Copy", {"name": "Step"}]})", "pass 1 is not a pass name"},
                         Bad{R"({"properties": [{"name": "_X", "type": "Matrix"}]})", "property _X has the unknown type \"Matrix\""}}) {
        std::ofstream(src + "/Assets/GameRes/x/bad.shader") << b.text;
        Ran bad = RunInProcess({"build", src, out, "--runtime", c.root() + "/rt"});
        EXPECT_EQ(bad.code, 1);
        EXPECT_EQ(bad.err.rfind("zirvel-pack: " + src + "/Assets/GameRes/x/bad.shader: " + b.problem, 0), 0u) << bad.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // Running with no arguments is an error, while asking for help is a success.
    EXPECT_EQ(RunInProcess({}).code, 1);
    EXPECT_EQ(RunInProcess({"--help"}).code, 0);
}

// Builds an old and a new tree from the same base, so the only differences are the ones set on b.
// The script and a.json are equal on both sides and must stay out of the package.
TEST(PackCommand, DiffPackagesNewAndChangedBundlesAndTheNewIndex) {
    ContentBuilder a, b;
    Tree(a);
    Tree(b);
    a.Runtime("");
    b.Runtime("");
    b.Version("2.0.2")
        .Json("Assets/GameRes/db/b.json", {2, 3})         // changed
        .Json("Assets/GameRes/db/c.json", {4})            // new
        .Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "changed"}});  // built-ins never go into packages
    ASSERT_TRUE(a.Build()) << a.error();
    ASSERT_TRUE(b.Build()) << b.error();

    const std::string package = b.root() + "/update.zip";
    Ran r = RunTool({"diff", a.packagedDir(), b.packagedDir(), package}, b.root());
    ASSERT_EQ(r.code, 0) << r.err;
    // Recomputed from the file on disk, so the printed digest and size must describe the finished
    // package.
    const std::string md5 = *engine::Digest::OfFile(engine::DigestAlgorithm::MD5, package);
    EXPECT_NE(r.out.find("md5: " + md5 + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("size: " + std::to_string(fs::file_size(package)) + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bundles: 2 new or changed"), std::string::npos) << r.out;

    engine::ZipReader zip;
    ASSERT_TRUE(zip.OpenFile(package)) << zip.error();
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    // Index order (by key), then the index.
    EXPECT_EQ(names, (std::vector<std::string>{"AssetBundles/" + ContentBuilder::BundleName("Assets/GameRes/db/b.json"),
                                               "AssetBundles/" + ContentBuilder::BundleName("Assets/GameRes/db/c.json"),
                                               "AssetBundles/dep.all"}));
    // Entry 2 is the index, and it must be the new build's, byte for byte.
    auto index = zip.ReadEntry(2);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(std::string(index->begin(), index->end()), ReadText(b.indexPath()));
    auto bundle = zip.ReadEntry(0);
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(std::string(bundle->begin(), bundle->end()), ReadText(b.BundlePath("Assets/GameRes/db/b.json")));

    // No change: a package with the index alone.
    r = RunInProcess({"diff", b.packagedDir(), b.packagedDir(), package});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("bundles: 0 new or changed"), std::string::npos) << r.out;
    ASSERT_TRUE(zip.OpenFile(package)) << zip.error();
    ASSERT_EQ(zip.entries().size(), 1u);
    EXPECT_EQ(zip.entries()[0].name, "AssetBundles/dep.all");

    // A bundle that no longer matches its index is not shipped.
    const std::string changed = b.BundlePath("Assets/GameRes/db/c.json");
    // Appending keeps the original bytes and adds eight more while the index stays as built, so
    // the recorded hash no longer fits. The bundle exists only in the new build, so diff has to
    // include it.
    std::ofstream(changed, std::ios::app) << "tampered";
    r = RunInProcess({"diff", a.packagedDir(), b.packagedDir(), b.root() + "/bad.zip"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(ContentBuilder::BundleName("Assets/GameRes/db/c.json") + ": does not match its hash"), std::string::npos)
        << r.err;
    // A failed diff leaves no package behind.
    EXPECT_FALSE(fs::exists(b.root() + "/bad.zip"));
    // With the bundle gone altogether, the failure changes from a wrong hash to a file that cannot
    // be read.
    fs::remove(changed);
    r = RunInProcess({"diff", a.packagedDir(), b.packagedDir(), b.root() + "/bad.zip"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(": cannot read (listed in "), std::string::npos) << r.err;
}

TEST(PackCommand, ListShowsBundlesAssetsAndBuiltins) {
    ContentBuilder c;
    Tree(c);
    // The prefab refers to a.json, which gives its bundle the dependency checked below.
    c.Runtime("").Key("sekrit").Json("Assets/GameRes/p.prefab", {{"m", {{"$asset", "Assets/GameRes/db/a.json"}}}});
    ASSERT_TRUE(c.Build()) << c.error();
    Ran r = RunInProcess({"list", c.packagedDir(), "--key", "sekrit"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string a = ContentBuilder::BundleName("Assets/GameRes/db/a.json");
    // The four bundles are the script, a.json, b.json and p.prefab. The Resources prefab is
    // counted apart, as a built-in.
    EXPECT_NE(r.out.find("text form, version 2.0.1, 4 bundles"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(ContentBuilder::BundleName("Assets/GameRes/p.prefab") + "  Assets/GameRes/p.prefab  "), std::string::npos);
    EXPECT_NE(r.out.find("  depends on: " + a + " (Assets/GameRes/db/a.json)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    Assets/GameRes/p.prefab  prefab  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 built-in resources\n    Prefabs/GameInDeep  prefab"), std::string::npos) << r.out;
    // Without the key the assets stay unknown, and it says why.
    r = RunInProcess({"list", c.packagedDir()});
    // A missing key is not a failure here: the listing still succeeds and prints the reason in
    // place of the assets.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("  (encrypted bundle and no key set)\n"), std::string::npos) << r.out;
}

namespace {

// The built tool knows the game's types: timelines with the game's clips pack, and a skill
// configuration is checked as the game reads it.
TEST(PackCommand, TheToolChecksGameTimelinesAndSkillConfigurations) {
    ContentBuilder c;
    Tree(c);
    // One track has a plain clip, the other has clips whose assets name game types with fields of
    // their own.
    c.Json("Assets/GameRes/skill/timeline/beam.playable",
           {{"tracks",
             {{{"kind", "CinemachineTrack"}, {"name", "Shots"}, {"clips", {{{"duration", 1}, {"displayName", "CloseUp"}}}}},
              {{"kind", "TrackAsset"},
               {"name", "Charge"},
               {"clips",
                {{{"duration", 1},
                  {"asset", {{"type", "ActorChargeAsset"}, {"fields", {{"selfBinding", "Attacker"}, {"targetBinding", "Enemy1"}}}}}},
                 {{"duration", 1}, {"asset", {{"type", "TimelineEffectAsset"}, {"fields", {{"targetBinding", "MainCameraTran"}}}}}}}}}}}});
    // A valid configuration that fills many fields and refers to the timeline above. It must
    // build, so that the failures further down can be put down to the bad file alone.
    c.Json("Assets/GameRes/skillconfigs/beam.asset",
           {{"type", "SkillSequenceConfigItem"},
            {"fields",
             {{"actionName", "cast"},
              {"duration", 2},
              {"timelineAsset", {{"$asset", "Assets/GameRes/skill/timeline/beam.playable"}}},
              {"binds", {"MainCamera", "Attacker", 31}},
              {"effectSequence", {{{"effectConfigName", "fx_bolt"}, {"invokeTime", 0.5}, {"isBullet", true}}}},
              {"hitRatioList", {{{"hitRatio", 10}, {"modifiers", ""}}}},
              {"soundEffectPoints", {{{"path", "Assets/GameRes/audio/a.wav"}, {"invokeTime", 0.1}, {"duration", 1}}}},
              {"shakeScreenPoints", {{{"amplitude", 0.1}, {"duration", 0.2}, {"invokeTime", 0.3}}}},
              {"hitAnimPoints", {{{"invokeTime", 0.3}}}},
              {"vcamPrefabPath", "Assets/GameRes/skill/vcam/rig.prefab"}}}});
    c.Runtime("");
    ASSERT_TRUE(c.WriteTree());
    const std::string src = c.sourceDir();
    const std::string out = c.root() + "/out";
    fs::create_directories(c.root() + "/rt");
    Ran good = RunTool({"build", src, out, "--runtime", c.root() + "/rt"}, c.root());
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_TRUE(good.err.empty()) << good.err;
    // Clears the successful output, otherwise the checks that a refused build leaves no folder
    // would fail.
    fs::remove_all(out);

    // Sits beside the valid configuration, which stays in the tree for every round.
    const std::string bad = src + "/Assets/GameRes/skillconfigs/bad.asset";
    struct Case {
        const char* fields;
        const char* problem;
    };
    // The four mistakes are an unknown name in a list, text where a number belongs, an unknown key
    // inside a nested entry and an unknown field at the top.
    for (const Case& k : {Case{R"({"binds": ["Attacker", "Nobody"]})", "field 'binds"},
                          Case{R"({"duration": "long"})", "field 'duration'"},
                          Case{R"({"effectSequence": [{"effectConfigName": "x", "when": 1}]})", "when"},
                          Case{R"({"speed": 2})", "speed"}}) {
        // Wraps the fields into a complete file, for example {"type": "SkillSequenceConfigItem",
        // "fields": {"speed": 2}}. Opening the stream truncates, so nothing of the previous round
        // remains.
        std::ofstream(bad) << R"({"type": "SkillSequenceConfigItem", "fields": )" << k.fields << "}";
        Ran r = RunTool({"build", src, out, "--runtime", c.root() + "/rt"}, c.root());
        EXPECT_EQ(r.code, 1) << k.fields;
        EXPECT_EQ(r.err.rfind("zirvel-pack: " + bad + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(k.problem), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
