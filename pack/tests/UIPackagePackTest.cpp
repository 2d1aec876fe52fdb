// UI packages in the pack tool: each package's bundle holds its atlases and depends on the
// bundles of the packages it names; bad package files fail the build with one line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/BundleFile.h"
#include "pack/IndexFile.h"
#include "testkit/ContentBuilder.h"

using nlohmann::json;
using testkit::ContentBuilder;

namespace {

const std::string kDir = "Assets/GameRes/ui/";

// Makes the smallest package the build accepts, with an id derived from the name: "bag" gets
// "bag01". The extra keys replace whole top-level values, so a given "items" list takes the place
// of the empty one and is not appended to it.
json Package(const std::string& name, json extra = json::object()) {
    json p = {{"id", name + "01"}, {"name", name}, {"items", json::array()}};
    p.update(extra);
    return p;
}

TEST(UIPackagePack, AtlasesJoinThePackageAndDependenciesBecomeBundleDependencies) {
    ContentBuilder c;
    c.Json(kDir + "common_gkui.bytes", Package("common"))
        .Json(kDir + "bag_gkui.bytes",
              Package("bag", {{"dependencies", {{{"id", "common01"}, {"name", "common"}}}},
                              {"atlases", {{{"id", "a0"}, {"file", "bag_atlas0.png"}}}},
                              {"items", {{{"id", "i"}, {"name", "icon"}, {"type", "image"}, {"atlas", "a0"}}}}}))
        .Texture(kDir + "bag_atlas0.png", 4, 4)
        .Texture(kDir + "bag_atlas1.png", 4, 4);
    ASSERT_TRUE(c.Build()) << c.error();
    engine::BundleFile f;
    std::string error;
    ASSERT_TRUE(f.OpenFile(c.BundlePath(kDir + "bag_gkui.bytes"), error)) << error;
    // The package file comes first, then both atlases. The package declares only bag_atlas0.png;
    // the second one joins through its file name.
    EXPECT_EQ(f.AssetNames(), (std::vector<std::string>{kDir + "bag_gkui.bytes", kDir + "bag_atlas0.png",
                                                        kDir + "bag_atlas1.png"}));
    zirvel::pack::IndexContents index;
    ASSERT_TRUE(zirvel::pack::ReadIndexFile(c.indexPath(), index, error)) << error;
    const zirvel::pack::IndexRecord* bag = nullptr;
    for (const auto& r : index.records) {
        // Records are found by the bundle's key, which the index keeps as the debug name. The
        // pointer stays valid because the index isn't changed afterwards.
        if (r.debugName == kDir + "bag_gkui.bytes") bag = &r;
    }
    ASSERT_NE(bag, nullptr);
    // The package names its dependency by id and name, and the index must hold the file name of
    // that package's bundle instead.
    EXPECT_EQ(bag->dependencies, (std::vector<std::string>{ContentBuilder::BundleName(kDir + "common_gkui.bytes")}));
}

TEST(UIPackagePack, BadPackagesFailTheBuild) {
    struct Case {
        const char* name;
        json package;
        const char* error;
    };
    const Case cases[] = {
        {"no id", {{"name", "bag"}, {"items", json::array()}}, "has no id"},
        {"name differs from the file", Package("other"), "name must be \"bag\""},
        {"no items", {{"id", "b"}, {"name", "bag"}}, "no \"items\" array"},
        {"item ids twice", Package("bag", {{"items", {{{"id", "a"}}, {{"id", "a"}}}}}), "used twice"},
        {"image of an undeclared atlas",
         Package("bag", {{"items", {{{"id", "a"}, {"name", "pic"}, {"type", "image"}, {"atlas", "zz"}}}}}),
         "undeclared atlas"},
        {"missing atlas file", Package("bag", {{"atlases", {{{"id", "a0"}, {"file", "bag_atlas0.png"}}}}}),
         "names no asset"},
        {"missing dependency", Package("bag", {{"dependencies", {{{"id", "x"}, {"name", "nothere"}}}}}), "names no asset"},
        {"child of a missing item",
         Package("bag", {{"items", {{{"id", "c"}, {"name", "Main"}, {"children", {{{"name", "k"}, {"src", "zz"}}}}}}}}),
         "names no item \"zz\""},
        {"component containing itself",
         Package("bag", {{"items", {{{"id", "c"}, {"name", "Main"}, {"children", {{{"name", "k"}, {"src", "c"}}}}}}}}),
         "Main contains itself"},
        {"cycle through another item by address",
         Package("bag", {{"items",
                          {{{"id", "a"}, {"name", "A"}, {"children", {{{"name", "k"}, {"src", "b"}}}}},
                           {{"id", "b"},
                            {"name", "B"},
                            {"children", {{{"name", "k"}, {"type", "loader"}, {"url", "ui://bag/A"}}}}}}}}),
         "contains itself"},
        {"child colour of a text", Package("bag", {{"items", {{{"id", "c"}, {"name", "Main"},
            {"children", {{{"name", "k"}, {"type", "graph"}, {"color", {"red", 0, 0, 1}}}}}}}}}),
         "child k: \"color\""},
        {"size past the range", Package("bag", {{"items", {{{"id", "c"}, {"name", "Main"}, {"size", {5e19, 1}}}}}}),
         "\"size\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ContentBuilder c;
        c.Json(kDir + "bag_gkui.bytes", k.package);
        EXPECT_FALSE(c.Build());
        EXPECT_NE(c.error().find(k.error), std::string::npos) << c.error();
        // Checked apart from the problem text, because the file name and the problem need not
        // stand next to each other in the message.
        EXPECT_NE(c.error().find("bag_gkui.bytes"), std::string::npos) << c.error();
    }
}

// 24 components each holding the next twice would make 2^24 objects.
TEST(UIPackagePack, APackageThatMultipliesItsObjectsFailsTheBuild) {
    json items = json::array();
    // Each item refers only to the next one, so there is no loop to detect; the growth alone must
    // be caught. Counting itself, the last item makes 1 object, the one before it 3, then 7. Item
    // i8 reaches 65535 and i7 reaches 131071, already past the limit of 100000, with seven more
    // doublings above it.
    for (int i = 0; i < 24; ++i) {
        json item = {{"id", "i" + std::to_string(i)}, {"name", "N" + std::to_string(i)}, {"type", "component"}};
        // The last item stays without children, because there is no i24 to refer to and a missing
        // item would fail the build for another reason.
        if (i < 23) {
            const std::string next = "i" + std::to_string(i + 1);
            item["children"] = {{{"name", "a"}, {"src", next}}, {{"name", "b"}, {"src", next}}};
        }
        items.push_back(item);
    }
    ContentBuilder c;
    c.Json(kDir + "bag_gkui.bytes", Package("bag", {{"items", items}}));
    EXPECT_FALSE(c.Build());
    // The exact message matters here, as a build that failed for some other reason would also
    // return false.
    EXPECT_NE(c.error().find("makes more than 100000 objects"), std::string::npos) << c.error();
}

}  // namespace
