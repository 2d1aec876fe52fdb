/*
 * Boots the game over a small content pack and drives navigation and head look-at from Lua,
 * checking the results in C++. SetUp writes a floor mesh, a hero and a target, packs them, loads
 * them through the resource manager and keeps the hero, its agent and its look-at controller in
 * the fixture's fields. The tests call the global functions of kMain through Call, step the
 * harness where frames must pass, and compare the returned values or the engine objects. Results
 * arrive in the order of the Lua return list, so the indexes in the tests and the script's return
 * statements have to change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/ik/LookAtIK.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "render/LookAtIkController.h"
#include "resources/ResourceManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// Sample reads hit.position even when nothing was found, so a miss has to hand back a hit object
// too; a nil there would raise an error. Walk reads the path state in the same call as
// SetDestination, before a frame can pass. Exit uses pcall to return an error's text as a value,
// and calls is a Lua global so that the count outlives the call that installs the callback.
constexpr const char* kMain = R"(
function Main() end
function Sample(x, y, z, reach)
    local ok, hit = NavMesh.SamplePosition(Vector3.New(x, y, z), NavMeshHit.New(), reach, NavMesh.AllAreas)
    return ok, hit.position.x, hit.position.y, hit.position.z, hit.distance
end
function Corners(x0, z0, x1, z1)
    local path = NavMeshPath.New()
    local ok = NavMesh.CalculatePath(Vector3.New(x0, 0, z0), Vector3.New(x1, 0, z1), NavMesh.AllAreas, path)
    return ok, #path.corners, path.status
end
function Walk(agent, x, z)
    agent.stoppingDistance = 0.5
    agent.speed = 3
    local ok = agent:SetDestination(Vector3.New(x, 0, z))
    return ok, agent.hasPath, agent.pathPending, agent.remainingDistance
end
function Agent(agent) return agent.remainingDistance, agent.velocity.x, agent.isOnNavMesh, agent.hasPath end
function Place(agent, x, z) return agent:Warp(Vector3.New(x, 0, z)) end

calls = 0
function StartIk(ik, target)
    ik.lookatTarget = target
    ik.ikSpeed = 4
    ik.areaAngle_Horizontal = 60
    ik.areaAngle_Vertical_Max = 70
    ik.enterAreaSpeed = 4
    ik.exitAreaSpeed = 2
    -- through the facade, as the game starts it
    Zirvel.CoreUtil.InitLookAtIkController(ik.transform)
    return ik.IKEnabled
end
function Ik(ik)
    local inside = ik:EnterArea()
    return ik.currentWeight, ik.currentAngle_Horizontal, ik.currentAngle_Vertical, inside, ik.enabled
end
function Exit(ik)
    local ok, err = pcall(function()
        ik:SetCallBack(function() calls = calls + 1 end)
        ik:ToggleIK(false)
    end)
    return ok, tostring(err)
end
function Calls() return calls end
)";

class NavigationScriptTest : public boottest::BootFixture {
protected:
    static constexpr const char* kDir = "Assets/GameRes/role/nav/";

    // The order matters: the files are written before Pack, the managers are fetched after it, and
    // the mesh is added before the hero is instantiated, so the agent starts with a floor under
    // it.
    void SetUp() override {
        const std::string d = kDir;
        // The floor's top lies at y 0 and spans -10 to 10 in x and z; an agent radius of 0.3 pulls
        // the walkable edge in to 9.7. The wall covers x -10 to 6 (centre -2, half of 16 each way)
        // and z -0.5 to 0.5, so the way between the halves is the gap beyond x 6.
        content.Json(d + "floor.navmesh",
                     {{"agentRadius", 0.3},
                      {"geometry",
                       {{{"box", {{"center", {0, -0.5, 0}}, {"size", {20, 1, 20}}}}},
                        {{"box", {{"center", {-2, 1, 0}}, {"size", {16, 3, 1}}}}}}}});
        // LookAtIK starts disabled, so the last test can see the controller switch it on.
        content.Json(d + "hero.prefab",
                     {{"name", "Hero"},
                      {"transform", {{"position", {-5, 0, -5}}}},
                      {"components",
                       {{{"type", "NavMeshAgent"}, {"fields", {{"acceleration", 100}, {"angularSpeed", 720}}}},
                        {{"type", "LookAtIkController"}}}},
                      {"children",
                       {{{"name", "Skeleton"},
                         {"children", {{{"name", "Head"}, {"transform", {{"position", {0, 1.6, 0}}}}}}},
                         {"components",
                          {{{"type", "LookAtIK"},
                            {"enabled", false},
                            {"fields", {{"head", {{"$ref", "Skeleton/Head"}}}}}}}}}}}});
        content.Json(d + "target.prefab", {{"name", "Target"}, {"transform", {{"position", {-5, 0, 0}}}}});
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        auto* res = GameZirvel::existing()->resManager.get();
        auto* mesh = dynamic_cast<engine::NavMeshData*>(res->LoadSync(d + "floor.navmesh"));
        ASSERT_NE(mesh, nullptr);
        ASSERT_TRUE(engine::NavMesh::AddNavMeshData(mesh).valid());
        auto* prefab = dynamic_cast<GameObject*>(res->LoadSync(d + "hero.prefab"));
        ASSERT_NE(prefab, nullptr);
        hero = engine::Instantiate(prefab);
        agent = hero->GetComponent<engine::NavMeshAgent>();
        ik = hero->GetComponent<zirvel::LookAtIkController>();
        ASSERT_NE(agent, nullptr);
        ASSERT_NE(ik, nullptr);
        target = engine::Instantiate(dynamic_cast<GameObject*>(res->LoadSync(d + "target.prefab")));
        ASSERT_NE(target, nullptr);
    }

    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a script
    // error the test is marked failed with the log attached, and the caller gets an empty vector.
    std::vector<Value> Call(const char* fn, std::vector<Value> args = {}) {
        auto r = lua->CallFunction(fn, std::move(args));
        EXPECT_TRUE(r.has_value()) << fn << "\n" << harness.log().Dump();
        return r ? *r : std::vector<Value>{};
    }

    zirvel::LuaManager* lua = nullptr;
    GameObject* hero = nullptr;
    GameObject* target = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    zirvel::LookAtIkController* ik = nullptr;
};

TEST_F(NavigationScriptTest, ScriptsSampleThePackedMeshAndFindPaths) {
    struct Case {
        Vector3 at;
        float reach;
        bool found;
        float x, z;
    };
    // The first point is 2 above the floor and drops straight down. The second lies 2.3 outside
    // the walkable edge (12 against 9.7), within its reach of 3. The third is far more than 5 from
    // the floor, so nothing is found.
    const Case cases[] = {{{3, 2, -5}, 3, true, 3, -5}, {{12, 0, -5}, 3, true, 9.7f, -5}, {{40, 0, 40}, 5, false, 0, 0}};
    for (const Case& c : cases) {
        auto r = Call("Sample", {Value(c.at.x), Value(c.at.y), Value(c.at.z), Value(c.reach)});
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0].AsBool(), c.found) << c.at.x;
        if (!c.found) continue;
        EXPECT_NEAR(r[1].AsNumber(), c.x, 0.15);
        EXPECT_NEAR(r[3].AsNumber(), c.z, 0.15);
    }
    auto p = Call("Corners", {Value(-5), Value(-5), Value(-5), Value(5)});
    EXPECT_TRUE(p[0].AsBool());
    // A straight path has two corners, its start and its end; a third proves a turn.
    EXPECT_GE(p[1].AsNumber(), 3) << "round the wall";
    EXPECT_EQ(p[2].AsNumber(), 0) << "complete";
}

TEST_F(NavigationScriptTest, AScriptSendsTheAgentRoundTheWallAndItStopsShort) {
    auto r = Call("Walk", {Value(agent), Value(-5), Value(5)});
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    // The straight line to the goal is 10 long. Through the gap near x 6.3 it is about 25: some 12
    // to reach it, the wall's thickness, and 12 back.
    EXPECT_GT(r[3].AsNumber(), 20);
    harness.Step(300);
    auto a = Call("Agent", {Value(agent)});
    // Walk set stoppingDistance to 0.5, so the agent rests half a unit short of the goal instead
    // of on it.
    EXPECT_NEAR(a[0].AsNumber(), 0.5, 0.02);
    EXPECT_EQ(a[1].AsNumber(), 0);
    EXPECT_TRUE(a[2].AsBool());
    const Vector3 at = hero->transform()->position();
    EXPECT_NEAR(Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(-5, 0, 5)), 0.5f, 0.05f);

    // Off the mesh: the script hears false and the agent keeps its place.
    auto off = Call("Walk", {Value(agent), Value(50), Value(50)});
    EXPECT_FALSE(off[0].AsBool());
    EXPECT_TRUE(harness.log().Contains("the destination is not on a navigation mesh"));
    harness.Step(10);
    EXPECT_TRUE(hero->transform()->position() == at);
    EXPECT_TRUE(Call("Place", {Value(agent), Value(5), Value(-5)})[0].AsBool());
    EXPECT_NEAR(hero->transform()->position().x, 5.0f, 1e-3f);
}

TEST_F(NavigationScriptTest, TheHeadFadesInForATargetAheadAndOutWhenToldToExit) {
    auto* solver = hero->GetComponentInChildren<engine::LookAtIK>(true);
    ASSERT_NE(solver, nullptr);
    ASSERT_FALSE(solver->enabled());
    EXPECT_TRUE(Call("StartIk", {Value(ik), Value(target)})[0].AsBool());
    EXPECT_TRUE(solver->enabled());
    engine::Transform* follow = hero->transform()->Find("LookAtTargetTemp");
    ASSERT_NE(follow, nullptr) << "the follow point hangs under the actor";
    EXPECT_EQ(solver->target.get(), follow);

    // Straight ahead at the same height: both angles 0 and the weight fades to 1.
    const float y = hero->transform()->position().y;
    // The height comes from the hero and not from a literal 0, so a small vertical offset of the
    // hero cannot tilt the angle.
    target->transform()->set_position(Vector3(-5, y, 0));
    harness.Step(90);
    auto w = Call("Ik", {Value(ik)});
    EXPECT_NEAR(w[0].AsNumber(), 1.0, 1e-6);
    EXPECT_NEAR(w[1].AsNumber(), 0.0, 1e-3);
    EXPECT_NEAR(w[2].AsNumber(), 0.0, 1e-3);
    EXPECT_TRUE(w[3].AsBool());
    EXPECT_EQ(solver->GetIKPositionWeight(), 1.0f);

    // One unit higher: 45 degrees up, whatever the distance.
    target->transform()->set_position(Vector3(-5, y + 1, 20));
    // No frame is stepped after the move: Ik calls EnterArea, which refreshes the angles. The
    // target is 25 ahead and 1 up, a true slope of about 2.3 degrees, so 45 shows that distance is
    // left out.
    w = Call("Ik", {Value(ik)});
    EXPECT_NEAR(w[2].AsNumber(), 45.0, 1e-3);
    // Behind: the weight fades out.
    target->transform()->set_position(Vector3(-5, 0, -9));
    // The target is now 4 behind the hero, far past the 60 degrees StartIk allowed. Leaving the
    // area lowers the weight but keeps the controller enabled, unlike the exit below.
    harness.Step(90);
    w = Call("Ik", {Value(ik)});
    EXPECT_GT(w[1].AsNumber(), 90.0);
    EXPECT_NEAR(w[0].AsNumber(), 0.0, 1e-6);
    EXPECT_TRUE(w[4].AsBool());

    // Back in front; told to exit with a callback: it runs once at 0 and the controller switches off.
    target->transform()->set_position(Vector3(-5, 0, 0));
    // Brings the weight up again, so that the exit has something to fade from.
    harness.Step(90);
    auto e = Call("Exit", {Value(ik)});
    ASSERT_TRUE(e[0].AsBool()) << e[1].AsString();
    harness.Step(120);
    EXPECT_EQ(Call("Calls")[0].AsNumber(), 1);
    w = Call("Ik", {Value(ik)});
    EXPECT_FALSE(w[4].AsBool());
    EXPECT_FALSE(solver->enabled());
    // The lookup waits one more frame after the switch-off, so a removal put off to the end of a
    // frame has taken effect.
    harness.Step(1);
    EXPECT_EQ(hero->transform()->Find("LookAtTargetTemp"), nullptr) << "the follow point went with it";
}

}  // namespace
