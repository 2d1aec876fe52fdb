/*
 * Checks the physics queries, trigger messages and pointer presses by placing simple shapes at
 * known spots, so that expected distances can be worked out by hand. A harness runs the engine:
 * raycasts are made straight after a change, while triggers and presses need harness.Step to run
 * the engine's phases. Recorder components log the messages an object receives, and the logs are
 * then compared with what should have arrived. The last case loads its colliders from packed
 * content instead of building them in code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"
#include "engine/scene/Screen.h"
#include "engine/scene/Transform.h"
#include "testkit/ContentBuilder.h"
#include "testkit/GameHarness.h"

using namespace engine;

namespace {

// Writes down the physics messages its object receives.
class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;
    void OnTriggerEnter(Ref<Object> o) { calls.push_back("enter " + Name(o)); }
    void OnTriggerStay(Ref<Object> o) { calls.push_back("stay " + Name(o)); }
    void OnTriggerExit(Ref<Object> o) { calls.push_back("exit " + Name(o)); }
    void OnMouseDown() { calls.push_back("down"); }
    void Awake() override {
        MessageRegistry::Register<Recorder, Ref<Object>>("OnTriggerEnter", &Recorder::OnTriggerEnter);
        MessageRegistry::Register<Recorder, Ref<Object>>("OnTriggerStay", &Recorder::OnTriggerStay);
        MessageRegistry::Register<Recorder, Ref<Object>>("OnTriggerExit", &Recorder::OnTriggerExit);
        MessageRegistry::Register<Recorder>("OnMouseDown", &Recorder::OnMouseDown);
    }
    static std::string Name(const Ref<Object>& o) {
        auto* c = dynamic_cast<Collider*>(o.get());
        return c ? c->gameObject()->name() : "?";
    }
};

template <class T>
T* Place(const std::string& name, Vector3 position, int layer = 0) {
    // Position and layer are set before the component is added, so the collider joins the world
    // with both in place.
    GameObject* go = GameObject::Create(name);
    go->transform()->set_position(position);
    go->set_layer(layer);
    return go->AddComponent<T>();
}

// Two triangles making the quad x, y in -1..1 at z = 0, facing -z.
MeshCollider* Quad(Vector3 at) {
    auto* m = Place<MeshCollider>("quad", at);
    m->SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 1, 2, 0, 2, 3});
    return m;
}

class PhysicsTest : public ::testing::Test {
protected:
    testkit::GameHarness harness;
};

TEST_F(PhysicsTest, RaysHitEachShapeAtItsSurface) {
    struct Case {
        const char* what;
        Collider* collider;
        float distance;
    };
    auto* box = Place<BoxCollider>("box", {0, 0, 10});
    box->set_size({2, 2, 2});
    auto* sphere = Place<SphereCollider>("sphere", {10, 0, 10});
    auto* capsule = Place<CapsuleCollider>("capsule", {20, 0, 10});
    capsule->set_direction(2);  // along z: the ray meets a cap
    auto* quad = Quad({30, 0, 10});
    auto* offset = Place<BoxCollider>("offset", {40, 0, 10});
    offset->set_center({0, 0, 2});  // the box sits 2 further along
    // The first four targets are centred at z 10 and the rays start at z 0. The box has half depth
    // 1, so 10 - 1 = 9; the sphere has radius 0.5, so 9.5; the capsule's cap lies 1 before its
    // centre, so 9; the flat quad is met at 10. The offset box has half depth 0.5 around z 12, so
    // 11.5.
    Case cases[] = {{"box", box, 9.0f}, {"sphere", sphere, 9.5f}, {"capsule", capsule, 9.0f},
                    {"mesh", quad, 10.0f}, {"centre", offset, 11.5f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 0, 0), Vector3::forward, hit)) << c.what;
        EXPECT_EQ(hit.collider.get(), c.collider) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3) << c.what;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3) << c.what;
        EXPECT_EQ(hit.transform(), c.collider->transform()) << c.what;
        x += 10.0f;
    }
}

TEST_F(PhysicsTest, RaysSkipWhatTheirMaskTriggersRangeOrStartExclude) {
    // The wall's face is at z 4.5 and the trigger's at 2.5, so the trigger wins whenever it
    // counts.
    auto* wall = Place<BoxCollider>("wall", {0, 0, 5}, 8);
    auto* trigger = Place<BoxCollider>("trigger", {0, 0, 3});
    trigger->set_isTrigger(true);
    RaycastHit hit;
    // Triggers count unless the query or the global switch says otherwise.
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_EQ(hit.collider.get(), trigger);
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), wall);
    // The switch rules only queries that leave the choice open; an explicit Collide below still
    // finds the trigger. It stays off afterwards, so the later rays pass through the trigger to
    // the wall.
    Physics::set_queriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_EQ(hit.collider.get(), wall);
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), trigger);
    // Layer 8 left out of the mask, a range that ends short, an origin inside the wall.
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward, 100, ~(1 << 8)));
    // The face at 4.5 lies just beyond 4.4 and just within 4.6.
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward, 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, 4.6f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 5), Vector3::forward, 100));
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::zero, 100));
    // The back of a triangle is not hit.
    Quad({0, 10, 5});
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3::forward));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 9), Vector3::back));
}

TEST_F(PhysicsTest, RaycastAllGivesEachColliderOnce) {
    Place<BoxCollider>("a", {0, 0, 3});
    Place<BoxCollider>("b", {0, 0, 6});
    // A mesh crossed twice (a folded strip) still counts once, at its nearest crossing.
    auto* fold = Place<MeshCollider>("fold", {0, 0, 9});
    // Two parallel quads at z 9 and z 10. The ray runs through their centres, where the two
    // triangles of each share an edge, so up to four triangles could answer for this one collider.
    fold->SetMesh({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}},
                  {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(Vector3(), Vector3::forward));
    ASSERT_EQ(hits.size(), 3u);
    // Hits are looked up by name, since no order is assumed for them. The unit boxes have their
    // faces half a unit before their centres: 3 - 0.5 and 6 - 0.5.
    for (const RaycastHit& h : hits) {
        const std::string& n = h.collider->gameObject()->name();
        float expected = n == "a" ? 2.5f : n == "b" ? 5.5f : 9.0f;
        EXPECT_NEAR(h.distance, expected, 1e-3) << n;
    }
}

// No harness.Step runs between a change and the next ray, so the query itself has to pick up
// moves, scales, sizes and activity.
TEST_F(PhysicsTest, CollidersFollowTheirTransformsScaleAndActivity) {
    GameObject* parent = GameObject::Create("parent");
    auto* box = Place<BoxCollider>("box", {0, 0, 10});
    box->transform()->SetParent(parent->transform(), true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    parent->transform()->set_position({0, 0, 5});  // moves the child too
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3);
    parent->transform()->set_localScale({1, 1, 4});  // child at z 40 + 5, depth 4
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 43.0f, 1e-3);
    EXPECT_NEAR(box->bounds().size().z, 4.0f, 1e-3);
    // Size 2 times scale 4 gives a depth of 8, so the near face is at 45 - 4 = 41.
    box->set_size({1, 1, 2});
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 41.0f, 1e-3);
    // The child goes with its inactive parent. The parent is active again before the collider is
    // disabled by itself, so each switch is seen alone.
    parent->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward));
    parent->SetActive(true);
    box->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward));
    box->set_enabled(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(), Vector3::forward));
    Object::DestroyImmediate(parent);
    EXPECT_FALSE(Physics::Raycast(Vector3(), Vector3::forward));
}

TEST_F(PhysicsTest, SphereCastsFindTheFirstTouchAndWhatOverlapsAtTheStart) {
    auto* wall = Place<BoxCollider>("wall", {0, 0, 5});
    auto* around = Place<SphereCollider>("around", {0, 0, 0});
    // Starts inside the cast sphere. Such a hit has no approach to measure, so it reports distance
    // 0, a zero point and a normal against the cast direction.
    around->set_radius(0.2f);
    // Spans x 2.5 to 3.5, out of reach of a sphere of radius 0.5 moving along x 0, so two hits
    // remain.
    auto* beside = Place<BoxCollider>("beside", {3, 0, 5});
    std::vector<RaycastHit> hits = Physics::SphereCastAll(Ray(Vector3(), Vector3::forward), 0.5f, 20);
    ASSERT_EQ(hits.size(), 2u);
    for (const RaycastHit& h : hits) {
        if (h.collider.get() == around) {
            EXPECT_EQ(h.distance, 0.0f);
            EXPECT_EQ(h.point, Vector3());
            EXPECT_EQ(h.normal, Vector3::back);
        } else {
            EXPECT_EQ(h.collider.get(), wall);
            // The distance is how far the sphere's centre travels: the wall's face at 4.5 less the
            // radius 0.5. The contact point lies on the face itself.
            EXPECT_NEAR(h.distance, 4.0f, 1e-3);
            EXPECT_NEAR(h.point.z, 4.5f, 1e-3);
            EXPECT_NEAR(h.normal.z, -1.0f, 1e-3);
        }
    }
    RaycastHit hit;
    // Passing 2.5 beside the box's edge at x 2.5 with radius 0.5 just misses it.
    EXPECT_FALSE(Physics::SphereCast(Vector3(1.9f, 0, -5), 0.5f, Vector3::up, hit, 20));
    // From z 1 the small sphere is no longer touched, as 0.2 + 0.5 is less than 1, and the wall is
    // 4.5 - 0.5 - 1 = 3 away. A cast of 2.9 therefore ends short of it.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 1), 0.5f, Vector3::forward, hit, 20));
    EXPECT_EQ(hit.collider.get(), wall);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3);
    EXPECT_TRUE(Physics::SphereCastAll(Ray(Vector3(0, 0, 1), Vector3::forward), 0.5f, 2.9f).empty());
    (void)beside;
}

TEST_F(PhysicsTest, OverlapSphereTakesTouchingAndEnclosedColliders) {
    auto* big = Place<BoxCollider>("big", {0, 0, 0});
    big->set_size({10, 10, 10});  // the probe lies inside it
    // With radius 0.5 its nearest point is 0.9 from the probe's centre, inside the radius of 1;
    // the one at 1.6 comes no nearer than 1.1.
    auto* near = Place<SphereCollider>("near", {1.4f, 0, 0});
    Place<SphereCollider>("far", {1.6f, 0, 0});
    auto* hidden = Place<SphereCollider>("hidden", {0, 0.5f, 0}, 9);
    std::vector<Collider*> found = Physics::OverlapSphere(Vector3(), 1.0f);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_NE(std::find(found.begin(), found.end(), big), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), near), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), hidden), found.end());
    found = Physics::OverlapSphere(Vector3(), 1.0f, ~(1 << 9));
    EXPECT_EQ(std::find(found.begin(), found.end(), hidden), found.end());
    big->set_isTrigger(true);
    found = Physics::OverlapSphere(Vector3(), 1.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(PhysicsTest, TriggersReportEnterStayAndExitAtTheFixedStep) {
    auto* zone = Place<BoxCollider>("zone", {0, 0, 0});
    zone->set_isTrigger(true);
    auto* zoneLog = zone->gameObject()->AddComponent<Recorder>();
    auto* ball = Place<SphereCollider>("ball", {-3, 0, 0});
    auto* body = ball->gameObject()->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = Vector3(30, 0, 0);  // 0.6 a fixed step of 0.02 s
    auto* ballLog = ball->gameObject()->AddComponent<Recorder>();
    // A still collider without a body beside the zone never counts.
    Place<BoxCollider>("post", {0, 0.9f, 0});
    harness.Step(12);  // 400 ms: enters at about -1, leaves past 1
    std::vector<std::string> zoneCalls = zoneLog->calls;
    ASSERT_GE(zoneCalls.size(), 3u);
    EXPECT_EQ(zoneCalls.front(), "enter ball");
    EXPECT_EQ(zoneCalls.back(), "exit ball");
    for (size_t i = 1; i + 1 < zoneCalls.size(); ++i) EXPECT_EQ(zoneCalls[i], "stay ball");
    // Both sides of a pair hear of each event. The ball's collider and body share one object, so
    // it is told once and the two logs have equal length.
    ASSERT_EQ(ballLog->calls.size(), zoneCalls.size());
    EXPECT_EQ(ballLog->calls.front(), "enter zone");
    // Gravity pulls a body that has it.
    body->useGravity = true;
    body->velocity = Vector3();
    float y = ball->transform()->position().y;
    harness.Step(3);
    EXPECT_LT(ball->transform()->position().y, y);
    // The velocity gathered in the fall is still there; a kinematic body does not apply it, so y
    // has to stay exactly equal.
    body->isKinematic = true;
    y = ball->transform()->position().y;
    harness.Step(3);
    EXPECT_EQ(ball->transform()->position().y, y);
}

TEST_F(PhysicsTest, APressGoesToTheColliderUnderThePointer) {
    Screen::SetResolution(800, 600, false);
    GameObject* camGo = GameObject::Create("cam");
    camGo->set_tag("MainCamera");
    camGo->AddComponent<Camera>();
    auto* target = Place<BoxCollider>("target", {0, 0, 10});
    auto* log = target->gameObject()->AddComponent<Recorder>();
    auto* ignored = Place<BoxCollider>("ignored", {5, 0, 10}, 2);  // the Ignore Raycast layer
    auto* ignoredLog = ignored->gameObject()->AddComponent<Recorder>();
    harness.input().SetMousePosition(Vector3(400, 300, 0));
    harness.input().PressMouseButton(0);
    harness.Step(2);  // held: one press only
    harness.input().ReleaseMouseButton(0);
    harness.Step();
    EXPECT_EQ(log->calls, std::vector<std::string>{"down"});
    // A finger on the phone presses too; a point over the ignored box reaches nothing.
    Vector3 screen = camGo->GetComponent<Camera>()->WorldToScreenPoint(Vector3(5, 0, 9.5f));
    // The screen point comes from the middle of the ignored box's front face, at 10 - 0.5 = 9.5,
    // so the finger is over that box.
    int finger = harness.input().BeginTouch(Vector2(screen.x, screen.y));
    harness.Step();
    harness.input().EndTouch(finger);
    harness.Step();
    EXPECT_TRUE(ignoredLog->calls.empty());
    finger = harness.input().BeginTouch(Vector2(400, 300));
    harness.Step();
    EXPECT_EQ(log->calls.size(), 2u);
}

TEST(PhysicsContentTest, PackedCollidersTakePartAndBadMeshesAreRefused) {
    testkit::GameHarness harness;
    // Has to come before the content is loaded, as components are named there by their type.
    RegisterPhysicsTypes();
    testkit::ContentBuilder content;
    content.Runtime("");
    const std::string key = "Assets/GameRes/level/walls.prefab";
    // Front is solid, zone is a trigger before it, and broken has a triangle index 7 with only two
    // vertices.
    content.Json(key,
                 {{"name", "walls"},
                  {"children",
                   {{{"name", "front"},
                     {"transform", {{"position", {0, 0, 5}}}},
                     {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {4, 4, 0.5}}, {"center", {0, 0, 1}}}}}}}},
                    {{"name", "zone"},
                     {"transform", {{"position", {0, 0, 2}}}},
                     {"components", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.5}, {"isTrigger", true}}}}}}},
                    {{"name", "broken"},
                     {"components",
                      {{{"type", "MeshCollider"},
                        {"fields", {{"vertices", {{0, 0, 0}, {1, 0, 0}}}, {"triangles", {0, 1, 7}}}}}}}}}}});
    ASSERT_TRUE(content.Build()) << content.error();
    AssetBundle* bundle = AssetBundle::LoadFromFile(content.BundlePath(key));
    ASSERT_NE(bundle, nullptr);
    GameObject* walls = Instantiate(bundle->LoadAsset<GameObject>(key));
    ASSERT_NE(walls, nullptr);
    EXPECT_TRUE(harness.log().Contains(LogType::Warning, "MeshCollider broken has no usable triangles"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name(), "front");
    // Position 5 plus centre 1, less half of the depth 0.5: 5.75.
    EXPECT_NEAR(hit.distance, 5.75f, 1e-3);
    // Without Ignore the trigger sphere at z 2 comes first, which also shows that isTrigger was
    // read from the content.
    ASSERT_TRUE(Physics::Raycast(Vector3(), Vector3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "zone");
    EXPECT_TRUE(hit.collider->isTrigger());
}

}  // namespace
