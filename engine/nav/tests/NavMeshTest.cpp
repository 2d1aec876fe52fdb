/*
 * Runs the navigation code end to end: a small floor with a wall is packed into bundles, loaded
 * back, and then queried, walked by an agent, spoilt, or brought in by a scene. Floor() is the
 * geometry that the expected numbers derive from, and Packed builds and opens the bundles for the
 * first two tests. Tests that load bundles create the GameHarness and register the navigation
 * types before anything else. Agents and scenes advance only through harness.Step(), so a check
 * made without a step in between demands an immediate effect.
 */
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/assets/Instantiate.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

namespace {

using namespace engine;

// A 20 x 20 floor around the origin with a wall across its middle (x from -10 to 6 at z = 0):
// a walk from the south to the north goes round the wall's east end.
nlohmann::json Floor() {
    // The floor box is centred at y = -0.5 and 1 high, so its top is at y = 0, the height the
    // tests expect. The wall spans x -10 to 6, z -0.5 to 0.5 and y -0.5 to 2.5. With the radius of
    // 0.4, walkable ground ends near 9.6 at the floor's edge and near x = 6.4 at the wall's end.
    return {{"agentRadius", 0.4},
            {"geometry",
             {{{"box", {{"center", {0, -0.5, 0}}, {"size", {20, 1, 20}}}}},
              {{"box", {{"center", {-2, 1, 0}}, {"size", {16, 3, 1}}}}}}}};
}

// Each path serves both as the source's place in the content tree and as the name the asset is
// loaded by.
const char* kMesh = "Assets/GameRes/nav/floor.navmesh";
const char* kWalker = "Assets/GameRes/nav/walker.prefab";

// The walker starts south of the wall, on the floor. An acceleration of 100 brings it to its speed
// of 4 in about 0.04 s, so nearly the whole walk is at full speed, and it should halt 1.5 short of
// its goal.
nlohmann::json Walker() {
    return {{"name", "walker"},
            {"transform", {{"position", {-5, 0, -5}}}},
            {"components",
             {{{"type", "NavMeshAgent"},
               {"fields", {{"speed", 4}, {"acceleration", 100}, {"stoppingDistance", 1.5}, {"angularSpeed", 720}}}}}}};
}

// Packs the mesh and the walker and opens a bundle for each. If packing fails, Build returns false
// with both pointers still null, and content.error() holds the reason that the tests print.
struct Packed {
    testkit::ContentBuilder content;
    AssetBundle* meshBundle = nullptr;
    AssetBundle* walkerBundle = nullptr;
    bool Build() {
        content.Runtime("");
        content.Json(kMesh, Floor()).Json(kWalker, Walker());
        if (!content.Build()) return false;
        meshBundle = AssetBundle::LoadFromFile(content.BundlePath(kMesh));
        walkerBundle = AssetBundle::LoadFromFile(content.BundlePath(kWalker));
        return meshBundle && walkerBundle;
    }
};

TEST(NavMeshTest, PackedMeshAnswersSamplesAndPathsRoundTheWall) {
    testkit::GameHarness harness;
    RegisterNavTypes();
    Packed packed;
    ASSERT_TRUE(packed.Build()) << packed.content.error();
    auto* data = packed.meshBundle->LoadAsset<NavMeshData>(kMesh);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->polygonCount(), 0);
    // The radius written in the JSON source has to survive packing and loading.
    EXPECT_FLOAT_EQ(data->agentRadius(), 0.4f);

    NavMeshHit hit;
    // The point lies on open floor, well away from the wall, so the only reason for failure is
    // that no mesh has been added yet.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 0, -5), hit, 1, NavMesh::AllAreas)) << "no mesh in use yet";
    NavMeshDataInstance instance = NavMesh::AddNavMeshData(data);
    ASSERT_TRUE(instance.valid());

    struct Case {
        Vector3 from;
        float reach;
        bool found;
        Vector3 at;
    };
    // In the third row the nearest ground is at x = 10 - 0.4 = 9.6, which is 2.4 away and within
    // the reach of 3. In the fourth the nearest corner is about 43 away against a reach of 5. The
    // last row shows that a reach of 0 finds nothing even for a point on the surface.
    const Case cases[] = {
        {{3, 2, -5}, 3, true, {3, 0, -5}},        // above the floor: dropped onto it
        {{3, 0.5f, -5}, 0.1f, false, {}},         // not within the reach
        {{12, 0, -5}, 3, true, {9.6f, 0, -5}},    // beside the floor: its edge, less the radius
        {{40, 0, 40}, 5, false, {}},              // far away
        {{3, 0, -5}, 0, false, {}},               // no reach at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        EXPECT_EQ(NavMesh::SamplePosition(c.from, hit, c.reach, NavMesh::AllAreas), c.found);
        // The hit is compared only after a success; the tests expect nothing of its contents after
        // a miss.
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.at.x, 0.15f);
        EXPECT_NEAR(hit.position.y, c.at.y, 0.15f);
        EXPECT_NEAR(hit.position.z, c.at.z, 0.15f);
        // The distance is measured from the queried point to the returned one, so it is held to a
        // much tighter tolerance than the position, which may differ a little from the source
        // boxes.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.from, hit.position), 1e-4f);
    }
    // This point is on the floor and within reach, so only the empty area mask can turn it down.
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(3, 0, -5), hit, 3, 0)) << "no area selected";

    NavMeshPath path;
    // Start and goal are 10 apart in a straight line, but the wall stands between them at x = -5.
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(-5, 0, -5), Vector3(-5, 0, 5), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A straight path would have two corners, its start and its end; a third proves at least one
    // turn.
    ASSERT_GE(path.corners.size(), 3u) << "the path turns round the wall";
    bool passesEnd = false;
    // Grown by the radius, the wall's end has its corners near x = 6.4 and z = ±0.9, so a turn
    // round it falls inside these bounds.
    for (const Vector3& c : path.corners) passesEnd = passesEnd || (c.x > 6.0f && std::abs(c.z) < 1.5f);
    EXPECT_TRUE(passesEnd);
    EXPECT_NEAR(path.corners.front().x, -5, 0.15f);
    EXPECT_NEAR(path.corners.back().z, 5, 0.15f);

    // Removal both invalidates the handle and takes the mesh out of use: the path that was
    // complete above can no longer be calculated.
    instance.Remove();
    EXPECT_FALSE(instance.valid());
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(-5, 0, -5), Vector3(-5, 0, 5), NavMesh::AllAreas, path));
}

TEST(NavMeshTest, PackedAgentWalksThePathAndStopsAtItsDistance) {
    testkit::GameHarness harness;
    RegisterNavTypes();
    Packed packed;
    ASSERT_TRUE(packed.Build()) << packed.content.error();
    // The returned handle is dropped, yet the mesh must stay in use for the rest of the test. It
    // is added before the walker is instantiated because isOnNavMesh() is expected to be true
    // without a frame in between.
    NavMesh::AddNavMeshData(packed.meshBundle->LoadAsset<NavMeshData>(kMesh));
    GameObject* walker = Instantiate(packed.walkerBundle->LoadAsset<GameObject>(kWalker));
    ASSERT_NE(walker, nullptr);
    auto* agent = walker->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, 4.0f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());

    // A destination far off the mesh is refused, logged under the clone's name, and leaves the
    // agent without a path.
    EXPECT_FALSE(agent->SetDestination(Vector3(40, 0, 40)));
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "NavMeshAgent walker(Clone): the destination is not on a navigation mesh"));
    EXPECT_FALSE(agent->hasPath());

    const Vector3 goal(-5, 0, 5);
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    // No frame has run since SetDestination, so the path must have been calculated within that
    // call.
    EXPECT_FALSE(agent->pathPending());
    // The way round is about 12.1 to the wall's end, 1.8 past it and 12.1 back, roughly 26 in all;
    // a path through the wall would be only 10.
    EXPECT_GT(agent->remainingDistance(), 20.0f) << "round the wall, not through it";
    float last = agent->remainingDistance();
    float maxStep = 0.0f;
    // The frame limit ends the loop if the agent gets stuck, and the distance check after it then
    // fails. The small slack keeps rounding at the stopping distance from using up all the frames.
    for (int frame = 0; frame < 600 && agent->remainingDistance() > agent->stoppingDistance + 1e-3f; ++frame) {
        const Vector3 before = walker->transform()->position();
        harness.Step();
        const Vector3 at = walker->transform()->position();
        maxStep = std::max(maxStep, Vector3::Distance(before, at));
        // Never inside the wall (with the agent's radius round it).
        EXPECT_FALSE(at.x < 6.1f && std::abs(at.z) < 0.6f) << at.x << "," << at.z;
        // The distance left may shrink or stay the same but not grow, apart from rounding; growth
        // would mean that the agent turned back or took a longer path.
        EXPECT_LE(agent->remainingDistance(), last + 1e-3f);
        last = agent->remainingDistance();
    }
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.02f);
    // The destination is the goal as placed on the mesh and may differ slightly from it, so the
    // distances below are measured from this point and not from the goal.
    const Vector3 end = agent->destination();
    EXPECT_NEAR(end.x, goal.x, 0.15f);
    EXPECT_NEAR(end.z, goal.z, 0.15f);
    // The distance left along the path equals the straight distance here, because the last corner
    // is some 12 units before the end and the agent stops only 1.5 before it.
    EXPECT_NEAR(Vector3::Distance(walker->transform()->position(), end), 1.5f, 0.02f) << "the last stretch is straight";
    EXPECT_LE(maxStep, 4.0f * harness.frameTime() + 1e-3f) << "never faster than its speed";
    const Vector3 stopped = walker->transform()->position();
    // Exact equality is intended: ten further frames must not move the agent at all, not even by a
    // rounding step.
    harness.Step(10);
    EXPECT_TRUE(walker->transform()->position() == stopped) << "it stays where it stopped";
    EXPECT_TRUE(agent->velocity() == Vector3());
    // It faces where it went.
    EXPECT_GT(Vector3::Dot(walker->transform()->forward(), (end - stopped).normalized()), 0.95f);

    // Stopped, it holds; resumed, it walks on; Warp puts it anywhere on the mesh.
    agent->stoppingDistance = 0.0f;
    // With the stopping distance now 0 there are still 1.5 units to walk, so isStopped alone holds
    // the agent during these frames.
    agent->isStopped = true;
    harness.Step(5);
    EXPECT_TRUE(walker->transform()->position() == stopped);
    agent->isStopped = false;
    // The path has survived the halt, since no new destination is set. At speed 4 the last 1.5
    // units take about 0.4 s, which these 30 frames have to cover.
    harness.Step(30);
    EXPECT_NEAR(Vector3::Distance(walker->transform()->position(), end), 0.0f, 1e-3f);
    EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f);
    // Warp also drops the current path; otherwise the agent would walk back towards the old
    // destination.
    EXPECT_TRUE(agent->Warp(Vector3(8, 0, -8)));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(walker->transform()->position().x, 8.0f, 1e-3f);
    // Move slides along the surface and never off it.
    agent->Move(Vector3(5, 0, 0));
    // From x = 8 the move asks for 13, but the walkable surface ends near 9.6, so the agent must
    // end up at the edge rather than stay put or leave the mesh.
    EXPECT_LE(walker->transform()->position().x, 9.65f);
    EXPECT_GT(walker->transform()->position().x, 9.3f);
}

// The stored form of the packed mesh, to spoil.
std::vector<uint8_t> Baked() {
    NavMeshBuildSource source;
    std::string error;
    // EXPECT is used because ASSERT can't be used in a function that returns a value. After a
    // failure the bytes may be empty, which the size check in the calling test catches.
    EXPECT_TRUE(source.FromJson(Floor(), error)) << error;
    std::vector<uint8_t> out;
    EXPECT_TRUE(BakeNavMesh(source, out, error)) << error;
    return out;
}

TEST(NavMeshTest, SpoiltMeshesAreRefusedBeforeDetourSeesThem) {
    testkit::GameHarness harness;
    RegisterNavTypes();
    const std::vector<uint8_t> good = Baked();
    // Guards the copy below, which reads a whole Detour header from byte 12 onwards.
    ASSERT_GT(good.size(), 12 + sizeof(dtMeshHeader));
    dtMeshHeader h;
    std::memcpy(&h, good.data() + 12, sizeof h);
    // Offset of the first polygon: the 12 leading bytes, the Detour header, then the vertices at
    // three floats (12 bytes) each, with header and vertices both rounded up to a multiple of 4.
    // Ten vertices, for example, take 120 bytes. The "missing vertex" case depends on this sum to
    // hit the right field.
    const size_t polys = 12 + ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) + ((12 * h.vertCount + 3) & ~size_t(3));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* error;
    };
    // Each row damages one thing and names a fragment of the message it must cause. Byte 0 belongs
    // to the mark that identifies the format and byte 4 to the format's own version, which is
    // separate from the Detour version inside the header.
    const Case cases[] = {
        {"truncated", [](auto& b) { b.resize(b.size() - 9); }, "truncated"},
        {"too short", [](auto& b) { b.resize(7); }, "not a navigation mesh"},
        {"other version", [](auto& b) { b[4] = 9; }, "a navigation mesh of version 9 (this build reads 1)"},
        {"not ours", [](auto& b) { b[0] = 'X'; }, "not a navigation mesh"},
        {"other Detour version",
         [](auto& b) {
             int v = 99;
             std::memcpy(b.data() + 12 + offsetof(dtMeshHeader, version), &v, 4);
         },
         "Detour version 99"},
        {"counts past the end",
         [](auto& b) {
             // The count alone is raised and no data is added, so the sizes worked out from the
             // header exceed the bytes present.
             int v = 1000000;
             std::memcpy(b.data() + 12 + offsetof(dtMeshHeader, detailVertCount), &v, 4);
         },
         "run past its end"},
        {"missing vertex",
         [&](auto& b) {
             // Vertex indices are 16 bits wide, hence the two bytes. This small mesh has far fewer
             // than 60000 vertices, so the first polygon then refers to one that doesn't exist.
             unsigned short v = 60000;
             std::memcpy(b.data() + polys + offsetof(dtPoly, verts), &v, 2);
         },
         "names a missing vertex"},
        {"negative count",
         [](auto& b) {
             // A negative count has to be reported as out of range, not as data that runs past the
             // end.
             int v = -1;
             std::memcpy(b.data() + 12 + offsetof(dtMeshHeader, vertCount), &v, 4);
         },
         "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh copy, so that one case's damage doesn't carry over into
        // the next.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        NavMeshData data;
        std::string error;
        EXPECT_FALSE(data.Read(bytes.data(), bytes.size(), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused read must leave the object empty, without polygons from a half-finished
        // attempt.
        EXPECT_EQ(data.polygonCount(), 0);
    }

    // Through a bundle: the asset does not load and says why.
    std::vector<uint8_t> truncated = good;
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> file;
    std::string error;
    // The writer stores the damaged bytes directly as a mesh asset; going through the content
    // builder would bake a good mesh from JSON.
    ASSERT_TRUE(BundleFileWriter::Write({{"Assets/GameRes/nav/bad.navmesh", BundleAssetKind::NavMesh, {}, truncated}}, file, error));
    testkit::ContentBuilder dir;
    // The stream below doesn't create directories, so the tree has to be on disk before a file is
    // written into its root.
    ASSERT_TRUE(dir.WriteTree());
    const std::string path = dir.root() + "/bad.ab";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    // The bundle itself is well formed and opens; the damage shows only when the mesh is loaded
    // from it.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<NavMeshData>("Assets/GameRes/nav/bad.navmesh"), nullptr);
    EXPECT_TRUE(harness.log().Contains("truncated"));
}

TEST(NavMeshTest, ThePackToolRefusesBadSources) {
    struct Case {
        const char* what;
        nlohmann::json source;
        const char* error;
    };
    // The second row names vertex 3 where only 0 to 2 exist. The triangle in the last row stands
    // upright in the x-y plane, so it is valid geometry but offers no ground to walk on.
    const Case cases[] = {
        {"no geometry", {{"agentRadius", 0.5}}, "\"geometry\" is not a list of meshes and boxes"},
        {"index out of range",
         {{"geometry", {{{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {"triangles", {0, 1, 3}}}}}},
         "geometry 0: a triangle index is not one of its vertices"},
        {"bad radius", {{"agentRadius", -1}, {"geometry", {{{"box", {{"center", {0, 0, 0}}, {"size", {1, 1, 1}}}}}}}},
         "\"agentRadius\" is not a positive number"},
        {"nothing walkable",
         {{"geometry", {{{"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {"triangles", {0, 1, 2}}}}}},
         "nothing in the geometry is walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::ContentBuilder content;
        content.Runtime("").Json(kMesh, c.source);
        EXPECT_FALSE(content.Build());
        EXPECT_NE(content.error().find(c.error), std::string::npos) << content.error();
    }
}

TEST(NavMeshTest, AScenesSettingsBringItsMeshWhileTheSceneIsLoaded) {
    testkit::GameHarness harness;
    RegisterNavTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const char* kNote = "Assets/GameRes/nav/note.txt";
    // A second mesh whose bundle stays closed.
    const char* kOther = "Assets/GameRes/nav/other.navmesh";
    content.Json(kMesh, Floor()).Json(kOther, Floor()).Text(kNote, "not a mesh");
    struct Case {
        const char* scene;
        nlohmann::json value;
        bool walkable;
        const char* warning;
    };
    // The setting may be an object with "$asset" or the bare path. The failing rows cover an asset
    // of another type, a mesh whose bundle isn't open and a value that is no reference. Even then
    // the scene has to load, with only a warning.
    const Case cases[] = {
        {"Yard", {{"$asset", kMesh}}, true, nullptr},
        {"Lane", kMesh, true, nullptr},
        {"Attic", {{"$asset", kNote}}, false, "is not a navigation mesh"},
        {"Cellar", {{"$asset", kOther}}, false, "is not loaded"},
        {"Porch", 12, false, "an asset reference must be"},
    };
    for (const Case& c : cases) {
        content.Json(std::string("Assets/Game/Scenes/") + c.scene + ".scene",
                     {{"roots", {{{"name", std::string(c.scene) + "Root"}}}}, {"settings", {{"navMesh", c.value}}}});
    }
    ASSERT_TRUE(content.Build()) << content.error();
    // Only the mesh and the note are opened here; leaving the other mesh's bundle closed is what
    // the "Cellar" row relies on.
    ASSERT_NE(AssetBundle::LoadFromFile(content.BundlePath(kMesh)), nullptr);
    ASSERT_NE(AssetBundle::LoadFromFile(content.BundlePath(kNote)), nullptr);
    for (const Case& c : cases) {
        const std::string path = std::string("Assets/Game/Scenes/") + c.scene + ".scene";
        ASSERT_NE(AssetBundle::LoadFromFile(content.BundlePath(path)), nullptr) << c.scene;
        auto op = SceneManager::LoadSceneAsync(c.scene, LoadSceneMode::Additive);
        ASSERT_NE(op, nullptr) << c.scene << harness.log().Dump();
        harness.Step();
        ASSERT_TRUE(op->isDone());
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(Vector3(3, 0, -5), hit, 1, NavMesh::AllAreas), c.walkable) << c.scene;
        // Nothing here clears the log between scenes, so each failing row expects a different
        // text; a shared one could be matched by an earlier scene's warning.
        if (c.warning) {
            EXPECT_TRUE(harness.log().Contains(LogType::Warning, c.warning)) << c.scene << harness.log().Dump();
        }
        // The mesh goes with its scene.
        auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName(c.scene));
        ASSERT_NE(unload, nullptr);
        harness.Step();
        // This also guarantees that the next scene starts with no mesh, so a failing row can't
        // pass or fail because of a leftover.
        EXPECT_FALSE(NavMesh::SamplePosition(Vector3(3, 0, -5), hit, 1, NavMesh::AllAreas)) << c.scene;
    }
}

}  // namespace
