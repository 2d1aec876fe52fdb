// Packages from real packed bundles and from folders: items and their addresses, objects made
// from items across a dependency, atlas images, extensions, removal, and bad package files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/base/Files.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GImage.h"
#include "engine/ui/gui/GLoader.h"
#include "engine/ui/gui/GRichTextField.h"
#include "engine/ui/gui/GTextField.h"
#include "engine/ui/gui/UIObjectFactory.h"
#include "engine/ui/gui/UIPackage.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;
using nlohmann::json;

namespace {

// Used both packed and from a folder, so the atlas file name must match the PNG each test puts
// beside the package file. Bag refers to Button through its dependency.
json Common() {
    return {{"id", "cmn00001"},
            {"name", "common"},
            {"atlases", {{{"id", "atlas0"}, {"file", "common_atlas0.png"}}}},
            {"items",
             {{{"id", "i0"}, {"name", "star"}, {"type", "image"}, {"atlas", "atlas0"}, {"rect", {0, 0, 8, 8}}},
              {{"id", "c0"},
               {"name", "Button"},
               {"type", "component"},
               {"size", {40, 20}},
               {"children",
                {{{"type", "graph"}, {"name", "bg"}, {"shape", "rect"}, {"size", {40, 20}}},
                 {{"type", "text"}, {"name", "title"}, {"text", "OK"}}}}}}}};
}

// Main reaches items by a src id in this package, by a url naming an item in common, and by a
// loader's url. The icon's rect has four different numbers, so width 4 and height 5 cannot be
// mistaken for the offsets 2 and 3; it ends at 6 by 8, inside the 8 by 8 atlas.
json Bag() {
    return {{"id", "bag00001"},
            {"name", "bag"},
            {"dependencies", {{{"id", "cmn00001"}, {"name", "common"}}}},
            {"atlases", {{{"id", "a0"}, {"file", "bag_atlas0.png"}}}},
            {"items",
             {{{"id", "i1"}, {"name", "icon"}, {"type", "image"}, {"atlas", "a0"}, {"rect", {2, 3, 4, 5}}},
              {{"id", "c1"},
               {"name", "Slot"},
               {"type", "component"},
               {"size", {30, 30}},
               {"children", {{{"type", "image"}, {"name", "pic"}, {"src", "i1"}, {"position", {1, 1}}}}}},
              {{"id", "c2"},
               {"name", "Main"},
               {"type", "component"},
               {"size", {200, 100}},
               {"children",
                {{{"type", "graph"}, {"name", "bg"}, {"shape", "rect"}, {"size", {200, 100}}},
                 {{"type", "component"}, {"name", "slot1"}, {"src", "c1"}, {"position", {10, 10}}},
                 {{"type", "component"}, {"name", "ok"}, {"url", "ui://common/Button"}, {"position", {100, 50}}},
                 {{"type", "loader"}, {"name", "pic"}, {"url", "ui://bag/icon"}},
                 {{"type", "richtext"}, {"name", "desc"}, {"text", "<b>big</b> bag"}}}}}}}};
}

class UIPackageTest : public ::testing::Test {
protected:
    // Called only by the tests that need bundles, since the folder and bad-file tests make their
    // own input. An ASSERT here returns only from Pack, so after a failed build the pointers can
    // still be null while the test continues.
    void Pack() {
        content.Json("Assets/GameRes/ui/common_gkui.bytes", Common())
            .Texture("Assets/GameRes/ui/common_atlas0.png", 16, 16)
            .Json("Assets/GameRes/ui/bag_gkui.bytes", Bag())
            .Texture("Assets/GameRes/ui/bag_atlas0.png", 8, 8);
        ASSERT_TRUE(content.Build()) << content.error();
        // The bundle is looked up by its package file alone; the atlas comes with it, as the asset
        // list in the first test confirms for bag.
        common = engine::AssetBundle::LoadFromFile(content.BundlePath("Assets/GameRes/ui/common_gkui.bytes"));
        bag = engine::AssetBundle::LoadFromFile(content.BundlePath("Assets/GameRes/ui/bag_gkui.bytes"));
        ASSERT_NE(common, nullptr);
        ASSERT_NE(bag, nullptr);
    }

    testkit::GameHarness harness;
    testkit::ContentBuilder content;
    engine::AssetBundle* common = nullptr;
    engine::AssetBundle* bag = nullptr;
};

// An extension class recording its construct hook.
class BagPanel : public GComponent {
public:
    // Despite the name, the description is JSON. The base class runs first and the count is taken
    // after it, when Main's five children are expected to be in place.
    void ConstructFromXML(const nlohmann::ordered_json& desc) override {
        GComponent::ConstructFromXML(desc);
        childrenAtConstruct = numChildren();
        sizeInDescription = desc.at("size").at(0).get<int>();
    }
    // No component has -1 children, so this value shows that the hook did not run, where 0 would
    // also fit an empty component.
    int childrenAtConstruct = -1;
    int sizeInDescription = 0;
};

TEST_F(UIPackageTest, ItemsAndObjectsFromPackedBundles) {
    Pack();
    // Each package's bundle holds its file and its atlas.
    EXPECT_EQ(bag->GetAllAssetNames(),
              (std::vector<std::string>{"Assets/GameRes/ui/bag_gkui.bytes", "Assets/GameRes/ui/bag_atlas0.png"}));
    UIPackage* c = UIPackage::AddPackage(common);
    UIPackage* b = UIPackage::AddPackage(bag);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(UIPackage::AddPackage(bag), b);  // the same id again is the same package
    EXPECT_EQ(b->id(), "bag00001");
    ASSERT_EQ(b->dependencies().size(), 1u);
    EXPECT_EQ(b->dependencies()[0].name, "common");
    // The address is made of the package id bag00001 and the item id c1, not of the names passed
    // in.
    EXPECT_EQ(UIPackage::GetItemURL("bag", "Slot"), "ui://bag00001c1");
    EXPECT_EQ(UIPackage::GetItemURL("bag", "None"), "");
    EXPECT_EQ(UIPackage::NormalizeURL("ui://common/Button"), "ui://cmn00001c0");
    EXPECT_EQ(UIPackage::GetItemByURL("ui://cmn00001c0"), c->GetItem("c0"));
    EXPECT_EQ(UIPackage::GetItemByURL("ui://bag00001zz"), nullptr);

    UIObjectFactory::SetPackageItemExtension<BagPanel>("ui://bag/Main");
    GObject* obj = UIPackage::CreateObject("bag", "Main");
    auto* main = dynamic_cast<BagPanel*>(obj);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name(), "Main");
    EXPECT_EQ(main->childrenAtConstruct, 5);
    EXPECT_EQ(main->sizeInDescription, 200);
    EXPECT_EQ(main->resourceURL(), "ui://bag00001c2");
    std::vector<std::string> names;
    for (GObject* child : main->children()) names.push_back(child->name());
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "slot1", "ok", "pic", "desc"}));

    auto* slot = dynamic_cast<GComponent*>(main->GetChild("slot1"));
    ASSERT_NE(slot, nullptr);
    EXPECT_FLOAT_EQ(slot->x(), 10.0f);
    // The child entry gives a position but no size, so x is the entry's 10 and the width is Slot's
    // own 30.
    EXPECT_FLOAT_EQ(slot->width(), 30.0f);
    auto* pic = dynamic_cast<GImage*>(slot->GetChild("pic"));
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->texture(), nullptr);
    // The texture carries the atlas file's name without its extension, while the width and height
    // below come from the icon's rect and not from the 8 by 8 atlas.
    EXPECT_EQ(pic->texture()->nativeTexture()->name(), "bag_atlas0");
    EXPECT_EQ(pic->texture()->width(), 4);
    EXPECT_EQ(pic->texture()->height(), 5);
    EXPECT_FLOAT_EQ(pic->width(), 4.0f);

    // From the dependency.
    auto* ok = dynamic_cast<GComponent*>(main->GetChild("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->resourceURL(), "ui://cmn00001c0");
    auto* title = dynamic_cast<GTextField*>(ok->GetChild("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "OK");

    // This pic is Main's loader; the image checked above is the pic inside slot1, so the equal
    // names do not clash.
    auto* loader = dynamic_cast<GLoader*>(main->GetChild("pic"));
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->texture(), nullptr);
    EXPECT_EQ(loader->texture(), pic->texture());  // one record per image item
    auto* desc = dynamic_cast<GRichTextField*>(main->GetChild("desc"));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->parsedText(), "big bag");

    // Removing the package keeps made objects readable and leaves its bundle open.
    UIPackage::RemovePackage("bag");
    EXPECT_EQ(UIPackage::GetByName("bag"), nullptr);
    // The item record outlives its package with owner set to null, so code that goes from an
    // object to its package has to check for null. The object's URL still has to be readable
    // without that owner.
    EXPECT_EQ(main->packageItem()->owner, nullptr);
    EXPECT_EQ(main->resourceURL(), "ui://bag00001c2");
    EXPECT_TRUE(bag->alive());
    EXPECT_EQ(UIPackage::CreateObject("bag", "Main"), nullptr);
    main->Dispose();

    UIPackage::RemovePackage("bag");
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "UIPackage.RemovePackage: no package bag"));
}

TEST_F(UIPackageTest, FactoryClearForgetsExtensionsAndTheLoaderClass) {
    Pack();
    UIPackage::AddPackage(common);
    UIPackage::AddPackage(bag);
    class MyLoader : public GLoader {};
    // The loader class is set without an address, so it is not tied to one item, while the
    // extension below belongs to a single item, this time addressed by id.
    UIObjectFactory::SetLoaderExtension<MyLoader>();
    UIObjectFactory::SetPackageItemExtension<BagPanel>("ui://bag00001c2");
    GObject* a = UIPackage::CreateObject("bag", "Main");
    EXPECT_NE(dynamic_cast<BagPanel*>(a), nullptr);
    EXPECT_NE(dynamic_cast<MyLoader*>(static_cast<GComponent*>(a)->GetChild("pic")), nullptr);
    // Clear acts on later creations: a keeps the classes it was made with, and b, made from the
    // same item, falls back to the plain ones.
    UIObjectFactory::Clear();
    EXPECT_FALSE(UIObjectFactory::hasLoaderExtension());
    GObject* b = UIPackage::CreateObject("bag", "Main");
    EXPECT_EQ(dynamic_cast<BagPanel*>(b), nullptr);
    EXPECT_EQ(dynamic_cast<MyLoader*>(static_cast<GComponent*>(b)->GetChild("pic")), nullptr);
    a->Dispose();
    b->Dispose();
}

TEST_F(UIPackageTest, AFolderPackageReadsItsFilesAndAtlases) {
    const std::string dir = harness.persistentPath() + "/ui";
    std::filesystem::create_directories(dir);
    const auto png = testkit::ContentBuilder::MakePng(16, 16);
    ASSERT_TRUE(engine::FileUtil::WriteText(dir + "/common_gkui.bytes", Common().dump()));
    ASSERT_TRUE(engine::FileUtil::WriteBytes(dir + "/common_atlas0.png", png));
    // The string is a path prefix: "/common" leads to common_gkui.bytes, and the atlas is read
    // from the same folder.
    UIPackage* pkg = UIPackage::AddPackage(dir + "/common");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->bundle(), nullptr);
    auto tex = pkg->GetItemTexture(pkg->GetItemByName("star"));
    ASSERT_NE(tex, nullptr);
    // 16 is the width of the whole atlas; star itself covers only 8 by 8 of it.
    EXPECT_EQ(tex->nativeTexture()->width(), 16);
    EXPECT_EQ(UIPackage::AddPackage(dir + "/missing"), nullptr);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "cannot read"));
}

TEST_F(UIPackageTest, BadPackagesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // Each text supplies what the one before it lacked, so a row is left with its own error to
    // report.
    const Case cases[] = {
        {"not JSON", "{", "bad JSON"},
        {"no id", R"({"name":"x","items":[]})", "no id or name"},
        {"no items", R"({"id":"p","name":"x"})", "has no items"},
        {"item without id", R"({"id":"p","name":"x","items":[{"name":"a"}]})", "an item has no id"},
        {"item id twice", R"({"id":"p","name":"x","items":[{"id":"a"},{"id":"a"}]})", "used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.log().Clear();
        EXPECT_EQ(UIPackage::AddPackageFromText(c.text, "x_gkui.bytes"), nullptr);
        EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, c.error));
        // A refused package must not stay registered, not even the last one, whose first item was
        // valid. The package added after the loop reuses id p and name x and relies on this.
        EXPECT_TRUE(UIPackage::GetPackages().empty());
    }
    // A child naming a missing item is left out, the rest is made.
    UIPackage::AddPackageFromText(
        R"({"id":"p","name":"x","items":[{"id":"c","name":"C","type":"component",
            "children":[{"type":"component","name":"gone","src":"zz"},{"type":"text","name":"t"}]}]})",
        "x_gkui.bytes");
    auto* made = dynamic_cast<GComponent*>(UIPackage::CreateObject("x", "C"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->numChildren(), 1);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "names a missing item"));
    made->Dispose();
}

}  // namespace
