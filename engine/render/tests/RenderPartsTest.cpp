/*
 * Covers three smaller rendering parts: quality levels, shadow projectors and static batching. The
 * quality test reads settings back directly, while the other two step the harness and look at what
 * the last frame recorded.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderLog.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowProjector.h"
#include "engine/render/StaticBatching.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

TEST(QualitySettingsTest, LevelsClampAndBringTheirShadowDistance) {
    testkit::GameHarness h;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::SetQualityLevel(0);
    // Choosing a level also sets its shadow distance, which can be overridden afterwards, as with
    // 33 below.
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 20.0f);
    // Level 9 is above the highest and becomes 2. The mipmap limit is likewise held at 0 from
    // below.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    QualitySettings::set_shadowDistance(33.0f);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 33.0f);
    QualitySettings::set_globalTextureMipmapLimit(-1);
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
}

TEST(ShadowProjectorTest, CamerasDrawTheProjectorsWithinTheCutOff) {
    testkit::GameHarness h;
    GameObject::Create("cam")->AddComponent<Camera>();
    auto place = [](const char* name, float z) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(Vector3(0, 0, z));
        return go->AddComponent<ShadowProjector>();
    };
    place("near", 10);
    place("far", 30);
    ShadowProjector* off = place("off", 1);
    // At distance 1 it would pass each of the cut-offs, so only its being disabled keeps it out of
    // the counts.
    off->set_enabled(false);
    struct Case {
        float cutOff;
        bool on;
        int drawn;
    };
    // The projectors stand at 10 and 30. A cut-off of 50 takes both, 20 takes the nearer, and 0
    // means no limit, so both again. With shadows off the distance no longer matters.
    for (const Case& c : {Case{50, true, 2}, Case{20, true, 1}, Case{0, true, 2}, Case{50, false, 0}}) {
        SCOPED_TRACE(c.cutOff);
        ShadowProjectorSettings::set_globalCutOffDistance(c.cutOff);
        ShadowProjectorSettings::set_shadowsOn(c.on);
        h.Step();
        EXPECT_EQ(RenderLog::last().cameras.at(0).projectors, c.drawn);
    }
}

TEST(StaticBatchingTest, CombinesTheMeshesOfASubtreeOnce) {
    testkit::GameHarness h;
    GameObject* root = GameObject::Create("town");
    auto mesh = [&](const char* name, int vertices, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<MeshFilter>()->sharedMesh.vertexCount = vertices;
        return go->AddComponent<MeshRenderer>();
    };
    mesh("wall", 24, root->transform());
    mesh("roof", 36, root->transform());
    // A mesh without vertices is left out, as are the inactive object, the skinned renderer and
    // the object outside the root.
    mesh("empty", 0, root->transform());
    GameObject* hidden = mesh("hidden", 8, root->transform())->gameObject();
    hidden->SetActive(false);
    GameObject::Create("actor", root->transform())->AddComponent<SkinnedMeshRenderer>();
    mesh("outside", 10, nullptr);

    EXPECT_EQ(StaticBatchingUtility::Combine(root), 2);
    // The renderers were marked by the first call, so nothing is left to join, and the log below
    // holds one batch with 24 + 36 = 60 vertices.
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 0);
    h.Step();
    const auto& batches = RenderLog::last().staticBatches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].root, "town");
    EXPECT_EQ(batches[0].renderers, (std::vector<std::string>{"wall", "roof"}));
    EXPECT_EQ(batches[0].vertexCount, 60);
    EXPECT_TRUE(root->transform()->Find("wall")->gameObject()->GetComponent<MeshRenderer>()->isPartOfStaticBatch());
}

}  // namespace
