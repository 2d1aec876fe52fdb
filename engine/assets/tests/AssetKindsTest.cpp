// Each stored kind read back as its engine object, and the built-in resources.

#include <gtest/gtest.h>

#include "engine/assets/internal/ObjectTreeReader.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleFile.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/tests/AssetFixture.h"

using engine::AssetBundle;
using engine::Color32;
using engine::GameObject;
using engine::Ref;
using engine::Resources;
using namespace assettest;

namespace {

// Tests on this fixture describe their files, call Build, and then read assets through Load. A
// test whose asset refers to another one opens that other bundle itself beforehand, as the icon
// and material textures below show.
class AssetKindsTest : public AssetTest {
protected:
    template <class T>
    T* Load(const std::string& key) {
        // An open bundle that already holds the key is used first, and only otherwise is the key's
        // own bundle opened. Repeated loads of one key therefore go through the same bundle. A
        // refused bundle and an asset that fails to load both come back as null, so callers print
        // the log to tell them apart.
        AssetBundle* b = AssetBundle::FindBundleHolding(key);
        if (!b) b = Open(key);
        return b ? b->LoadAsset<T>(key) : nullptr;
    }
};

TEST_F(AssetKindsTest, TexturesDecodeToSizeAndPixels) {
    content.Texture("Assets/GameRes/t/a.png", 5, 3).Texture("Assets/GameRes/t/b.tga", 2, 2).Texture("Assets/GameRes/t/c.jpg", 16, 8);
    Build();
    struct Case {
        const char* key;
        int w, h;
        bool exact;
    };
    // The non-square sizes make swapped width and height show up. Only the JPEG is marked inexact,
    // because its compression is lossy and decoded colours drift from the source values.
    for (const Case& c : {Case{"Assets/GameRes/t/a.png", 5, 3, true}, Case{"Assets/GameRes/t/b.tga", 2, 2, true},
                          Case{"Assets/GameRes/t/c.jpg", 16, 8, false}}) {
        SCOPED_TRACE(c.key);
        auto* tex = Load<engine::Texture2D>(c.key);
        ASSERT_NE(tex, nullptr) << LogDump();
        EXPECT_EQ(tex->width(), c.w);
        EXPECT_EQ(tex->height(), c.h);
        EXPECT_EQ(tex->format(), engine::TextureFormat::RGBA32);
        // Decoded memory is four bytes per pixel whatever the source file was: 5 x 3 x 4 = 60 for
        // the PNG and 16 x 8 x 4 = 512 for the JPEG. Widening the width first makes the whole
        // product 64-bit.
        EXPECT_EQ(tex->runtimeMemorySize(), int64_t{c.w} * c.h * 4);
        // The test image runs red left to right and green down the file; (0, 0) is bottom-left.
        Color32 bottomLeft = tex->GetPixel32(0, 0);
        Color32 topRight = tex->GetPixel32(c.w - 1, c.h - 1);
        // Up to 24 steps per channel are allowed for the JPEG, so a red of 231 still passes for
        // 255. The PNG and TGA get no slack and have to match exactly. Alpha is compared exactly
        // in each case, since a JPEG carries none and has to come out opaque.
        const int slack = c.exact ? 0 : 24;
        EXPECT_NEAR(bottomLeft.r, 0, slack);
        EXPECT_NEAR(bottomLeft.g, 255, slack);
        EXPECT_NEAR(topRight.r, 255, slack);
        EXPECT_NEAR(topRight.g, 0, slack);
        EXPECT_NEAR(topRight.b, 128, slack);
        EXPECT_EQ(topRight.a, 255);
    }
}

// Texture payloads a damaged or hostile bundle could hold: an image file whose header claims
// more than the largest side, or decoded pixels described as larger. None is decoded.
TEST_F(AssetKindsTest, TexturesAboveTheLargestSideAreRefusedBeforeDecoding) {
    // Builds an uncompressed 32-bit TGA: an 18-byte header with width and height stored low byte
    // first, then the pixels. A side of 8193 becomes the bytes 1 and 32, as 32 x 256 + 1 = 8193.
    auto tga = [](int w, int h) {
        std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(w & 255),
                                  static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(h & 255),
                                  static_cast<uint8_t>(h >> 8), 32, 8};
        // The pixels of a small image; one byte after the header of a large one.
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        // A 2 x 2 image needs 16 bytes and is stored whole, giving a 34-byte file. For 23170 x
        // 23170 the pixels would take 2,147,395,600 bytes, so just one is stored and the test
        // stays small while the header still makes the full claim.
        b.resize(18 + (pixels > 64 ? 1 : pixels), 0x7f);
        return b;
    };
    struct Case {
        const char* path;
        engine::BundleMeta meta;
        std::vector<uint8_t> payload;
        bool loads;
    };
    // The cases sit on both sides of the 8192 limit. The raw 8193 x 1 entry carries all 32772
    // bytes its metadata calls for, so its payload length gives no reason to refuse it and the
    // side limit has to. The 8192 x 1 entry shows that the limit itself is still allowed.
    const Case cases[] = {
        {"Assets/GameRes/t/huge.tga", {}, tga(23170, 23170), false},
        {"Assets/GameRes/t/tall.tga", {}, tga(1, 8193), false},
        {"Assets/GameRes/t/small.tga", {}, tga(2, 2), true},
        {"Assets/GameRes/t/raw.tex", {{"width", "8193"}, {"height", "1"}, {"format", "RGBA32"}},
         std::vector<uint8_t>(8193 * 4, 1), false},
        {"Assets/GameRes/t/rawok.tex", {{"width", "8192"}, {"height", "1"}, {"format", "RGBA32"}},
         std::vector<uint8_t>(8192 * 4, 1), true},
    };
    std::vector<engine::BundleEntry> entries;
    for (const Case& c : cases) entries.push_back({c.path, engine::BundleAssetKind::Texture, c.meta, c.payload});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(engine::BundleFileWriter::Write(entries, bytes, error)) << error;
    // The bundle as a whole opens even though some of its textures are bad. Refusal happens per
    // asset at load time, so the good textures beside them still load.
    AssetBundle* bundle = AssetBundle::LoadFromMemory(bytes);
    ASSERT_NE(bundle, nullptr);
    for (const Case& c : cases) {
        auto* tex = bundle->LoadAsset<engine::Texture2D>(c.path);
        EXPECT_EQ(tex != nullptr, c.loads) << c.path;
    }
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "not an image of at most 8192 pixels on a side"))
        << LogDump();
}

TEST_F(AssetKindsTest, TexturePixelsCanBeWritten) {
    engine::Texture2D tex(3, 2, engine::TextureFormat::RGB24);
    EXPECT_EQ(tex.GetPixel32(1, 1).a, 255);  // RGB24 has no alpha
    // The alpha of 0 passed here has nowhere to go in RGB24. The pixel is written at the top-right
    // corner, (2, 1) in a 3 x 2 texture, which is also where the out-of-range read below ends up.
    tex.SetPixel(2, 1, engine::Color(1, 0, 0, 0));
    EXPECT_EQ(tex.GetPixel32(2, 1).r, 255);
    EXPECT_EQ(tex.GetPixel32(9, 9).r, 255);  // clamped to the corner
    // A full write needs one colour per pixel, 3 x 2 = 6, so five are refused.
    EXPECT_FALSE(tex.SetPixels(std::vector<engine::Color>(5)));
    std::vector<uint8_t> png = testkit::ContentBuilder::MakePng(4, 4);
    // A successful LoadImage takes the size of the image, turning 3 x 2 into 4 x 4. A failed one
    // must leave the texture as it was, which is why the width is still 4 after the three junk
    // bytes.
    ASSERT_TRUE(tex.LoadImage(png));
    EXPECT_EQ(tex.width(), 4);
    EXPECT_FALSE(tex.LoadImage(std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(tex.width(), 4);
}

TEST_F(AssetKindsTest, AudioClipLengthAndFormat) {
    content.Audio("Assets/GameRes/s/a.wav", 1.5, 2, 22050);
    Build();
    auto* clip = Load<engine::AudioClip>("Assets/GameRes/s/a.wav");
    ASSERT_NE(clip, nullptr) << LogDump();
    EXPECT_EQ(clip->name(), "a");
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are counted per channel: 1.5 s x 22050 = 33075, not doubled for stereo. The memory
    // check asks for more than 33075 x 4 = 132300 bytes, four for each stereo frame.
    EXPECT_EQ(clip->samples(), 33075);
    EXPECT_GT(clip->runtimeMemorySize(), 33075 * 4);
}

TEST_F(AssetKindsTest, TextScriptsAndFonts) {
    content.Text("Assets/GameRes/db/t.json", "\xEF\xBB\xBF{\"a\": 1}")
        .Lua("Assets/Lua/main/main.lua", "return 1")
        .Bytes("Assets/GameRes/font/f.ttf", {0, 1, 0, 0, 9});
    Build();
    auto* json = Load<engine::TextAsset>("Assets/GameRes/db/t.json");
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->text(), "{\"a\": 1}");
    // The raw bytes keep the three-byte UTF-8 mark in front of the eight characters, 3 + 8 = 11,
    // while text() leaves it out. Code that parses bytes() has to skip the mark itself.
    EXPECT_EQ(json->bytes().size(), 11u);
    // A Lua source is packed under its path with ".bytes" added, and it has to be asked for by
    // that key. The name drops only the last extension, which leaves "main.lua".
    auto* lua = Load<engine::TextAsset>("Assets/Lua/main/main.lua.bytes");
    ASSERT_NE(lua, nullptr) << LogDump();
    EXPECT_EQ(lua->name(), "main.lua");
    EXPECT_EQ(lua->text(), "return 1");
    auto* font = Load<engine::Font>("Assets/GameRes/font/f.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->data().size(), 5u);
}

TEST_F(AssetKindsTest, DataAssetsOfRegisteredTypes) {
    content.Texture("Assets/GameRes/t/icon.png", 2, 2)
        .Json("Assets/GameRes/cfg/level.asset",
              {{"type", "TestConfig"},
               {"fields", {{"level", 12}, {"icon", {{"$asset", "Assets/GameRes/t/icon.png"}}}, {"stats", {{"hp", 3}}}}}})
        .Json("Assets/GameRes/cfg/boss.asset", {{"type", "TestBossConfig"}, {"fields", {{"level", 30}, {"phase", 2}}}})
        .Json("Assets/GameRes/cfg/bad.asset", {{"type", "NoSuchType"}, {"fields", nlohmann::json::object()}});
    Build();
    // A derived data asset whose type was registered before its base reads with both classes' fields.
    auto* boss = Load<BossConfig>("Assets/GameRes/cfg/boss.asset");
    ASSERT_NE(boss, nullptr) << LogDump();
    EXPECT_EQ(boss->level, 30);
    EXPECT_EQ(boss->phase, 2);
    // The icon's bundle is opened before the config is loaded, so that the config's $asset
    // reference has an open bundle to be resolved from.
    ASSERT_NE(Open("Assets/GameRes/t/icon.png"), nullptr);
    auto* cfg = Load<Config>("Assets/GameRes/cfg/level.asset");
    ASSERT_NE(cfg, nullptr) << LogDump();
    EXPECT_EQ(cfg->name(), "level");
    EXPECT_EQ(cfg->level, 12);
    EXPECT_EQ(cfg->stats.hp, 3);
    ASSERT_NE(cfg->icon.get(), nullptr);
    EXPECT_EQ(cfg->icon->width(), 2);
    EXPECT_EQ(Load<Config>("Assets/GameRes/cfg/bad.asset"), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "'NoSuchType' is not a data asset type"));

    // Instantiate copies the config's own values but shares the assets it refers to: both configs
    // point at the same icon object, so a change to that texture is seen through either.
    Config* copy = engine::Instantiate(cfg);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->level, 12);
    EXPECT_EQ(copy->icon.get(), cfg->icon.get());
    EXPECT_NE(engine::ScriptableObject::CreateInstance<Config>(), nullptr);
    // Creating by name gives null when the name does not stand for a data asset type.
    EXPECT_EQ(engine::ScriptableObject::CreateInstance("TestLamp"), nullptr);
}

TEST_F(AssetKindsTest, MaterialsAndShaders) {
    content.Texture("Assets/GameRes/t/main.png", 2, 2)
        .Json("Assets/GameRes/sh/lit.shader",
              {{"name", "Test/Lit"},
               {"renderQueue", 2450},
               {"passes", {"FORWARD", "ShadowCaster"}},
               {"properties",
                {{{"name", "_Color"}, {"type", "Color"}, {"default", {1, 1, 1, 1}}},
                 {{"name", "_Cutoff"}, {"type", "Range"}, {"default", 0.5}},
                 {{"name", "_MainTex"}, {"type", "Texture"}, {"default", "white"}},
                 {{"name", "_BumpMap"}, {"type", "Texture"}, {"default", "bump"}}}}})
        .Json("Assets/GameRes/m/a.mat",
              {{"shader", "Test/Lit"},
               {"colors", {{"_Color", {0, 1, 0, 0.5}}}},
               {"ints", {{"_Mode", 2}}},
               {"vectors", {{"_Tiling", {2, 3}}}},
               {"textures", {{"_MainTex", {{"$asset", "Assets/GameRes/t/main.png"}}}}},
               {"keywords", {"_ALPHATEST_ON"}}});
    Build();
    // The shader is loaded before the material because the material names it by its declared name,
    // "Test/Lit", and not by a path. That declared name is also what name() and Find use, not the
    // file name "lit".
    auto* shader = Load<engine::Shader>("Assets/GameRes/sh/lit.shader");
    ASSERT_NE(shader, nullptr) << LogDump();
    EXPECT_EQ(shader->name(), "Test/Lit");
    EXPECT_EQ(engine::Shader::Find("Test/Lit"), shader);
    EXPECT_EQ(engine::Shader::Find("Test/None"), nullptr);
    // Pass lookup ignores case and returns the position in the "passes" list, so "shadowcaster"
    // finds index 1.
    EXPECT_EQ(shader->FindPass("shadowcaster"), 1);
    EXPECT_EQ(shader->GetPropertyCount(), 4);

    ASSERT_NE(Open("Assets/GameRes/t/main.png"), nullptr);
    auto* mat = Load<engine::Material>("Assets/GameRes/m/a.mat");
    ASSERT_NE(mat, nullptr) << LogDump();
    EXPECT_EQ(mat->shader(), shader);
    // The material file gives no queue of its own, so the shader's 2450 shows through.
    EXPECT_EQ(mat->renderQueue(), 2450);
    EXPECT_EQ(mat->GetColor("_Color").g, 1.0f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Cutoff"), 0.5f);  // the shader's default
    EXPECT_EQ(mat->GetInt("_Mode"), 2);
    // A vector given with two numbers is filled up with zeros.
    EXPECT_EQ(mat->GetVector("_Tiling"), engine::Vector4(2, 3, 0, 0));
    ASSERT_NE(mat->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(mat->GetTexture("_MainTex")->width(), 2);
    // The shader's "bump" default is not handed out as a texture, so an unset property reads as
    // null. Its name is still listed below, because the list includes texture properties the
    // shader declares and the material leaves unset.
    EXPECT_EQ(mat->GetTexture("_BumpMap"), nullptr);
    EXPECT_EQ(mat->GetTexturePropertyNames(), (std::vector<std::string>{"_MainTex", "_BumpMap"}));
    EXPECT_TRUE(mat->HasProperty("_Cutoff"));
    // "_Mode" appears in the material file but not among the shader's properties, and still counts
    // as present.
    EXPECT_TRUE(mat->HasProperty("_Mode"));
    EXPECT_FALSE(mat->HasProperty("_Nothing"));
    EXPECT_TRUE(mat->IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_EQ(mat->FindPass("FORWARD"), 0);
    EXPECT_EQ(mat->GetPassName(1), "ShadowCaster");

    // The copy has its own colours and keywords: turning it red leaves the source's red at 0.
    // Copying back then replaces the keyword set instead of merging it, so the keyword disabled on
    // the copy also disappears from the source.
    auto* other = engine::Asset::Create<engine::Material>(*mat);
    other->SetColor("_Color", engine::Color(1, 0, 0, 1));
    other->DisableKeyword("_ALPHATEST_ON");
    EXPECT_EQ(mat->GetColor("_Color").r, 0.0f);
    mat->CopyPropertiesFromMaterial(*other);
    EXPECT_EQ(mat->GetColor("_Color").r, 1.0f);
    EXPECT_FALSE(mat->IsKeywordEnabled("_ALPHATEST_ON"));
}

TEST_F(AssetKindsTest, BadFieldValuesWarnAndKeepDefaults) {
    content.Json("Assets/GameRes/p/bad.prefab",
                 nlohmann::json::parse(R"({"components": [
                   {"type": "TestProbe", "fields": {"ratio": "half", "mood": "Happy", "v3": [1, 2],
                     "flag": 1, "senses": ["Sight", "Touch"], "nothing": 3, "count": 2.5, "label": "kept"}},
                   {"type": "NoSuchComponent"}],
                   "layer": 40, "colour": 1})"));
    Build();
    // Bad values never fail the load. Each one is skipped with a warning, its field keeps the
    // default, and reading goes on, so "label" still arrives after the bad fields. With no "name"
    // given, the object is called after its file.
    auto* go = Load<GameObject>("Assets/GameRes/p/bad.prefab");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "bad");
    auto* p = go->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    // Values are not converted to fit: 2.5 is not rounded to a whole number, and 1 is not taken as
    // true for the flag.
    EXPECT_EQ(p->count, 0);
    EXPECT_EQ(p->mood, Mood::Calm);
    EXPECT_EQ(p->v3, engine::Vector3());
    EXPECT_FALSE(p->flag);
    // One unknown member spoils the whole list: "Sight" is valid, but "Touch" beside it leaves the
    // field at None.
    EXPECT_EQ(p->senses, Senses::None);
    EXPECT_EQ(p->label, "kept");
    EXPECT_EQ(go->layer(), 0);
    const auto& log = harness->log();
    for (const char* text : {"field 'count': expected a whole number", "field 'ratio': expected a number", "'Happy' is not a member of Mood",
                             "field 'v3': expected [x, y, z]", "field 'flag': expected a boolean",
                             "\"Touch\" is not a member of Senses", "field 'nothing': 'TestProbe' has no such field",
                             "unknown component type 'NoSuchComponent'", "a layer number 0..31", "unknown scene object value"}) {
        EXPECT_TRUE(log.Contains(engine::LogType::Warning, text)) << text << "\n" << LogDump();
    }
}

class ResourcesTest : public AssetTest {
protected:
    // Packs the content into the folder the harness treats as the packaged game, where the
    // built-in resources are looked up. A test calls it before its first Resources::Load, or not
    // at all to see them missing.
    void BuildIntoPackaged() { ASSERT_TRUE(content.BuildInto(harness->packagedPath())) << content.error(); }
};

TEST_F(ResourcesTest, BuiltInTemplatesScriptsAndReferences) {
    content.Json("Resources/Prefabs/GameInDeep.prefab",
                 {{"name", "GameInDeep"}, {"components", {{{"type", "TestProbe"}, {"fields", {{"count", 1}}}}}}})
        .Lua("Resources/Lua/boot.lua", "print(1)")
        .Texture("Resources/Textures/logo.png", 2, 2)
        .Json("Assets/GameRes/p/uses.prefab",
              {{"components",
                {{{"type", "TestProbe"}, {"fields", {{"prefab", {{"$asset", "Resources/Prefabs/GameInDeep.prefab"}}}}}}}}});
    BuildIntoPackaged();
    // Resource paths start below "Resources/" and leave out the extension. Case is ignored, and a
    // repeated load gives the same object, as the lower-case lookup below shows.
    auto* deep = Resources::Load<GameObject>("Prefabs/GameInDeep");
    ASSERT_NE(deep, nullptr) << LogDump();
    EXPECT_EQ(deep->GetComponent<Probe>()->count, 1);
    EXPECT_EQ(Resources::Load("prefabs/gameindeep"), deep);
    EXPECT_EQ(Resources::Load<engine::TextAsset>("Lua/boot.lua")->text(), "print(1)");
    // Asking for a type the asset does not have gives null, even though the path exists.
    EXPECT_EQ(Resources::Load("Prefabs/GameInDeep", engine::TypeRegistry::Get().Find("Texture2D")), nullptr);
    EXPECT_NE(Resources::Load<engine::Texture2D>("Textures/logo"), nullptr);
    EXPECT_EQ(Resources::Load("Prefabs/Missing"), nullptr);

    AssetBundle* bundle = AssetBundle::LoadFromFile(harness->packagedPath() + "/AssetBundles/" +
                                                    testkit::ContentBuilder::BundleName("Assets/GameRes/p/uses.prefab"));
    ASSERT_NE(bundle, nullptr);
    auto* uses = bundle->LoadAsset<GameObject>("Assets/GameRes/p/uses.prefab");
    ASSERT_NE(uses, nullptr);
    // A reference from an ordinary bundle to a built-in template ends at the very object
    // Resources::Load returned, not at a second copy.
    EXPECT_EQ(uses->GetComponent<Probe>()->prefab.get(), deep);

    GameObject* state = engine::Instantiate(deep);
    ASSERT_NE(state, nullptr);
    // The first trace entry belongs to the clone, which shows that loading the two templates ran
    // no Awake on them. Only instantiation does.
    EXPECT_EQ(Trace().front(), "Awake GameInDeep(Clone)");
}

// A template nested far deeper than any real hierarchy (it came in an update bundle) loads cut
// at the reader's depth, with a warning, instead of overflowing the stack.
TEST_F(ResourcesTest, ATemplateNestedTooDeeplyIsCutAtTheReadersDepth) {
    std::string deepText;
    // 600 wrappers around one leaf make 601 levels, past the reader's limit.
    for (int i = 0; i < 600; ++i) deepText += R"({"name":"n","children":[)";
    deepText += R"({"name":"leaf"})";
    for (int i = 0; i < 600; ++i) deepText += "]}";
    content.Text("Resources/Prefabs/Deep.prefab", deepText);
    BuildIntoPackaged();
    auto* deep = Resources::Load<GameObject>("Prefabs/Deep");
    ASSERT_NE(deep, nullptr) << LogDump();
    // Counting starts at 1 for the root and follows the first child, which is enough since each
    // object has at most one. The warning text below spells out 500, so a change to kMaxDepth has
    // to be made there too.
    int levels = 1;
    for (engine::Transform* t = deep->transform(); t->childCount() > 0; t = t->GetChild(0)) ++levels;
    EXPECT_EQ(levels, engine::ObjectTreeReader::kMaxDepth);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning, "nested deeper than 500 levels")) << LogDump();
}

TEST_F(ResourcesTest, MissingBuiltInFileLogsOnce) {
    // Nothing was packed for this test. Both loads fail, but the missing file is reported for the
    // first one only, so a game asking every frame does not flood the log.
    EXPECT_EQ(Resources::Load("Prefabs/GameInDeep"), nullptr);
    EXPECT_EQ(Resources::Load("Prefabs/GamePlay"), nullptr);
    EXPECT_EQ(harness->log().Count(engine::LogType::Error, "The built-in resources are missing"), 1u);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsFreesWhatNobodyHolds) {
    content.Text("Resources/Data/a.txt", "a")
        .Text("Resources/Data/b.txt", "b")
        .Texture("Resources/Textures/t.png", 2, 2)
        .Json("Resources/Prefabs/Self.prefab",
              {{"components", {{{"type", "TestProbe"}, {"fields", {{"other", {{"$ref", ""}}}}}}}}});
    BuildIntoPackaged();
    // The Ref is what keeps "a" alive. The plain pointer to "b" on the next line holds nothing, so
    // it must not be followed once the unload has run.
    Ref<engine::TextAsset> held = Resources::Load<engine::TextAsset>("Data/a");
    engine::Object* dropped = Resources::Load("Data/b");
    ASSERT_TRUE(held);
    ASSERT_NE(dropped, nullptr);
    // A material in use keeps its texture.
    Ref<engine::Material> mat = engine::Asset::Create<engine::Material>();
    mat->SetTexture("_MainTex", Resources::Load<engine::Texture2D>("Textures/t"));
    // A template whose component refers to its own root is not held by that.
    Resources::Load("Prefabs/Self");
    auto* orphan = engine::Asset::Create<engine::Material>();
    (void)orphan;
    const size_t before = engine::AssetStore::liveCount();

    // The request only schedules the work: it is not done on return and finishes during the next
    // frame step.
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(op->isDone());
    harness->Step();
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(held);
    EXPECT_TRUE(mat);
    EXPECT_NE(mat->GetTexture("_MainTex"), nullptr);
    EXPECT_EQ(engine::AssetStore::liveCount(), before - 3);  // b, the template, the orphan material
    // Unloaded resources load again as new objects.
    EXPECT_NE(Resources::Load("Data/b"), nullptr);
    // The held asset was never unloaded, so loading it again finds the same object.
    EXPECT_EQ(Resources::Load("Data/a"), held.get());

    // Let go of the material: it goes, then its texture.
    mat.reset();
    // One call follows the chain: freeing the material leaves its texture without a holder, and
    // that goes in the same pass. "b" counts again because the load above brought it back without
    // keeping a reference.
    EXPECT_EQ(Resources::UnloadUnusedAssetsNow(), 3);  // the material, its texture, b again
    EXPECT_TRUE(held);
}

}  // namespace
