// Collision queries: the camera rig's wall-clip probe in a level of 5,000 boxes and 1,000 ray
// casts a frame through Physics, each against the same queries made directly on a Bullet world
// holding the same boxes.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "core/root/GameTypes.h"
#include "engine/base/Debug.h"
#include "engine/dialogue/InputDeviceManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "render/ProtectCameraFromWallClip.h"

namespace {

constexpr int kRows = 50, kColumns = 100;  // 5,000 boxes, 1 x 3 x 1, two apart
constexpr int kRays = 1000;

// Fills a row of 100 along x, then moves on along z: box 205 is column 5 of row 2, at (10, 1.5,
// 4). The centre height of 1.5 stands the 3 high boxes on y = 0. The gaps between them are 1 wide.
engine::Vector3 BoxAt(int i) { return {static_cast<float>(i % kColumns) * 2.0f, 1.5f, static_cast<float>(i / kColumns) * 2.0f}; }

// Starts the engine anew, so that no objects of an earlier benchmark remain, and brings the placed
// boxes into the physics world with one sync, outside the timed loops.
void FreshLevel() {
    engine::Engine::Reset();
    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({});
    for (int i = 0; i < kRows * kColumns; ++i) {
        engine::GameObject* go = engine::GameObject::Create("box");
        go->transform()->set_position(BoxAt(i));
        go->AddComponent<engine::BoxCollider>()->set_size({1, 3, 1});
    }
    engine::Physics::SyncTransforms();
}

// The same boxes straight in Bullet.
struct BulletLevel {
    // The order of the members matters: the dispatcher, broadphase and world take the addresses of
    // those above them, and destruction runs in reverse, so the world goes before the parts it
    // uses.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // Keeps no overlapping pairs: this world only answers queries and is never asked for
    // collisions between its own objects.
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    // Bullet takes half extents, so this is the 1 x 3 x 1 box. All objects share the one shape.
    btBoxShape box{btVector3(0.5f, 1.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    BulletLevel() {
        for (int i = 0; i < kRows * kColumns; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            engine::Vector3 p = BoxAt(i);
            o->setCollisionShape(&box);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
    }
    // The world holds bare pointers, and objects, declared last, is destroyed before it. The
    // objects are therefore taken out while they are still alive.
    ~BulletLevel() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

// The fixed seed gives both ray benchmarks the same 1,000 rays. Origins spread over the 200 x 100
// area at height 1, within the height of the boxes, so some start inside one. The vertical part is
// scaled to a fifth before normalizing, which keeps most rays fairly flat.
struct Rays {
    std::vector<engine::Vector3> from, dir;
    Rays() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(0.0f, 200.0f), z(0.0f, 100.0f), a(-1.0f, 1.0f);
        for (int i = 0; i < kRays; ++i) {
            from.push_back({x(rng), 1.0f, z(rng)});
            dir.push_back(engine::Vector3(a(rng), a(rng) * 0.2f, a(rng)).normalized());
        }
    }
};

// The rig's pivot in the middle of the level, between boxes, its camera 4 behind.
zirvel::ProtectCameraFromWallClip* PlaceRig() {
    // The nearest boxes are centred at x = 100 and 102 and at z = 50 and 52, so (101, 51) is the
    // middle of a crossing of two gaps. With the camera 4 behind at z = 47, the line between them
    // runs along the gap from x = 100.5 to 101.5.
    engine::GameObject* rig = engine::GameObject::Create("rig");
    rig->transform()->set_position({101, 0, 51});
    engine::GameObject* pivot = engine::GameObject::Create("pivot", rig->transform());
    pivot->transform()->set_localPosition({0, 1.5f, 0});
    engine::GameObject* cam = engine::GameObject::Create("camera", pivot->transform());
    cam->transform()->set_localPosition({0, 0, -4});
    cam->AddComponent<engine::Camera>();
    // A constant zero for any axis, so no input changes between probes.
    engine::GameObject::Create("dialogue")->AddComponent<engine::dialogue::InputDeviceManager>()->GetInputAxis =
        [](const std::string&) { return 0.0f; };
    auto* guard = rig->AddComponent<zirvel::ProtectCameraFromWallClip>();
    // No engine frames run in this benchmark, so Start is called by hand once the camera is in
    // place, and the timed loop calls LateUpdate directly.
    guard->Start();
    return guard;
}

void BM_WallClipProbe(benchmark::State& state) {
    FreshLevel();
    zirvel::ProtectCameraFromWallClip* guard = PlaceRig();
    for (auto _ : state) {
        guard->LateUpdate();
        benchmark::DoNotOptimize(guard->currentDistance());
    }
    engine::Engine::Reset();
}

// What the probe asks of the world, made directly: the start overlap, then the sphere swept
// back to the camera with every hit kept and sorted.
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    std::vector<std::pair<float, const btCollisionObject*>> hits;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.emplace_back(r.m_hitFraction, r.m_hitCollisionObject);
        // Returning the unchanged fraction, still 1, keeps Bullet from shortening the sweep to the
        // nearest hit, so farther boxes are reported too.
        return m_closestHitFraction;
    }
};
struct Touching : btCollisionWorld::ContactResultCallback {
    int count = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override {
        // Bullet can also report contact points of shapes that are merely close; only a distance
        // of zero or less is touching or overlapping.
        if (cp.getDistance() <= 0.0f) ++count;
        return 0;
    }
};

void BM_WallClipProbeBullet(benchmark::State& state) {
    BulletLevel level;
    // The pivot at (101, 1.5, 51) moved forward by the sphere's radius, 0.1. The sweep of 4.2 then
    // ends at z = 46.9, one radius beyond the camera at 47.
    const btVector3 origin(101.0f, 1.5f, 51.1f);
    btSphereShape sphere(0.1f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), origin));
    AllSweepHits sweep;
    for (auto _ : state) {
        Touching touching;
        level.world.contactTest(&probe, touching);
        // The callback is reused, so the hits of the last pass have to be dropped; otherwise the
        // list would grow with each iteration.
        sweep.hits.clear();
        sweep.m_closestHitFraction = 1.0f;
        level.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), origin),
                                    btTransform(btQuaternion::getIdentity(), origin - btVector3(0, 0, 4.2f)), sweep);
        // Pairs compare by fraction first, which puts the hits in order along the sweep; the
        // object's address only breaks ties.
        std::sort(sweep.hits.begin(), sweep.hits.end());
        benchmark::DoNotOptimize(touching.count);
        benchmark::DoNotOptimize(sweep.hits.data());
    }
}

void BM_Raycasts(benchmark::State& state) {
    FreshLevel();
    Rays rays;
    engine::RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        // The hit count gives the loop a result that DoNotOptimize can hold on to.
        for (int i = 0; i < kRays; ++i) hits += engine::Physics::Raycast(rays.from[i], rays.dir[i], hit, 50.0f) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    engine::Engine::Reset();
}

void BM_RaycastsBullet(benchmark::State& state) {
    BulletLevel level;
    Rays rays;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            btVector3 from(rays.from[i].x, rays.from[i].y, rays.from[i].z);
            // The directions have length 1, so this end point gives the same reach of 50 as the
            // distance passed to Physics::Raycast.
            engine::Vector3 end = rays.from[i] + rays.dir[i] * 50.0f;
            // Made anew for each ray, because it stores the closest hit so far; a kept one would
            // cut the next ray short.
            btCollisionWorld::ClosestRayResultCallback cb(from, btVector3(end.x, end.y, end.z));
            level.world.rayTest(from, cb.m_rayToWorld, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_WallClipProbe);
BENCHMARK(BM_WallClipProbeBullet);
BENCHMARK(BM_Raycasts);
BENCHMARK(BM_RaycastsBullet);

}  // namespace

int main(int argc, char** argv) {
    zirvel::RegisterGameTypes();
    // These benchmarks use the default timing, so their registered names are the bare function
    // names, without suffixes.
    return bench::RunWithRatios(argc, argv,
                                {
                                    {"wall-clip probe", "BM_WallClipProbe", "BM_WallClipProbeBullet", 1.3},
                                    {"1,000 ray casts", "BM_Raycasts", "BM_RaycastsBullet", 1.3},
                                });
}
