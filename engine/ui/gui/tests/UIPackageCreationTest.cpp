// Creating objects from package files that no pack tool checked (they arrive in update
// bundles): items that contain themselves, that multiply into too many objects or nest too
// deeply, children that name items making no object, and elements of the wrong type or range.
// A refused creation logs the package and item, gives nothing and leaves no object behind.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/UIPackage.h"
#include "testkit/GameHarness.h"

using namespace engine::gui;
using nlohmann::json;

namespace {

// nlohmann turns a braced list into an object when every element is a pair led by a string; {10,
// 10} has no such pairs and stays an array. A list of children therefore needs one more brace pair
// around each child's object.
json Item(const std::string& id, const std::string& name, json children = json::array()) {
    return {{"id", id}, {"name", name}, {"type", "component"}, {"size", {10, 10}}, {"children", children}};
}

json Package(const std::string& id, const std::string& name, json items) {
    return {{"id", id}, {"name", name}, {"items", items}};
}

class UIPackageCreationTest : public ::testing::Test {
protected:
    // Adding has to succeed even for packages whose items are refused later, so the refusals
    // tested here come from CreateObject. A failed ASSERT returns only from this helper, not from
    // the calling test.
    void Add(const json& package) {
        ASSERT_NE(UIPackage::AddPackageFromText(package.dump(), package["name"].get<std::string>() + "_gkui.bytes"),
                  nullptr);
    }
    // Creates pkg/item and expects a refusal that names both, with every object made disposed.
    void ExpectRefused(const std::string& pkg, const std::string& item, const std::string& why) {
        // Without the clear, a message from an earlier refusal could satisfy the checks below.
        harness.log().Clear();
        const size_t before = GObject::liveCount();
        EXPECT_EQ(UIPackage::CreateObject(pkg, item), nullptr);
        EXPECT_EQ(GObject::liveCount(), before);
        // This matches up to the word item; the item's own name is checked only where why spells
        // it out, as in "item Direct contains itself".
        EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "UIPackage " + pkg + ": item ")) << harness.log().Dump();
        EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, why)) << harness.log().Dump();
    }

    testkit::GameHarness harness;
};

TEST_F(UIPackageCreationTest, ItemsThatContainThemselvesAreRefused) {
    // The loops close through a src with the item's own id, a loader's url, and a url into a
    // package not added yet. Add still succeeds, so that last link is first needed at creation.
    Add(Package("self0001", "self",
                {Item("a", "Direct", {{{"name", "me"}, {"src", "a"}}}),
                 Item("b", "ViaLoader", {{{"name", "l"}, {"type", "loader"}, {"url", "ui://self/ViaLoader"}}}),
                 Item("c", "ToOther", {{{"name", "o"}, {"url", "ui://other/Back"}}})}));
    // The url means package self0001, item c, which is ToOther, so the ring is ToOther, Back,
    // ToOther.
    Add(Package("othr0001", "other", {Item("x", "Back", {{{"name", "s"}, {"url", "ui://self0001c"}}})}));
    ExpectRefused("self", "Direct", "item Direct contains itself");
    ExpectRefused("self", "ViaLoader", "item ViaLoader contains itself");
    // Through another package: found whichever side is created first.
    ExpectRefused("self", "ToOther", "item ToOther contains itself");
    ExpectRefused("other", "Back", "item Back contains itself");
    // A refusal leaves the factory as it was: a sound item of the same package is made.
    Add(Package("fine0001", "fine", {Item("a", "A", {{{"name", "t"}, {"type", "text"}}})}));
    GObject* ok = UIPackage::CreateObject("fine", "A");
    ASSERT_NE(ok, nullptr);
    ok->Dispose();
}

TEST_F(UIPackageCreationTest, CreationsPastTheObjectOrDepthLimitAreRefused) {
    // Each item holds the next one twice and N23 holds nothing, so N0 stands for 2^24 - 1 =
    // 16777215 objects. No item contains itself and nesting stops at 24, which leaves only the
    // object limit to end it.
    json doubling = json::array();
    for (int i = 0; i < 24; ++i) {
        const std::string next = "i" + std::to_string(i + 1);
        doubling.push_back(Item("i" + std::to_string(i), "N" + std::to_string(i),
                                i < 23 ? json{{{"name", "a"}, {"src", next}}, {{"name", "b"}, {"src", next}}}
                                       : json::array()));
    }
    Add(Package("dbl00001", "dbl", doubling));
    ExpectRefused("dbl", "N0", "makes more than 100000 objects");
    // 2^13 - 1 objects are fine.
    GObject* eleven = UIPackage::CreateObject("dbl", "N11");
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(dynamic_cast<GComponent*>(eleven)->numChildren(), 2);
    eleven->Dispose();

    // A straight line of 300 items makes at most 300 objects, so here the depth limit has to act.
    json chain = json::array();
    for (int i = 0; i < 300; ++i)
        chain.push_back(Item("c" + std::to_string(i), "C" + std::to_string(i),
                             i < 299 ? json{{{"name", "next"}, {"src", "c" + std::to_string(i + 1)}}} : json::array()));
    Add(Package("chn00001", "chain", chain));
    ExpectRefused("chain", "C0", "nests items deeper than 200");
}

TEST_F(UIPackageCreationTest, BadElementsRefuseTheItem) {
    struct Case {
        const char* name;
        json item;
        const char* why;
    };
    // Item always writes a size of 10 by 10, so the item with a bad size is written out whole.
    // 5e19 is above even the 64-bit integer range, and 99999999999 is above 2147483647, the
    // largest 32-bit int.
    const Case cases[] = {
        {"colour of a word", Item("a", "A", {{{"name", "g"}, {"type", "graph"}, {"color", {"red", 0, 0, 1}}}}),
         "child g: \"color\""},
        {"text colour of a word", Item("a", "A", {{{"name", "t"}, {"type", "text"}, {"color", {1, 0, "0", 1}}}}),
         "child t: \"color\""},
        {"child size past an int", Item("a", "A", {{{"name", "g"}, {"type", "graph"}, {"size", {5e19, 1}}}}),
         "child g: \"size\""},
        {"item size past an int", {{"id", "a"}, {"name", "A"}, {"type", "component"}, {"size", {1, 5e19}}}, "\"size\""},
        {"position of text", Item("a", "A", {{{"name", "g"}, {"position", {"1", 2}}}}), "\"position\""},
        {"name of a number", Item("a", "A", {{{"name", 5}, {"type", "text"}}}), "\"name\""},
        {"children not a list", {{"id", "a"}, {"name", "A"}, {"type", "component"}, {"children", 3}}, "\"children\""},
        {"huge font size", Item("a", "A", {{{"name", "t"}, {"type", "text"}, {"fontSize", 99999999999}}}), "fontSize"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh id and name for each case keeps a package added earlier from answering for this
        // one.
        const std::string name = "bad" + std::to_string(n++);
        Add(Package(name + "id", name, {c.item}));
        ExpectRefused(name, "A", c.why);
    }
}

TEST_F(UIPackageCreationTest, ChildrenNamingItemsThatMakeNoObjectAreLeftOut) {
    // Song is a font and Thing has no type, and neither makes an object. Both ids exist, unlike a
    // src that matches no item.
    Add(Package("font0001", "fonts",
                {{{"id", "f"}, {"name", "Song"}, {"type", "font"}},
                 {{"id", "m"}, {"name", "Thing"}},
                 Item("a", "A",
                      {{{"name", "byFont"}, {"src", "f"}},
                       {{"name", "byMisc"}, {"src", "m"}},
                       {{"name", "t"}, {"type", "text"}}})}));
    harness.log().Clear();
    auto* made = dynamic_cast<GComponent*>(UIPackage::CreateObject("fonts", "A"));
    ASSERT_NE(made, nullptr);
    // Of three children only the text t is left: such a child is dropped without refusing its
    // parent, unlike a bad element value.
    EXPECT_EQ(made->numChildren(), 1);
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "child byFont names an item that makes no object"));
    made->Dispose();
}

}  // namespace
