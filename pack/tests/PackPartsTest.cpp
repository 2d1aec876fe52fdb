/*
 * Covers the pack tool's steps one by one, from path patterns, version text and single-file import
 * up to the planning of whole bundles. The first tests feed strings and in-memory bytes straight
 * to the functions and compare values, metadata or error text. The planner tests go through a
 * shared helper that writes a content tree to disk, scans it, imports each file for its references
 * and hands those to the planner. The planned bundles refer back to the scanned assets by index,
 * so the tree and the plan have to be kept together. Failures are checked through their message,
 * which must begin with or contain the expected text.
 */
#include "pack/AssetImporter.h"
#include "pack/BundlePlanner.h"
#include "pack/ContentTree.h"
#include "pack/PackBuilder.h"
#include "pack/PathPattern.h"
#include "testkit/ContentBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace zirvel::pack;
using engine::BundleAssetKind;

TEST(PathPattern, SegmentsAndStars) {
    struct Case {
        const char* pattern;
        const char* path;
        bool match;
    };
    const Case cases[] = {
        {"Assets/GameRes/ui/**", "Assets/GameRes/ui/a.png", true},
        {"Assets/GameRes/ui/**", "Assets/GameRes/ui/sub/deep/a.png", true},
        {"Assets/GameRes/ui/**", "Assets/GameRes/uix/a.png", false},
        {"Assets/GameRes/ui/*", "Assets/GameRes/ui/a.png", true},
        {"Assets/GameRes/ui/*", "Assets/GameRes/ui/sub/a.png", false},
        {"Assets/GameRes/ui/*.png", "Assets/GameRes/ui/a.png", true},
        {"Assets/GameRes/ui/*.png", "Assets/GameRes/ui/a.json", false},
        {"Assets/**/a.png", "Assets/a.png", true},
        {"Assets/**/a.png", "Assets/x/y/a.png", true},
        {"Assets/**/a.png", "Assets/x/y/b.png", false},
        {"Assets/*/*_atlas*.png", "Assets/ui/Main_atlas0.png", true},
        {"Assets/GameRes/UI/**", "Assets/GameRes/ui/a.png", false},
        {"a*b*c", "abxbc", true},
        {"a*b*c", "abxbd", false},
    };
    for (const auto& c : cases) {
        // The pattern and path are streamed into the message because a failing row of the table
        // would otherwise show only true against false.
        EXPECT_EQ(MatchPathPattern(c.pattern, c.path), c.match) << c.pattern << " ~ " << c.path;
    }
    EXPECT_TRUE(IsPathPattern("a/**"));
    EXPECT_FALSE(IsPathPattern("a/b.png"));
}

TEST(ResourceVersion, TwoToFourDottedNumbers) {
    EXPECT_EQ(ParseResourceVersion("1.0"), "1.0");
    EXPECT_EQ(ParseResourceVersion("1.0.3\n"), "1.0.3");
    // The three leading bytes are the UTF-8 byte order mark that some editors put before the text.
    // It has to go before the blank is trimmed, or the first number would not start with a digit.
    EXPECT_EQ(ParseResourceVersion("\xEF\xBB\xBF 10.20.30.40 \r\n"), "10.20.30.40");
    // Blanks are dropped at the ends only, so "1 .0" is refused. Each part needs at least one
    // plain digit, which rules out "1..2" and "-1.0". A part must also fit a signed 32-bit
    // integer: 2147483647 passes below, while 2147483648 here does not.
    for (const char* bad : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.a", "v1.0", "1.0-beta", "-1.0",
                            "1.2147483648", "1 .0"}) {
        EXPECT_FALSE(ParseResourceVersion(bad).has_value()) << bad;
    }
    EXPECT_TRUE(ParseResourceVersion("1.2147483647").has_value());
}

TEST(AssetImporter, FormatsByFileName) {
    struct Case {
        const char* name;
        std::optional<BundleAssetKind> kind;
        bool json;
    };
    // The ending of the whole name can outrank the extension: "a.bytes" is plain text, but
    // "Main_gkui.bytes" is a UI package and is parsed as JSON. "a.PNG" shows that extensions
    // ignore case. An unknown extension, or none at all, gives no format instead of a default one.
    const Case cases[] = {
        {"a.prefab", BundleAssetKind::Prefab, true},   {"a.scene", BundleAssetKind::Scene, true},
        {"a.asset", BundleAssetKind::DataAsset, true}, {"a.mat", BundleAssetKind::Material, true},
        {"a.overrideController", BundleAssetKind::OverrideController, true},
        {"a.ppprofile", BundleAssetKind::PostProcessProfile, true},
        {"a.json", BundleAssetKind::Text, true},       {"a.bytes", BundleAssetKind::Text, false},
        {"a.lua", BundleAssetKind::Text, false},       {"Main_gkui.bytes", BundleAssetKind::UIPackage, true},
        {"a.PNG", BundleAssetKind::Texture, false},    {"a.ogg", BundleAssetKind::Audio, false},
        {"a.ttf", BundleAssetKind::Font, false},       {"a.psd", std::nullopt, false},
        {"README", std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto f = FormatForFileName(c.name);
        // Stops the test on a mismatch, because the lines below dereference both optionals. Rows
        // where both are empty have nothing more to compare and are skipped.
        ASSERT_EQ(f.has_value(), c.kind.has_value()) << c.name;
        if (!f) continue;
        EXPECT_EQ(f->kind, *c.kind) << c.name;
        EXPECT_EQ(f->json, c.json) << c.name;
    }
}

TEST(AssetImporter, TexturesAreDecodedAndMeasured) {
    ImportedAsset out;
    std::string error;
    ASSERT_TRUE(ImportBytes(testkit::ContentBuilder::MakePng(3, 2), "t.png", *FormatForFileName("t.png"), out, error))
        << error;
    EXPECT_EQ(out.kind, BundleAssetKind::Texture);
    // Pixels are stored as four bytes each with no padding between rows, so 3 by 2 pixels give 24
    // bytes.
    ASSERT_EQ(out.data.size(), 3u * 2u * 4u);
    // Top-left pixel of the gradient: red 0, green 0; the top-right: red 255.
    EXPECT_EQ(out.data[0], 0);
    // Byte 8 is the red channel of the third pixel: 2 pixels times 4 bytes, plus 0. Index 13 on
    // the next line skips one row of 12 bytes and lands on the green channel of the row below.
    EXPECT_EQ(out.data[8], 255);
    EXPECT_EQ(out.data[3 * 4 * 1 + 1], 255);  // second row: green 255
    engine::BundleAssetInfo info;
    // The importer returns its metadata as a raw field, and copying it into an asset info gives
    // lookup by key. The copy must be repeated after each import, or the old values would be read.
    info.meta = out.meta;
    EXPECT_EQ(info.Meta("width"), "3");
    EXPECT_EQ(info.Meta("height"), "2");
    EXPECT_EQ(info.Meta("format"), "RGBA32");

    // JPEG is lossy, so exact pixel values can't be expected back from it; the size can. 17 by 9
    // pixels at 4 bytes make 612 bytes for either format.
    for (const char* ext : {".tga", ".jpg"}) {
        ASSERT_TRUE(ImportBytes(testkit::ContentBuilder::MakeImage(17, 9, ext), "t", *FormatForFileName(std::string("t") + ext),
                                out, error))
            << ext << ": " << error;
        EXPECT_EQ(out.data.size(), 17u * 9u * 4u) << ext;
        info.meta = out.meta;
        EXPECT_EQ(info.Meta("width"), "17") << ext;
    }

    // Begins like a PNG signature but breaks off after a few bytes, so it has the look of an image
    // and still can't be decoded.
    std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(ImportBytes(junk, "Assets/x/broken.png", *FormatForFileName("broken.png"), out, error));
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix. The decoder's own reason after the bracket is left open.
    EXPECT_EQ(error.rfind("Assets/x/broken.png: unreadable image (", 0), 0u) << error;
}

TEST(AssetImporter, AudioIsMeasured) {
    ImportedAsset out;
    std::string error;
    auto wav = testkit::ContentBuilder::MakeWav(0.5, 2, 44100);
    ASSERT_TRUE(ImportBytes(wav, "a.wav", *FormatForFileName("a.wav"), out, error)) << error;
    EXPECT_EQ(out.kind, BundleAssetKind::Audio);
    // Audio is passed through byte for byte, unlike textures, which are stored decoded. Only the
    // metadata comes from reading the sound.
    EXPECT_EQ(out.data, wav);
    engine::BundleAssetInfo info;
    info.meta = out.meta;
    EXPECT_EQ(info.Meta("length"), "0.5");
    EXPECT_EQ(info.Meta("channels"), "2");
    EXPECT_EQ(info.Meta("frequency"), "44100");
    // Samples are counted per channel: 0.5 s at 44100 Hz is 22050, not the 44100 values that both
    // channels hold together.
    EXPECT_EQ(info.Meta("samples"), "22050");

    // Compressed forms: the length comes from the decoder's frame count.
    for (const char* ext : {".ogg", ".mp3"}) {
        auto file = testkit::ContentBuilder::MakeAudio(1.0, 1, 44100, ext);
        ASSERT_FALSE(file.empty()) << ext;
        ASSERT_TRUE(ImportBytes(file, "a", *FormatForFileName(std::string("a") + ext), out, error)) << ext << ": " << error;
        info.meta = out.meta;
        EXPECT_EQ(info.Meta("channels"), "1") << ext;
        EXPECT_EQ(info.Meta("frequency"), "44100") << ext;
        // Lossy codecs work in blocks and may pad the ends, so the length is not exact. An MP3
        // frame at this rate holds 1152 samples, about 0.026 s, and the tolerance of 0.06 s leaves
        // room for two of them.
        EXPECT_NEAR(std::stod(std::string(*info.Meta("length"))), 1.0, 0.06) << ext;
    }

    std::vector<uint8_t> junk(100, 7);
    EXPECT_FALSE(ImportBytes(junk, "Assets/s/noise.ogg", *FormatForFileName("noise.ogg"), out, error));
    EXPECT_EQ(error.rfind("Assets/s/noise.ogg: unreadable audio", 0), 0u) << error;
}

TEST(AssetImporter, JsonIsValidatedAndReferencesCollected) {
    // Turns text into the byte vector the importer takes. The string's length decides the size, so
    // no terminating zero is added.
    auto bytes = [](std::string s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    ImportedAsset out;
    std::string error;
    const std::string prefab = R"({"name":"a","components":[{"type":"MeshRenderer","fields":{
        "material":{"$asset":"Assets/GameRes/m.mat"},"list":[{"$asset":"Assets/GameRes/t.png","sub":"s"},
        {"$asset":"Assets/GameRes/m.mat"}]}}]})";
    ASSERT_TRUE(ImportBytes(bytes(prefab), "p.prefab", *FormatForFileName("p.prefab"), out, error)) << error;
    // The material is named twice in the prefab but listed once. The walk reaches into nested
    // objects and lists, and the extra "sub" key beside a reference doesn't disturb it.
    EXPECT_EQ(out.references, (std::vector<std::string>{"Assets/GameRes/m.mat", "Assets/GameRes/t.png"}));
    EXPECT_EQ(std::string(out.data.begin(), out.data.end()), prefab);

    // A text table is checked but its contents are data, not references.
    ASSERT_TRUE(ImportBytes(bytes(R"([{"$asset":"nothing"}])"), "t.json", *FormatForFileName("t.json"), out, error));
    // The result object is reused and held two references after the prefab, so an empty list also
    // proves that an import clears what the previous one left.
    EXPECT_TRUE(out.references.empty());

    struct Bad {
        const char* file;
        const char* text;
        const char* message;
    };
    // An array is fine in a ".json" table, as above, but a prefab must be an object. An empty file
    // is not valid JSON either. A reference must be text and must not be empty, so both 3 and ""
    // get the same message.
    const Bad cases[] = {
        {"Assets/a.json", "{\"a\": 1,}", "Assets/a.json: bad JSON: parse error at line 1"},
        {"Assets/a.prefab", "[1, 2]", "Assets/a.prefab: expected a JSON object"},
        {"Assets/a.scene", "", "Assets/a.scene: bad JSON:"},
        {"Assets/a.mat", "{\"x\": {\"$asset\": 3}}", "Assets/a.mat: \"$asset\" must be an asset path text"},
        {"Assets/a.mat", "{\"x\": {\"$asset\": \"\"}}", "Assets/a.mat: \"$asset\" must be an asset path text"},
        {"Assets/M_gkui.bytes", "{\"id\": ", "Assets/M_gkui.bytes: bad JSON:"},
    };
    for (const auto& c : cases) {
        std::string name = c.file;
        // The format lookup takes a bare file name, so the folders are cut off after the last
        // slash, while the import gets the full path for its message.
        EXPECT_FALSE(ImportBytes(bytes(c.text), name, *FormatForFileName(name.substr(name.rfind('/') + 1)), out, error))
            << c.file;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // A parser's message could bring line breaks of its own; errors must stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

namespace {

// Scans and plans a tree written by the builder.
struct Planned {
    ContentTree tree;
    // Holds indices into the tree's asset list, so it means nothing without the tree it was
    // planned from.
    BundlePlan plan;
    std::string error;
    bool ok = false;

    // The pointer leads into this object's own plan. Assigning a new result to the object leaves
    // it dangling, so a test has to look the bundle up again after planning a second time.
    const PlannedBundle* Bundle(const std::string& key) const {
        for (const auto& b : plan.bundles)
            if (b.key == key) return &b;
        return nullptr;
    }
    // Gives the paths in the order the bundle holds them. A missing bundle and an empty one both
    // come back as an empty list; where the difference matters, use Bundle and check for null.
    std::vector<std::string> Assets(const std::string& key) const {
        std::vector<std::string> out;
        if (auto* b = Bundle(key))
            for (size_t i : b->assets) out.push_back(tree.assets[i].assetPath);
        return out;
    }
};

// Runs every step up to the plan and returns at the first failure, with the reason in the error
// and the success flag still false. An empty runtime path stands for no runtime folder.
Planned Plan(testkit::ContentBuilder& content, const std::string& runtime = "") {
    Planned p;
    if (!content.WriteTree()) {
        p.error = content.error();
        return p;
    }
    if (!ScanContentTree(content.sourceDir(), runtime, p.tree, p.error)) return p;
    // Both lists run parallel to the tree's lists: entry i holds the references of asset i. Each
    // loop therefore adds exactly one entry per asset, even an empty one, since a skipped entry
    // would shift all that follow.
    std::vector<std::vector<std::string>> refs, builtinRefs;
    for (const auto& a : p.tree.assets) {
        ImportedAsset imp;
        if (!ImportAsset(a.file, a.displayPath, a.format, imp, p.error)) return p;
        refs.push_back(imp.references);
    }
    for (const auto& a : p.tree.builtins) {
        ImportedAsset imp;
        if (!ImportAsset(a.file, a.displayPath, a.format, imp, p.error)) return p;
        builtinRefs.push_back(imp.references);
    }
    // The naming rule is handed in as a function, so the planner itself gets the file names from
    // its caller.
    p.ok = PlanBundles(p.tree, refs, builtinRefs, BundleFileName, p.plan, p.error);
    return p;
}

}  // namespace

TEST(BundlePlanner, GroupsScriptsUiPackagesAndDeclaredGroups) {
    testkit::ContentBuilder content;
    content.Lua("Assets/Lua/main/main.lua", "function Main() end")
        .Lua("Assets/Lua/main/app/battle/BattleScript.lua", "return {}")
        .Text("Assets/Lua/main/data/names.txt", "a")
        .Lua("Assets/Lua/tools/tools.lua", "")
        .Json("Assets/GameRes/UI/Main_gkui.bytes", {{"id", "main"}})
        .Texture("Assets/GameRes/UI/Main_atlas0.png", 2, 2)
        .Texture("Assets/GameRes/UI/Main_atlas1.png", 2, 2)
        .Texture("Assets/GameRes/UI/Other.png", 2, 2)
        .Json("Assets/GameRes/db/a.json", {1})
        .Json("Assets/GameRes/db/b.json", {2})
        .Json("Assets/GameRes/db/sub/c.json", {3})
        .Json("Assets/GameRes/Solo Thing.json", {4})
        .Group("Assets/GameRes/db/db.bytes", {"Assets/GameRes/db/*"});
    auto p = Plan(content);
    ASSERT_TRUE(p.ok) << p.error;

    // The main script comes first because it is the bundle's key, although "app/" sorts before it.
    // The rest of the folder follows, including the text file, which is no script. Lua files take
    // on an extra ".bytes" ending as assets.
    EXPECT_EQ(p.Assets("Assets/Lua/main/main.lua.bytes"),
              (std::vector<std::string>{"Assets/Lua/main/main.lua.bytes", "Assets/Lua/main/app/battle/BattleScript.lua.bytes",
                                        "Assets/Lua/main/data/names.txt"}));
    EXPECT_EQ(p.Assets("Assets/Lua/tools/tools.lua.bytes"), (std::vector<std::string>{"Assets/Lua/tools/tools.lua.bytes"}));
    // The package file leads and its atlases follow, picked by the shared "Main" name. "Other.png"
    // lies in the same folder but doesn't fit, so it gets a bundle of its own below.
    EXPECT_EQ(p.Assets("Assets/GameRes/UI/Main_gkui.bytes"),
              (std::vector<std::string>{"Assets/GameRes/UI/Main_gkui.bytes", "Assets/GameRes/UI/Main_atlas0.png",
                                        "Assets/GameRes/UI/Main_atlas1.png"}));
    EXPECT_EQ(p.Assets("Assets/GameRes/UI/Other.png"), (std::vector<std::string>{"Assets/GameRes/UI/Other.png"}));
    // The group's single star takes a.json and b.json but not sub/c.json, which falls back to its
    // own bundle. The group key is only a name here: no such file was written, so it isn't among
    // the assets.
    EXPECT_EQ(p.Assets("Assets/GameRes/db/db.bytes"),
              (std::vector<std::string>{"Assets/GameRes/db/a.json", "Assets/GameRes/db/b.json"}));
    EXPECT_EQ(p.Assets("Assets/GameRes/db/sub/c.json"), (std::vector<std::string>{"Assets/GameRes/db/sub/c.json"}));

    const auto* solo = p.Bundle("Assets/GameRes/Solo Thing.json");
    ASSERT_NE(solo, nullptr);
    // The short name is only lower-cased and keeps its space; the underscore appears in the file
    // name rule alone.
    EXPECT_EQ(solo->shortName, "assets/gameres/solo thing.json");
    // The name rule: separators to dots, space to underscore, lower case, SHA-1, ".ab".
    EXPECT_EQ(solo->fullName, BundleFileName("assets/gameres/solo_thing.json"));
    // A fixed result pins the rule itself. The comparison above calls the same function on both
    // sides and would still hold if the hash changed.
    EXPECT_EQ(BundleFileName("Assets/GameRes/db/appearance.json"), "899ee94d1bb55087df37e3a7a971f927c21374a5.ab");

    // Sorted by key, and no runtime bundle without a runtime folder.
    EXPECT_TRUE(std::is_sorted(p.plan.bundles.begin(), p.plan.bundles.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_EQ(p.Bundle("Assets/Lua/runebind/runebind.lua.bytes"), nullptr);
}

TEST(BundlePlanner, RuntimeScriptsFormTheRunebindBundleEvenWhenEmpty) {
    testkit::ContentBuilder runtime;  // only its folder is used
    testkit::ContentBuilder content;
    content.Lua("Assets/Lua/main/main.lua", "");
    const std::string runtimeDir = runtime.root() + "/runtime";
    std::filesystem::create_directories(runtimeDir);
    auto p = Plan(content, runtimeDir);
    ASSERT_TRUE(p.ok) << p.error;
    const auto* rb = p.Bundle("Assets/Lua/runebind/runebind.lua.bytes");
    ASSERT_NE(rb, nullptr);
    // An existing but empty runtime folder still yields its bundle, whereas without a folder there
    // is none at all.
    EXPECT_TRUE(rb->assets.empty());

    std::filesystem::create_directories(runtimeDir + "/sub");
    std::ofstream(runtimeDir + "/events.lua") << "return {}";
    std::ofstream(runtimeDir + "/sub/list.lua") << "return {}";
    std::ofstream(runtimeDir + "/README.md") << "not a script";
    // Plans afresh, since the earlier result knows nothing of the new files. It also ends the life
    // of the bundle that the pointer above refers to.
    p = Plan(content, runtimeDir);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.Assets("Assets/Lua/runebind/runebind.lua.bytes"),
              (std::vector<std::string>{"Assets/Lua/runebind/events.lua.bytes", "Assets/Lua/runebind/sub/list.lua.bytes"}));

    // The same script in the tree and in the runtime folder is an error naming both.
    content.Lua("Assets/Lua/runebind/events.lua", "");
    // Both copies would now become "Assets/Lua/runebind/events.lua.bytes", and the scan or plan
    // must refuse that instead of letting one win.
    p = Plan(content, runtimeDir);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find("events.lua"), std::string::npos) << p.error;
    EXPECT_NE(p.error.find("is also given by"), std::string::npos) << p.error;
}

TEST(BundlePlanner, DependenciesFollowAssetReferences) {
    testkit::ContentBuilder content;
    content.Json("Assets/GameRes/p.prefab",
                 {{"name", "p"}, {"m", {{"$asset", "Assets/GameRes/m.mat"}}},
                  {"t", {{"$asset", "Assets/GameRes/UI/Main_atlas0.png"}}},
                  {"self", {{"$asset", "Assets/GameRes/p.prefab"}}},
                  {"builtin", {{"$asset", "Resources/Prefabs/GameInDeep.prefab"}}}})
        .Json("Assets/GameRes/m.mat", {{"shader", {{"$asset", "Assets/GameRes/s.shader"}}}})
        .Json("Assets/GameRes/s.shader", {{"name", "Standard"}})
        .Json("Assets/GameRes/Levels/one.scene", {{"roots", {{{"prefab", {{"$asset", "Assets/GameRes/p.prefab"}}}}}}})
        .Json("Assets/GameRes/UI/Main_gkui.bytes", {{"id", "main"}})
        .Texture("Assets/GameRes/UI/Main_atlas0.png", 1, 1)
        .Json("Resources/Prefabs/GameInDeep.prefab", {{"name", "root"}});
    auto p = Plan(content);
    ASSERT_TRUE(p.ok) << p.error;
    const auto* prefab = p.Bundle("Assets/GameRes/p.prefab");
    ASSERT_NE(prefab, nullptr);
    // Only direct links to other bundles count. The atlas stands for the package bundle that holds
    // it, the reference to itself and the one to the built-in add nothing, and the shader is
    // missing because only the material names it.
    std::vector<std::string> want = {BundleFileName("Assets/GameRes/m.mat"), BundleFileName("Assets/GameRes/UI/Main_gkui.bytes")};
    // Dependencies are ordered by bundle file name. Those names are hashes, so their order can't
    // be read off the asset paths.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(prefab->dependencies, want);
    EXPECT_EQ(p.Bundle("Assets/GameRes/m.mat")->dependencies,
              (std::vector<std::string>{BundleFileName("Assets/GameRes/s.shader")}));
    EXPECT_TRUE(p.Bundle("Assets/GameRes/s.shader")->dependencies.empty());
    // A scene's bundle gets category 2 and an ordinary one, like the prefab's below, gets 1.
    EXPECT_EQ(p.Bundle("Assets/GameRes/Levels/one.scene")->category, 2);
    EXPECT_EQ(prefab->category, 1);
    ASSERT_EQ(p.tree.builtins.size(), 1u);
    // Built-ins are known by their path below "Resources/", without the extension.
    EXPECT_EQ(p.tree.builtins[0].assetPath, "Prefabs/GameInDeep");
}

TEST(BundlePlanner, BadPlansAreOneLineErrors) {
    struct Case {
        const char* name;
        std::function<void(testkit::ContentBuilder&)> setup;
        // Only a part of the full error, so a row can leave out details such as the hashed bundle
        // name.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"missing reference",
         [](auto& c) { c.Json("Assets/GameRes/p.prefab", {{"m", {{"$asset", "Assets/GameRes/none.mat"}}}}); },
         "Assets/GameRes/p.prefab: $asset \"Assets/GameRes/none.mat\" names no asset"},
        {"asset in two groups",
         [](auto& c) {
             // The first group names the file outright and the second catches it by pattern.
             // Neither takes precedence; the overlap is an error.
             c.Json("Assets/GameRes/a.json", {1}).Group("g1", {"Assets/GameRes/a.json"}).Group("g2", {"Assets/GameRes/*"});
         },
         "bundles.json: group \"g2\": Assets/GameRes/a.json is in two bundles: group \"g1\" and group \"g2\""},
        {"group takes a script",
         [](auto& c) { c.Lua("Assets/Lua/main/main.lua", "").Group("g", {"Assets/**"}); },
         "Assets/Lua/main/main.lua.bytes is in two bundles: script bundle \"Assets/Lua/main/main.lua.bytes\" and group \"g\""},
        {"group names nothing",
         [](auto& c) { c.Json("Assets/GameRes/a.json", {1}).Group("g", {"Assets/GameRes/b.json"}); },
         "bundles.json: group \"g\": \"Assets/GameRes/b.json\" names no asset"},
        {"pattern matches nothing",
         [](auto& c) { c.Json("Assets/GameRes/a.json", {1}).Group("g", {"Assets/Other/**"}); },
         "\"Assets/Other/**\" names no asset"},
        {"group takes a built-in",
         [](auto& c) { c.Json("Resources/a.json", {1}).Group("g", {"Resources/a.json"}); },
         "is a built-in resource, which no bundle holds"},
        {"one bundle name for two keys",
         [](auto& c) { c.Json("Assets/GameRes/A.json", {1}).Json("Assets/GameRes/a.json", {2}); },
         "Assets/GameRes/a.json: bundle \"Assets/GameRes/a.json\" gets the bundle name"},
        {"group key clashes with a bundle",
         [](auto& c) {
             // The members don't overlap here. a.json stays outside the group and gets a bundle
             // under its own path, which is also the group's key, so two bundles would share one
             // name.
             c.Json("Assets/GameRes/a.json", {1}).Json("Assets/GameRes/b.json", {2}).Group("Assets/GameRes/a.json", {"Assets/GameRes/b.json"});
         },
         "of \"Assets/GameRes/a.json\" too"},
        {"dependency cycle",
         [](auto& c) {
             // Each prefab sits in its own bundle, so their references to each other become a loop
             // between bundles. A prefab that names itself is no loop, as the dependency test
             // shows.
             c.Json("Assets/GameRes/a.prefab", {{"x", {{"$asset", "Assets/GameRes/b.prefab"}}}})
                 .Json("Assets/GameRes/b.prefab", {{"x", {{"$asset", "Assets/GameRes/a.prefab"}}}});
         },
         "bundle dependency cycle: \"Assets/GameRes/a.prefab\" -> \"Assets/GameRes/b.prefab\" -> \"Assets/GameRes/a.prefab\""},
    };
    for (const auto& c : cases) {
        // A new builder for each row keeps the files and groups of one case out of the next.
        testkit::ContentBuilder content;
        c.setup(content);
        auto p = Plan(content);
        EXPECT_FALSE(p.ok) << c.name;
        EXPECT_NE(p.error.find(c.message), std::string::npos) << c.name << ": " << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << c.name;
    }
}
