// Bundles made by the content tool, opened and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Material.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/tests/AssetFixture.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

using engine::AssetBundle;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::TextAsset;
using namespace assettest;

namespace {

// Source of the hero template, with a value for each kind of field that the first test reads back.
// A "$ref" is a path counted from the template's root without the root's own name, so "Body/Head"
// is the grandchild. Adding "component" picks a component on that object instead of the object
// itself. A "$asset" is a full asset path and may point into another bundle.
// FieldsOfEveryKindReadBack repeats these numbers, so change both together.
nlohmann::json HeroTemplate() {
    return nlohmann::json::parse(R"({
      "name": "Hero", "tag": "Player", "layer": 3,
      "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      "components": [{"type": "TestProbe", "fields": {
        "flag": true, "count": -7, "big": 5000000000, "ratio": 0.125, "label": "h\u00e9ros",
        "mood": "Angry", "senses": ["Sight", "Smell"],
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
        "rot": [0, 0, 0.7071068, 0.7071068], "tint": [0.5, 0.25, 1, 0.75],
        "numbers": [3, 1, 2],
        "stats": {"hp": 10, "speed": 1.5, "tags": ["a", "b"], "target": {"$ref": "Body/Head"}},
        "team": [{"hp": 1}, {"hp": 2, "target": {"$ref": ""}}],
        "other": {"$ref": "Body"},
        "lamp": {"$ref": "Body/Head", "component": "TestLamp"},
        "friends": [{"$ref": "Body"}, null, {"$ref": "Body/Head"}],
        "material": {"$asset": "Assets/GameRes/mat/red.mat"},
        "icon": {"$asset": "Assets/GameRes/tex/icon.png"},
        "prefab": {"$asset": "Assets/GameRes/prefabs/other.prefab"}}}],
      "children": [{"name": "Body", "children": [
        {"name": "Head", "active": false,
         "components": [{"type": "TestLamp", "enabled": false, "fields": {"intensity": 3.5}}]}]}]
    })");
}

// Fixture with a small set of assets that refer to each other. SetUp only stages the files. Each
// test calls Build itself, so it can still add files or set a key before anything is written.
class BundleTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The material names its shader by the shader's declared name, "Test/Unlit", and its
        // texture by asset path. The Group call puts the three db files into one bundle, found
        // under the key all.json. The files outside a group are opened one by one under their own
        // paths.
        content.Texture("Assets/GameRes/tex/icon.png", 4, 2)
            .Json("Assets/GameRes/shader/unlit.shader",
                  {{"name", "Test/Unlit"},
                   {"passes", {"FORWARD", "ShadowCaster"}},
                   {"properties",
                    {{{"name", "_Color"}, {"type", "Color"}, {"default", {1, 1, 1, 1}}},
                     {{"name", "_MainTex"}, {"type", "Texture"}, {"default", "white"}},
                     {{"name", "_Glow"}, {"type", "Float"}, {"default", 0.5}}}}})
            .Json("Assets/GameRes/mat/red.mat",
                  {{"shader", "Test/Unlit"},
                   {"colors", {{"_Color", {1, 0, 0, 1}}}},
                   {"textures", {{"_MainTex", {{"$asset", "Assets/GameRes/tex/icon.png"}}}}},
                   {"keywords", {"_GLOW"}}})
            .Json("Assets/GameRes/prefabs/other.prefab", {{"name", "Other"}})
            .Json("Assets/GameRes/prefabs/hero.prefab", HeroTemplate())
            .Text("Assets/GameRes/db/all.json", "{\"k\": 1}")
            .Text("Assets/GameRes/db/b.txt", "bee")
            .Text("Assets/GameRes/db/A.bytes", "ay")
            .Group("Assets/GameRes/db/all.json", {"Assets/GameRes/db/**"});
    }

    // Opens what the hero template refers to, then the hero's bundle.
    AssetBundle* OpenHeroWithDependencies() {
        // The order goes from the referred to the referring: icon and shader come before the
        // material that uses them, and all of them before the hero. Opening a bundle does not open
        // the ones it depends on, so leaving one out would leave null references in the hero.
        for (const char* key : {"Assets/GameRes/tex/icon.png", "Assets/GameRes/shader/unlit.shader",
                                "Assets/GameRes/mat/red.mat", "Assets/GameRes/prefabs/other.prefab"}) {
            // EXPECT rather than ASSERT, because ASSERT_* returns without a value and so compiles
            // only in functions that return void. A failure is recorded here with its key and the
            // run goes on.
            EXPECT_NE(Open(key), nullptr) << key << "\n" << LogDump();
        }
        // May be null when the open fails, so callers assert on the result before they use it.
        return Open("Assets/GameRes/prefabs/hero.prefab");
    }

    // Call it only after Build: the result of the read is dereferenced at once, so the bundle file
    // has to exist by then.
    std::vector<uint8_t> FileBytes(const std::string& key) { return *engine::FileUtil::ReadBytes(content.BundlePath(key)); }
};

// Reads the whole hero template back, first the object and its transform, then plain fields, then
// references inside the tree, and last references into other bundles.
TEST_F(BundleTest, FieldsOfEveryKindReadBack) {
    Build();
    AssetBundle* bundle = OpenHeroWithDependencies();
    ASSERT_NE(bundle, nullptr) << LogDump();
    auto* hero = bundle->LoadAsset<GameObject>("Assets/GameRes/prefabs/hero.prefab");
    ASSERT_NE(hero, nullptr) << LogDump();
    // Checked right after the load, because a reference that can't be resolved shows up as a
    // warning. Zero warnings means that each reference found its target, before the single fields
    // are looked at.
    EXPECT_EQ(harness->log().Count(engine::LogType::Warning), 0u) << LogDump();

    EXPECT_EQ(hero->name(), "Hero");
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), 3);
    // A loaded template is detached, that is, it belongs to no running scene. Copies made with
    // Instantiate are not detached.
    EXPECT_TRUE(hero->isDetached());
    EXPECT_EQ(hero->transform()->localPosition(), engine::Vector3(1, 2, 3));
    // The angle is compared within 1e-3 instead of exactly, since a rotation may pick up rounding
    // between degrees and its stored form.
    EXPECT_NEAR(hero->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(hero->transform()->localScale(), engine::Vector3(2, 2, 2));

    auto* p = hero->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    // The value lies above the 32-bit limit of 2147483647. Cut to 32 bits it would read back as
    // 705032704, so this catches a field stored too narrowly.
    EXPECT_EQ(p->big, 5000000000LL);
    EXPECT_DOUBLE_EQ(p->ratio, 0.125);
    // The template writes the accented letter as a JSON escape. In the raw string literal the
    // escape stays unprocessed and the JSON parser turns it into UTF-8, which has to equal the
    // literal here.
    EXPECT_EQ(p->label, "héros");
    EXPECT_EQ(p->mood, Mood::Angry);
    // A flags field is given as a list of names, and their bits are combined into one value. Sight
    // and Smell together make 5, binary 101, so both bits have to survive.
    EXPECT_EQ(static_cast<int>(p->senses), 5);
    EXPECT_EQ(p->v2, engine::Vector2(1, 2));
    EXPECT_EQ(p->v3, engine::Vector3(1, 2, 3));
    EXPECT_EQ(p->v4, engine::Vector4(1, 2, 3, 4));
    // Four numbers fill a rotation in the order x, y, z, w. The third and fourth are equal here,
    // so this line shows that z is set but would not notice a swap of z and w.
    EXPECT_NEAR(p->rot.z, 0.7071068f, 1e-6f);
    EXPECT_FLOAT_EQ(p->tint.a, 0.75f);
    // The list is unsorted on purpose of the check: 3, 1, 2 has to come back in exactly that
    // order.
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));

    GameObject* body = hero->transform()->Find("Body")->gameObject();
    // The lookup also reaches inactive objects, as Head is switched off in the template. Its
    // result is used without a null test, so a missing child would crash here and not fail.
    GameObject* head = hero->transform()->Find("Body/Head")->gameObject();
    EXPECT_FALSE(head->activeSelf());
    EXPECT_EQ(p->stats.hp, 10);
    EXPECT_FLOAT_EQ(p->stats.speed, 1.5f);
    EXPECT_EQ(p->stats.tags, (std::vector<std::string>{"a", "b"}));
    // References inside a nested struct are resolved like those directly on the component, and
    // they give the very object that the path lookup gives.
    EXPECT_EQ(p->stats.target.get(), head);
    // The size is asserted before indexing, since reading past the end of a vector is undefined
    // behaviour.
    ASSERT_EQ(p->team.size(), 2u);
    EXPECT_EQ(p->team[1].hp, 2);
    // A reference may lead back to the template's own root, even from an element of a list of
    // structs.
    EXPECT_EQ(p->team[1].target.get(), hero);
    EXPECT_EQ(p->other.get(), body);
    ASSERT_NE(p->lamp.get(), nullptr);
    // The "component" entry makes the reference end at the TestLamp on Head, and not at Head
    // itself.
    EXPECT_EQ(p->lamp->gameObject(), head);
    // The enabled state stands beside "fields" in the template, so it is read separately from the
    // component's own fields.
    EXPECT_FALSE(p->lamp->enabled());
    EXPECT_FLOAT_EQ(p->lamp->intensity, 3.5f);
    ASSERT_EQ(p->friends.size(), 3u);
    EXPECT_EQ(p->friends[0].get(), body);
    // A null in the list keeps its place. Dropping it would shorten the list to two and shift Head
    // from index 2 to index 1.
    EXPECT_EQ(p->friends[1].get(), nullptr);
    EXPECT_EQ(p->friends[2].get(), head);

    // Across bundles: the same objects their own bundles give.
    AssetBundle* matBundle = AssetBundle::FindBundleHolding("Assets/GameRes/mat/red.mat");
    // The bundle is looked up by an asset path it holds, which works only while that bundle is
    // open. OpenHeroWithDependencies opened it.
    ASSERT_NE(matBundle, nullptr);
    // Compares pointers, not contents: the hero's field and a direct load from the material's own
    // bundle have to give one shared object. A second copy would let changes to one go unseen by
    // the other.
    EXPECT_EQ(p->material.get(), matBundle->LoadAsset("Assets/GameRes/mat/red.mat"));
    ASSERT_NE(p->icon.get(), nullptr);
    EXPECT_EQ(p->icon->width(), 4);
    // The icon is reached by two routes, through the hero's field and through the material's
    // texture, and both have to end at the same object.
    EXPECT_EQ(p->material->GetTexture("_MainTex"), p->icon.get());
    ASSERT_NE(p->prefab.get(), nullptr);
    EXPECT_EQ(p->prefab->name(), "Other");
    // A template is not live: nothing woke.
    EXPECT_TRUE(Trace().empty());
}

// Opens the icon and the hero but neither the material nor the other prefab. The hero still loads:
// a missing bundle costs only the references into it.
TEST_F(BundleTest, MissingReferencedBundleReadsNullWithAWarning) {
    Build();
    ASSERT_NE(Open("Assets/GameRes/tex/icon.png"), nullptr);
    AssetBundle* bundle = Open("Assets/GameRes/prefabs/hero.prefab");
    ASSERT_NE(bundle, nullptr);
    auto* hero = bundle->LoadAsset<GameObject>("Assets/GameRes/prefabs/hero.prefab");
    ASSERT_NE(hero, nullptr);
    auto* p = hero->GetComponent<Probe>();
    EXPECT_EQ(p->material.get(), nullptr);
    // The reference next to the missing one still resolves, so one failure does not stop the
    // remaining fields from being filled.
    EXPECT_NE(p->icon.get(), nullptr);
    // The warning names the asset path that could not be found, which tells the user which asset's
    // bundle to open first.
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Warning,
                                        "the asset 'Assets/GameRes/mat/red.mat' is not in a loaded AssetBundle"))
        << LogDump();
}

TEST_F(BundleTest, AssetNamesKeepBundleOrderAndLookUpIgnoringCase) {
    Build();
    AssetBundle* bundle = Open("Assets/GameRes/db/all.json");
    ASSERT_NE(bundle, nullptr) << LogDump();
    // The key's asset first, then by path.
    const std::vector<std::string> expected = {"Assets/GameRes/db/all.json", "Assets/GameRes/db/A.bytes",
                                               "Assets/GameRes/db/b.txt"};
    // Sorting by path alone would give A.bytes, all.json, b.txt. Because all.json is the bundle's
    // key it moves from second place to first, and the others keep their order.
    EXPECT_EQ(bundle->GetAllAssetNames(), expected);
    std::vector<Object*> all = bundle->LoadAllAssets();
    ASSERT_EQ(all.size(), 3u);
    // LoadAllAssets uses the same order as GetAllAssetNames, so an index into one list is valid in
    // the other. The later checks on all[1] rely on this.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], bundle->LoadAsset(expected[i]));
    // The object's name is the file name without folder and extension, with its case kept:
    // "Assets/GameRes/db/A.bytes" becomes "A".
    EXPECT_EQ(all[1]->name(), "A");
    // Case is ignored for the folders, the name and the extension alike, and the lookup gives the
    // object already loaded instead of a new one.
    EXPECT_EQ(bundle->LoadAsset("assets/gameres/DB/a.BYTES"), all[1]);
    EXPECT_TRUE(bundle->Contains("ASSETS/GAMERES/DB/B.TXT"));
    EXPECT_FALSE(bundle->Contains("Assets/GameRes/db/c.txt"));
    // An unknown path gives null, in step with Contains, so callers have to test the result.
    EXPECT_EQ(bundle->LoadAsset("Assets/GameRes/db/c.txt"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/GameRes/db/b.txt")->text(), "bee");
    // A type that does not fit gives null.
    const engine::TypeInfo* materialType = engine::TypeRegistry::Get().Find("Material");
    // The asset exists but is a text asset, so asking for it as a material gives null and not a
    // wrongly typed object. LoadAllAssets with the same type leaves out the assets that don't fit,
    // which here is all three.
    EXPECT_EQ(bundle->LoadAsset("Assets/GameRes/db/b.txt", materialType), nullptr);
    EXPECT_TRUE(bundle->LoadAllAssets(materialType).empty());
    // The text "bee" is three bytes long, and that is the size reported.
    EXPECT_EQ(bundle->GetAssetMemorySize("Assets/GameRes/db/b.txt"), 3);
}

TEST_F(BundleTest, IndexListsTheBundlesATemplateRefersTo) {
    Build();
    std::ifstream in(content.indexPath());
    std::stringstream text;
    text << in.rdbuf();
    // Text form: debug name, full name, short name, hash, size, category, count, dependencies.
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // Finds the line that starts the hero's entry. The fields below are reached by counting lines
    // from here, so a change to the index layout breaks this arithmetic.
    auto at = std::find(lines.begin(), lines.end(), "Assets/GameRes/prefabs/hero.prefab");
    ASSERT_NE(at, lines.end());
    size_t i = static_cast<size_t>(at - lines.begin());
    // With the debug name at offset 0, the count stands at offset 6 and the dependencies start at
    // offset 7. For the hero the count is 3, so the names are at offsets 7, 8 and 9.
    int count = std::stoi(lines[i + 6]);
    std::vector<std::string> deps(lines.begin() + static_cast<long>(i) + 7, lines.begin() + static_cast<long>(i) + 7 + count);
    // Only direct references count. The shader is missing from the list because the material
    // refers to it and the hero does not.
    std::vector<std::string> expected = {testkit::ContentBuilder::BundleName("Assets/GameRes/mat/red.mat"),
                                         testkit::ContentBuilder::BundleName("Assets/GameRes/prefabs/other.prefab"),
                                         testkit::ContentBuilder::BundleName("Assets/GameRes/tex/icon.png")};
    // The index holds the dependencies sorted by bundle name. That order need not match the order
    // of the asset paths, so the expected names are sorted the same way before comparing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(deps, expected);
}

TEST_F(BundleTest, TemplatesThatReferToEachOtherGetEachOther) {
    // Makes a template whose one Probe points at the given prefab. The brace nesting matters:
    // nlohmann::json reads a list of pairs that start with strings as an object, and the
    // additional pair of braces around it makes "components" an array of one such object.
    auto pointingAt = [](const char* path) {
        return nlohmann::json{{"components", {{{"type", "TestProbe"}, {"fields", {{"prefab", {{"$asset", path}}}}}}}}};
    };
    // The three templates share one bundle. The first two form a cycle and the third points at
    // itself.
    content.Json("Assets/GameRes/pair/a.prefab", pointingAt("Assets/GameRes/pair/b.prefab"))
        .Json("Assets/GameRes/pair/b.prefab", pointingAt("Assets/GameRes/pair/a.prefab"))
        .Json("Assets/GameRes/pair/self.prefab", pointingAt("Assets/GameRes/pair/self.prefab"))
        .Group("Assets/GameRes/pair/a.prefab", {"Assets/GameRes/pair/**"});
    Build();
    AssetBundle* bundle = Open("Assets/GameRes/pair/a.prefab");
    ASSERT_NE(bundle, nullptr);
    auto* a = bundle->LoadAsset<GameObject>("Assets/GameRes/pair/a.prefab");
    auto* b = bundle->LoadAsset<GameObject>("Assets/GameRes/pair/b.prefab");
    auto* self = bundle->LoadAsset<GameObject>("Assets/GameRes/pair/self.prefab");
    ASSERT_TRUE(a && b && self) << LogDump();
    // For both directions to be set, one object has to exist before its own references are filled
    // in. A loader that completed each template before making it known would never finish on this
    // cycle.
    EXPECT_EQ(a->GetComponent<Probe>()->prefab.get(), b);
    EXPECT_EQ(b->GetComponent<Probe>()->prefab.get(), a);
    EXPECT_EQ(self->GetComponent<Probe>()->prefab.get(), self);
    // An unresolved link in the cycle would have been reported as a warning.
    EXPECT_EQ(harness->log().Count(engine::LogType::Warning), 0u) << LogDump();
}

TEST_F(BundleTest, LoadingTwiceGivesTheSameObject) {
    Build();
    AssetBundle* bundle = Open("Assets/GameRes/db/all.json");
    ASSERT_NE(bundle, nullptr);
    Object* a = bundle->LoadAsset("Assets/GameRes/db/b.txt");
    EXPECT_EQ(bundle->LoadAsset("Assets/GameRes/db/b.txt"), a);
    // The text file is third in bundle order, after the key's asset and A.bytes, hence index 2.
    // Loading one asset and loading all share the same objects.
    EXPECT_EQ(bundle->LoadAllAssets()[2], a);
}

TEST_F(BundleTest, ASecondOpenOfTheSameFilesIsRefused) {
    Build();
    const std::string path = content.BundlePath("Assets/GameRes/db/all.json");
    AssetBundle* first = AssetBundle::LoadFromFile(path);
    ASSERT_NE(first, nullptr);
    // Refused while the first one is open, and the first stays usable.
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error,
                                        "The AssetBundle '" + path +
                                            "' can't be loaded because another AssetBundle with the same files is "
                                            "already loaded."))
        << LogDump();
    // The bytes come without a path and are refused all the same, so a bundle is recognised by
    // what it contains and not by where it was opened from. The log calls such a bundle 'Memory'.
    EXPECT_EQ(AssetBundle::LoadFromMemory(*engine::FileUtil::ReadBytes(path)), nullptr);
    EXPECT_TRUE(harness->log().Contains("The AssetBundle 'Memory' can't be loaded"));
    // Unloading ends the claim on those files, after which the same content opens again, this time
    // from memory.
    first->Unload(false);
    AssetBundle* again = AssetBundle::LoadFromMemory(*engine::FileUtil::ReadBytes(path));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetAllAssetNames().size(), 3u);
}

TEST_F(BundleTest, DamagedFilesAreNotBundles) {
    Build();
    const std::vector<uint8_t> good = FileBytes("Assets/GameRes/db/all.json");
    // One kind of damage: a label for failure messages, the bytes to load, and a text that the
    // logged error has to contain.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> header(good.begin(), good.begin() + 20);
    std::vector<uint8_t> flipped = good;
    // Flips a single bit, so the length and the start of the file stay intact and only a check of
    // the contents can notice the damage.
    flipped[70] ^= 0x40;  // inside the asset table
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const std::vector<Case> cases = {
        {"truncated", truncated, "not a bundle"}, {"header only", header, "not a bundle"},
        {"table byte flipped", flipped, ""},      {"not a bundle", text, "not a bundle"},
        {"empty", {}, "not a bundle"},
    };
    for (const Case& c : cases) {
        // Adds the case's label to each failure in this round, as the loop makes all cases fail on
        // the same lines of code.
        SCOPED_TRACE(c.name);
        // Each case writes to the same file name and so produces the same start of message.
        // Without clearing, the check could be satisfied by the error of the case before.
        harness->log().Clear();
        const std::string file = content.root() + "/damaged.ab";
        ASSERT_TRUE(engine::FileUtil::WriteBytes(file, c.bytes));
        EXPECT_EQ(AssetBundle::LoadFromFile(file), nullptr);
        const testkit::LogLine* line = harness->log().Find(engine::LogType::Error, "Failed to read the AssetBundle '" + file + "'");
        ASSERT_NE(line, nullptr) << LogDump();
        EXPECT_NE(line->message.find(c.error), std::string::npos) << line->message;
        // The same bytes go through the memory route too, which has to refuse them with its own
        // message.
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr);
        EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "Failed to read the AssetBundle 'Memory'"));
    }
    // No failed attempt may leave a half-opened bundle in the list of loaded ones.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    harness->log().Clear();
    // A file that doesn't exist is reported differently from one that exists but can't be read as
    // a bundle, so the two causes can be told apart in the log.
    EXPECT_EQ(AssetBundle::LoadFromFile(content.root() + "/nothing.ab"), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "Unable to open archive file: " + content.root() + "/nothing.ab"));
}

TEST_F(BundleTest, UnloadKeepsOrDestroysTheLoadedAssets) {
    Build();
    AssetBundle* bundle = Open("Assets/GameRes/db/all.json");
    ASSERT_NE(bundle, nullptr);
    // Held in a Ref because a Ref turns false once its object is destroyed, whereas a plain
    // pointer would dangle after the unload.
    Ref<TextAsset> b = bundle->LoadAsset<TextAsset>("Assets/GameRes/db/b.txt");
    Ref<AssetBundle> handle = bundle;
    bundle->Unload(false);
    // The bundle object itself is gone even with false. The argument decides only about the assets
    // loaded from it.
    EXPECT_FALSE(handle);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), "bee");
    // The asset lives on but no longer belongs to an open bundle, so its path leads nowhere until
    // the bundle is opened again.
    EXPECT_EQ(AssetBundle::FindBundleHolding("Assets/GameRes/db/b.txt"), nullptr);

    // Opened again, the bundle loads a new object; the old one lives on.
    bundle = Open("Assets/GameRes/db/all.json");
    ASSERT_NE(bundle, nullptr);
    Ref<TextAsset> b2 = bundle->LoadAsset<TextAsset>("Assets/GameRes/db/b.txt");
    EXPECT_NE(b2.get(), b.get());
    // Destroys just what this opening loaded. The text from the first opening was cut loose by
    // Unload(false), so it survives although it came from the same file.
    bundle->Unload(true);
    EXPECT_FALSE(b2);
    EXPECT_TRUE(b);
}

TEST_F(BundleTest, UnloadWithAssetsLeavesInstancesOfTemplates) {
    Build();
    AssetBundle* bundle = Open("Assets/GameRes/prefabs/other.prefab");
    ASSERT_NE(bundle, nullptr);
    Ref<GameObject> templ = bundle->LoadAsset<GameObject>("Assets/GameRes/prefabs/other.prefab");
    Ref<GameObject> instance = engine::Instantiate(templ.get());
    ASSERT_TRUE(instance);
    bundle->Unload(true);
    // Lets a frame pass, so that any destruction put off until later in the frame would also have
    // reached the instance before it is checked.
    harness->Step();
    EXPECT_FALSE(templ);
    // An instance is an object of its own in the scene. Unloading destroys the template it was
    // copied from but not the copy.
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "Other(Clone)");
}

TEST_F(BundleTest, EncryptedBundlesNeedTheKeyOfTheBuild) {
    // Has to come before Build, which writes the bundles encrypted with this key.
    content.Key("abcdefgh12345678");
    Build();
    const std::string path = content.BundlePath("Assets/GameRes/db/all.json");
    // With no key set the load fails with a message of its own, different from the one for a wrong
    // key.
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "encrypted bundle and no key set")) << LogDump();

    harness->log().Clear();
    // Setting a key succeeds although it is the wrong one, because it isn't tried on any bundle at
    // this point. The mistake comes to light only at the next load.
    ASSERT_TRUE(AssetBundle::SetDecryptionKey("wrongwrongwrong1"));
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "wrong key or corrupt bundle")) << LogDump();

    // Once per run: a different key is refused, the same one accepted.
    harness->log().Clear();
    // Even the right key is refused now, since another was set first. Repeating the key already in
    // use counts as success, so setting it twice does no harm.
    EXPECT_FALSE(AssetBundle::SetDecryptionKey("abcdefgh12345678"));
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "SetDecryptionKey"));
    EXPECT_TRUE(AssetBundle::SetDecryptionKey("wrongwrongwrong1"));

    // Starts a new run, which forgets the key. Without this the right key would be refused again.
    // The built files stay on disk, so the same path is still good.
    harness->Restart();
    ASSERT_TRUE(AssetBundle::SetDecryptionKey("abcdefgh12345678"));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    ASSERT_NE(bundle, nullptr) << LogDump();
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Assets/GameRes/db/b.txt")->text(), "bee");
}

// A behaviour that asks for a bundle in its Update and notes the frame the answer came.
class AsyncAsker : public engine::Behaviour {
public:
    std::string path;
    // Stays at -1 until Update has asked. doneFrame does the same until the answer arrives, so a
    // missing callback can't pass for a valid frame.
    int askedFrame = -1;
    int doneFrame = -1;
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    void Update() override {
        // The stored request also marks that the question was asked. Without this return each
        // frame would start another load of the same bundle and overwrite the frame number.
        if (request) return;
        askedFrame = engine::Time::frameCount();
        request = AssetBundle::LoadFromFileAsync(path);
        // The callback holds a bare pointer to this component, so the component has to live until
        // the request completes.
        request->AddCompleted([this](engine::AsyncOperation&) { doneFrame = engine::Time::frameCount(); });
    }
};

TEST_F(BundleTest, AsyncLoadsCompleteInALaterFrame) {
    Build();
    const std::string path = content.BundlePath("Assets/GameRes/db/all.json");
    auto* asker = GameObject::Create("asker")->AddComponent<AsyncAsker>();
    // Set before the first Step, because Update reads the path there.
    asker->path = path;
    harness->Step();  // Update asks
    ASSERT_NE(asker->request, nullptr);
    // Still open at the end of the frame that asked, so callers have time to attach callbacks or
    // read the request before it completes.
    EXPECT_FALSE(asker->request->isDone());
    harness->Step();
    ASSERT_TRUE(asker->request->isDone());
    // The answer comes exactly one frame later. If the asking frame is 5, the callback runs in
    // frame 6.
    EXPECT_EQ(asker->doneFrame, asker->askedFrame + 1);
    AssetBundle* bundle = asker->request->assetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_FLOAT_EQ(asker->request->progress(), 1.0f);

    auto one = bundle->LoadAssetAsync("Assets/GameRes/db/b.txt");
    // Both requests are made in the same frame, and a single Step completes both.
    auto all = bundle->LoadAllAssetsAsync();
    EXPECT_FALSE(one->isDone());
    harness->Step();
    ASSERT_TRUE(one->isDone());
    // The asynchronous route gives the same object as the direct one, so the two can be mixed
    // freely.
    EXPECT_EQ(one->asset(), bundle->LoadAsset("Assets/GameRes/db/b.txt"));
    EXPECT_EQ(all->allAssets(), bundle->LoadAllAssets());

    // A missing file completes too, without a bundle.
    auto missing = AssetBundle::LoadFromFileAsync(content.root() + "/nothing.ab");
    // Uses the icon's bundle because the db bundle is still open, and loading its bytes a second
    // time would be refused as a duplicate.
    auto fromMemory = AssetBundle::LoadFromMemoryAsync(FileBytes("Assets/GameRes/tex/icon.png"));
    harness->Step();
    // A failure also counts as done. Code that waits for isDone therefore doesn't hang, but it has
    // to test assetBundle for null afterwards.
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->assetBundle(), nullptr);
    EXPECT_TRUE(harness->log().Contains(engine::LogType::Error, "Unable to open archive file"));
    ASSERT_NE(fromMemory->assetBundle(), nullptr);
    EXPECT_EQ(fromMemory->assetBundle()->GetAllAssetNames(), std::vector<std::string>{"Assets/GameRes/tex/icon.png"});

    // A bundle unloaded before its asset request runs answers null.
    auto late = bundle->LoadAssetAsync("Assets/GameRes/db/b.txt");
    // The unload falls between the request and the frame that would answer it. The request then
    // completes with null instead of touching the destroyed bundle, and the bundle pointer must
    // not be used from here on.
    bundle->Unload(false);
    harness->Step();
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->asset(), nullptr);
}

}  // namespace
