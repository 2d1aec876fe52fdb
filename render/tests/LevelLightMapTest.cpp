/*
 * Checks how lightmap records share the single global lightmap list. Each record appends a block
 * of entries when it is initialised and reports where the block begins; renderers add that offset
 * to their baked index. Clearing a record must therefore empty its entries without moving the
 * blocks of others, and the list may shrink just at its end. The final test mixes loads and clears
 * at random and checks each live renderer against the textures its record was given.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/render/Lighting.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "render/LevelLightMap.h"
#include "render/tests/RenderFixture.h"
#include "resources/ObjectPool.h"
#include "testkit/LogCapture.h"

namespace {

using engine::LightmapSettings;
using engine::Texture2D;
using zirvel::LevelLightMap;
using zirvel::LightmapAssetInfo;
using zirvel::ObjectPool;
using zirvel::PrefabLightmapData;

const std::string kDir = "Assets/GameRes/scene/lightmaps/";
constexpr int kTextures = 8;

std::string Tex(int i) { return kDir + "lm" + std::to_string(i) + ".png"; }

class LevelLightMapTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        // The widths run from 4 to 11, so no two textures have the same size.
        for (int i = 0; i < kTextures; ++i) content.Texture(Tex(i), 4 + i, 4);
        // The baked index 1 points at the second entry of a block, so a renderer needs a record
        // with at least two slots.
        content.Json(kDir + "lit.prefab",
                     {{"name", "lit"},
                      {"components",
                       {{{"type", "MeshRenderer"}},
                        {{"type", "PrefabLightmapData"},
                         {"fields", {{"lightmapIndex", 1}, {"lightmapScaleOffset", {0.5, 0.5, 0.25, 0}}}}}}}});
        // The index -1 means that the renderer has no lightmap.
        content.Json(kDir + "unlit.prefab",
                     {{"name", "unlit"},
                      {"components", {{{"type", "MeshRenderer"}}, {{"type", "PrefabLightmapData"}, {"fields", {{"lightmapIndex", -1}}}}}}});
        Boot("function Main() end");
        // The list is global and outlives a test, so it is emptied here; the expected offsets
        // count from zero.
        LightmapSettings::set_lightmaps({});
    }
    // Tests compare pointers with list entries, which relies on a path that is already loaded
    // giving the same texture object again.
    Texture2D* Loaded(const std::string& path) { return Load<Texture2D>(path); }
    static LevelLightMap* Take(const std::vector<LightmapAssetInfo>& infos) {
        LevelLightMap* r = ObjectPool<LevelLightMap>::GetObject();
        r->OnInit(infos);
        return r;
    }
    // Builds colour and direction paths that wrap round the eight textures, with no shadow mask.
    // Slots(2, 5) gives colours lm5 and lm6 with directions lm6 and lm1. Neighbouring slots
    // differ, so an entry in the wrong place shows up.
    static std::vector<LightmapAssetInfo> Slots(int count, int seed) {
        std::vector<LightmapAssetInfo> out;
        for (int i = 0; i < count; ++i) out.push_back({Tex((seed + i) % kTextures), Tex((seed + 3 * i + 1) % kTextures), ""});
        return out;
    }
    static size_t Length() { return LightmapSettings::lightmapsView().size(); }
};

TEST_F(LevelLightMapTest, BlocksKeepTheirPlacesWhateverOrderTheyAreCleared) {
    LevelLightMap* a = Take(Slots(3, 0));
    LevelLightMap* b = Take(Slots(2, 5));
    EXPECT_EQ(a->LightmapIndexOffset(), 0);
    // The second block starts where the first ends, at 3, which makes five entries in all.
    EXPECT_EQ(b->LightmapIndexOffset(), 3);
    ASSERT_EQ(Length(), 5u);
    EXPECT_EQ(LightmapSettings::lightmapsView()[3].lightmapColor.get(), Loaded(Tex(5)));
    EXPECT_EQ(LightmapSettings::lightmapsView()[1].lightmapDir.get(), Loaded(Tex(4)));
    EXPECT_EQ(LightmapSettings::lightmapsView()[0].shadowMask.get(), nullptr) << "no shadow-mask path";

    a->Dispose();
    // Cutting out a's three entries would move b from 3 to 0 and break the renderers that already
    // added 3. They are emptied in place instead.
    ASSERT_EQ(Length(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LightmapSettings::lightmapsView()[static_cast<size_t>(i)].lightmapColor.get(), nullptr);
    EXPECT_EQ(LightmapSettings::lightmapsView()[4].lightmapColor.get(), Loaded(Tex(6)));
    a->Clear();  // a second clear takes nothing more out
    EXPECT_EQ(Length(), 5u);
    // With the last block gone the list is cut back to where that block began, not through the
    // empty entries before it.
    b->Dispose();
    EXPECT_EQ(Length(), 3u) << "the empty entries before the last block stay";

    // Removes the three empty entries left over, so the next pair starts from zero again.
    LightmapSettings::set_lightmaps({});
    LevelLightMap* c = Take(Slots(3, 0));
    LevelLightMap* d = Take(Slots(2, 1));
    d->Dispose();
    EXPECT_EQ(Length(), 3u);
    // Were two more entries taken off the end, one entry of c's three would remain.
    d->Clear();
    EXPECT_EQ(Length(), 3u) << "clearing twice must not cut into the block before";
    c->Dispose();
    EXPECT_EQ(Length(), 0u);
}

TEST_F(LevelLightMapTest, MissingTexturesLogTheirPathAndLeaveTheirMapEmpty) {
    testkit::LogCapture log;
    const std::string missing = kDir + "missing.png";
    // The first slot mixes a path that cannot be loaded, an empty one and a good one; the second
    // slot is empty throughout. Both still take an entry, so the indexes of a block match its
    // slots even when textures are missing.
    LevelLightMap* r = Take({{missing, "", Tex(2)}, {"", "", ""}});
    EXPECT_TRUE(log.Contains(engine::LogType::Error, missing));
    ASSERT_EQ(Length(), 2u);
    EXPECT_EQ(LightmapSettings::lightmapsView()[0].lightmapColor.get(), nullptr);
    EXPECT_EQ(LightmapSettings::lightmapsView()[0].lightmapDir.get(), nullptr);
    EXPECT_EQ(LightmapSettings::lightmapsView()[0].shadowMask.get(), Loaded(Tex(2)));
    r->Dispose();
    EXPECT_EQ(Length(), 0u);

    // A record without slots reports offset 0, adds no entries and can be disposed of like the
    // others.
    LevelLightMap* none = Take({});
    EXPECT_EQ(none->LightmapIndexOffset(), 0);
    EXPECT_EQ(Length(), 0u);
    none->Dispose();
}

TEST_F(LevelLightMapTest, PrefabLightmapDataAddsTheOffsetToRealIndexesOnly) {
    engine::GameObject* lit = Place(kDir + "lit.prefab");
    engine::GameObject* unlit = Place(kDir + "unlit.prefab");
    // The baked values reach the renderer when the component starts, so a step is needed before
    // they are read.
    harness.Step();
    auto* litRenderer = lit->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(litRenderer->lightmapIndex(), 1);
    EXPECT_FLOAT_EQ(litRenderer->lightmapScaleOffset().z, 0.25f);
    lit->GetComponent<PrefabLightmapData>()->SetLightmapOffset(4);
    // The baked 1 plus the offset 4.
    EXPECT_EQ(litRenderer->lightmapIndex(), 5);
    unlit->GetComponent<PrefabLightmapData>()->SetLightmapOffset(4);
    // Adding the offset here would give 3 and light the object with another block's map.
    EXPECT_EQ(unlit->GetComponent<engine::MeshRenderer>()->lightmapIndex(), -1);
    // The same offset again leaves the renderer alone.
    litRenderer->set_lightmapIndex(9);
    // The 9 is a marker planted by hand; applying the offset again would put 5 back.
    lit->GetComponent<PrefabLightmapData>()->SetLightmapOffset(4);
    EXPECT_EQ(litRenderer->lightmapIndex(), 9);
}

// 64 records loaded and cleared in random order: after every step each live record's renderer
// samples the lightmaps that record loaded.
TEST_F(LevelLightMapTest, SixtyFourRecordsInRandomOrderAgainstAnOracle) {
    struct Live {
        LevelLightMap* record;
        std::vector<LightmapAssetInfo> slots;
        engine::GameObject* renderer;
    };
    // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 rng(20261229);
    std::vector<Live> live;
    int made = 0;
    while (made < 64 || !live.empty()) {
        // Until 64 are made, about two draws in three load a record. With nothing live a load is
        // forced, so the other branch has at least one record to pick and its modulo is not by
        // zero.
        bool take = made < 64 && (live.empty() || rng() % 3 != 0);
        if (take) {
            // Between two and four slots; fewer than two would leave the prefab's baked index 1
            // outside the block.
            int count = 2 + static_cast<int>(rng() % 3);
            auto slots = Slots(count, made);
            LevelLightMap* r = Take(slots);
            engine::GameObject* go = Place(kDir + "lit.prefab");
            harness.Step();  // the component applies its baked index when it starts
            go->GetComponent<PrefabLightmapData>()->SetLightmapOffset(r->LightmapIndexOffset());
            live.push_back({r, slots, go});
            ++made;
        } else {
            size_t i = rng() % live.size();
            live[i].record->Dispose();
            // Destroyed at once, together with its record, so no renderer is left pointing into an
            // emptied block.
            engine::Object::DestroyImmediate(live[i].renderer);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        const auto& list = LightmapSettings::lightmapsView();
        for (const Live& l : live) {
            const int o = l.record->LightmapIndexOffset();
            // The whole block must lie inside the list, or a clear has cut off a record still in
            // use.
            ASSERT_LE(static_cast<size_t>(o) + l.slots.size(), list.size());
            for (size_t s = 0; s < l.slots.size(); ++s) {
                ASSERT_EQ(list[static_cast<size_t>(o) + s].lightmapColor.get(), Loaded(l.slots[s].farPath)) << "step " << made;
                ASSERT_EQ(list[static_cast<size_t>(o) + s].lightmapDir.get(), Loaded(l.slots[s].nearPath));
            }
            int index = l.renderer->GetComponent<engine::MeshRenderer>()->lightmapIndex();
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), list.size());
            // The baked index 1 plus the offset selects the record's second slot, hence slots[1].
            ASSERT_EQ(list[static_cast<size_t>(index)].lightmapColor.get(), Loaded(l.slots[1].farPath));
        }
    }
    // Empty entries may remain, since just the last block shortens the list, but none may still
    // hold a texture.
    for (const auto& entry : LightmapSettings::lightmapsView()) EXPECT_EQ(entry.lightmapColor.get(), nullptr);
}

}  // namespace
