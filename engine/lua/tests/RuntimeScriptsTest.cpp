// The runtime's own scripts: value types matching the engine's math, frame events, coroutines.
#include "engine/lua/Class.h"
#include "engine/lua/State.h"

#include "TestSupport.h"

#include "testkit/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

using Comps = std::vector<float>;

// The C overloads flatten a value into a list of floats, so that one loop can compare vectors,
// quaternions, colors and plain numbers. The order of the components has to agree with the order
// in which Eval returns them.
Comps C(Vector2 v) { return {v.x, v.y}; }
Comps C(Vector3 v) { return {v.x, v.y, v.z}; }
Comps C(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
Comps C(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Comps C(Color c) { return {c.r, c.g, c.b, c.a}; }
Comps C(float f) { return {f}; }

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader is in place before Start, so scripts loaded from then on are looked up in
        // RuntimeFolder().
        s.SetReader(lua::State::FolderReader(RuntimeFolder()));
        s.Start();
    }

    // Components of what `expr` gives: a number, or a value table with x/y/z/w or r/g/b/a.
    Comps Eval(const std::string& expr) {
        lua_State* L = s.L();
        // The number test comes first, since indexing a number raises an error in Lua. "local v"
        // keeps only the first result of the expression, which is why rows that want a later
        // result wrap the call in select(2, ...).
        std::string code = "local v = " + expr +
                           " if type(v) == 'number' then return v end"
                           " if v.r ~= nil then return v.r, v.g, v.b, v.a end"
                           " return v.x, v.y, v.z, v.w";
        auto r = s.DoString(code);
        Comps out;
        // Fields a type lacks come back as nil and are dropped here. A Vector2 returns x, y, nil,
        // nil, four results of which two are kept, so the list length also tells how many
        // components the value had.
        for (const lua::Value& v : r)
            if (v.type() == lua::Value::Type::Number) out.push_back(static_cast<float>(v.AsNumber()));
        // The evaluation must leave the Lua stack as it found it; a leftover slot would otherwise
        // pile up row after row.
        EXPECT_EQ(lua_gettop(L), 0);
        return out;
    }

    lua::State s;
};

}  // namespace

TEST_F(RuntimeTest, ValueTypesMatchTheEngineMath) {
    // Each row pairs a script expression with the C++ call that should give the same components.
    // The expected side is computed by the engine when the test runs, so the two are held to each
    // other and not to numbers written down here.
    struct Row {
        const char* lua;
        std::function<Comps()> cpp;
    };
    // These are the C++ twins of the literals spelled out in the script expressions. Changing one
    // of them means changing the text of the rows that use it, or the two sides compute different
    // things.
    const Vector3 a(1, 2, 3), b(-2, 0.5f, 4);
    const Quaternion qa = Quaternion::Euler(30, 45, 60), qb = Quaternion::Euler(-10, 200, 5);
    // Besides ordinary inputs, the rows cover the places where implementations tend to differ:
    // nearly zero and zero vectors, interpolation factors above 1, a step longer than the
    // distance, opposite directions, and pitches of 90 and -90 degrees.
    const Row rows[] = {
        {"Vector3.New(3, 4, 0).normalized", [] { return C(Vector3(3, 4, 0).normalized()); }},
        {"Vector3.New(1e-6, 0, 0).normalized", [] { return C(Vector3(1e-6f, 0, 0).normalized()); }},
        {"Vector3.New(1, 2, 3).magnitude", [&] { return C(a.magnitude()); }},
        {"Vector3.Dot(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Dot(a, b)); }},
        {"Vector3.Cross(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Cross(a, b)); }},
        {"Vector3.Lerp(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), 2)", [&] { return C(Vector3::Lerp(a, b, 2)); }},
        {"Vector3.LerpUnclamped(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), 2)", [&] { return C(Vector3::LerpUnclamped(a, b, 2)); }},
        {"Vector3.Distance(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Distance(a, b)); }},
        {"Vector3.Angle(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Angle(a, b)); }},
        {"Vector3.Angle(Vector3.zero, Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Angle(Vector3::zero, b)); }},
        {"Vector3.SignedAngle(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), Vector3.down)",
         [&] { return C(Vector3::SignedAngle(a, b, Vector3::down)); }},
        {"Vector3.MoveTowards(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), 0.5)", [&] { return C(Vector3::MoveTowards(a, b, 0.5f)); }},
        {"Vector3.MoveTowards(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), 50)", [&] { return C(Vector3::MoveTowards(a, b, 50)); }},
        {"Vector3.ClampMagnitude(Vector3(1, 2, 3), 1.5)", [&] { return C(Vector3::ClampMagnitude(a, 1.5f)); }},
        {"Vector3.Project(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Project(a, b)); }},
        {"Vector3.Project(Vector3(1, 2, 3), Vector3.zero)", [&] { return C(Vector3::Project(a, Vector3::zero)); }},
        {"Vector3.ProjectOnPlane(Vector3(1, 2, 3), Vector3.up)", [&] { return C(Vector3::ProjectOnPlane(a, Vector3::up)); }},
        {"Vector3.Reflect(Vector3(1, 2, 3), Vector3(-2, 0.5, 4).normalized)",
         [&] { return C(Vector3::Reflect(a, b.normalized())); }},
        {"Vector3.Scale(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Scale(a, b)); }},
        {"Vector3.Max(Vector3(1, 2, 3), Vector3(-2, 0.5, 4))", [&] { return C(Vector3::Max(a, b)); }},
        {"Vector3.SmoothDamp(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), Vector3(0.5, 0, 0), 0.3, 4, 0.1)",
         [&] {
             // The C++ call changes the velocity through a reference, so the row needs its own
             // variable with the same start value as the script's Vector3(0.5, 0, 0).
             Vector3 vel(0.5f, 0, 0);
             return C(Vector3::SmoothDamp(a, b, vel, 0.3f, 4, 0.1f));
         }},
        {"select(2, Vector3.SmoothDamp(Vector3(1, 2, 3), Vector3(-2, 0.5, 4), Vector3(0.5, 0, 0), 0.3, 4, 0.1))",
         [&] {
             Vector3 vel(0.5f, 0, 0);
             // The position is ignored here because this row compares the updated velocity: the
             // script returns it as the second result, while C++ leaves it in vel.
             Vector3::SmoothDamp(a, b, vel, 0.3f, 4, 0.1f);
             return C(vel);
         }},
        {"(Vector3(1, 2, 3) + Vector3(-2, 0.5, 4)) * 2 - Vector3.one / 4", [&] { return C((a + b) * 2.0f - Vector3::one / 4.0f); }},
        {"-Vector3(1, 2, 3)", [&] { return C(-a); }},
        {"Vector2.SignedAngle(Vector2(1, 0), Vector2(-1, -1))", [] { return C(Vector2::SignedAngle({1, 0}, {-1, -1})); }},
        {"Vector2.Perpendicular(Vector2(2, 3))", [] { return C(Vector2::Perpendicular({2, 3})); }},
        {"Vector2(2, 3) * Vector2(4, 5)", [] { return C(Vector2(2, 3) * Vector2(4, 5)); }},
        {"Vector2.SmoothDamp(Vector2(0, 0), Vector2(10, 5), Vector2(0, 0), 0.5, 1, 0.2)",
         [] {
             // A default Vector2 stands for the script's starting velocity of Vector2(0, 0).
             Vector2 vel;
             return C(Vector2::SmoothDamp({0, 0}, {10, 5}, vel, 0.5f, 1, 0.2f));
         }},
        {"Vector4.Project(Vector4(1, 2, 3, 4), Vector4(0, 1, 0, 1))", [] { return C(Vector4::Project({1, 2, 3, 4}, {0, 1, 0, 1})); }},
        {"Vector4(1, 2, 3, 4).normalized", [] { return C(Vector4(1, 2, 3, 4).normalized()); }},
        {"Quaternion.Euler(30, 45, 60)", [&] { return C(qa); }},
        {"Quaternion.Euler(Vector3(30, 45, 60))", [&] { return C(qa); }},
        {"Quaternion.Euler(-30, 400, 10).eulerAngles", [] { return C(Quaternion::Euler(-30, 400, 10).eulerAngles()); }},
        {"Quaternion.Euler(90, 30, 10).eulerAngles", [] { return C(Quaternion::Euler(90, 30, 10).eulerAngles()); }},
        {"Quaternion.Euler(-90, 0, 0).eulerAngles", [] { return C(Quaternion::Euler(-90, 0, 0).eulerAngles()); }},
        {"Quaternion.AngleAxis(70, Vector3(1, 1, 0))", [] { return C(Quaternion::AngleAxis(70, {1, 1, 0})); }},
        {"Quaternion.AngleAxis(70, Vector3.zero)", [] { return C(Quaternion::AngleAxis(70, Vector3::zero)); }},
        {"select(1, Quaternion.Euler(30, 45, 60):ToAngleAxis())", [&] {
             float angle;
             Vector3 axis;
             // C++ fills two output parameters where the script returns two results, so angle and
             // axis are compared in separate rows. In this one select(1, ...) passes on both
             // results, and Eval keeps the first, the angle.
             qa.ToAngleAxis(angle, axis);
             return C(angle);
         }},
        {"select(2, Quaternion.Euler(30, 45, 60):ToAngleAxis())", [&] {
             float angle;
             Vector3 axis;
             qa.ToAngleAxis(angle, axis);
             return C(axis);
         }},
        {"Quaternion.LookRotation(Vector3(1, 0.5, 1), Vector3.up)", [] { return C(Quaternion::LookRotation({1, 0.5f, 1})); }},
        {"Quaternion.LookRotation(Vector3(0, 2, 0))", [] { return C(Quaternion::LookRotation({0, 2, 0})); }},
        {"Quaternion.LookRotation(Vector3.zero)", [] { return C(Quaternion::LookRotation(Vector3::zero)); }},
        {"Quaternion.FromToRotation(Vector3(1, 0, 0), Vector3(-1, 0, 0))",
         [] { return C(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0})); }},
        {"Quaternion.FromToRotation(Vector3(1, 2, 0), Vector3(0, 1, 5))",
         [] { return C(Quaternion::FromToRotation({1, 2, 0}, {0, 1, 5})); }},
        {"Quaternion.Slerp(Quaternion.Euler(30, 45, 60), Quaternion.Euler(-10, 200, 5), 0.3)",
         [&] { return C(Quaternion::Slerp(qa, qb, 0.3f)); }},
        {"Quaternion.Lerp(Quaternion.Euler(30, 45, 60), Quaternion.Euler(-10, 200, 5), 1.7)",
         [&] { return C(Quaternion::Lerp(qa, qb, 1.7f)); }},
        {"Quaternion.RotateTowards(Quaternion.Euler(30, 45, 60), Quaternion.Euler(-10, 200, 5), 20)",
         [&] { return C(Quaternion::RotateTowards(qa, qb, 20)); }},
        {"Quaternion.Inverse(Quaternion.Euler(30, 45, 60))", [&] { return C(Quaternion::Inverse(qa)); }},
        {"Quaternion.Angle(Quaternion.Euler(30, 45, 60), Quaternion.Euler(-10, 200, 5))", [&] { return C(Quaternion::Angle(qa, qb)); }},
        {"Quaternion.Euler(30, 45, 60) * Quaternion.Euler(-10, 200, 5)", [&] { return C(qa * qb); }},
        {"Quaternion.Euler(30, 45, 60) * Vector3(1, 2, 3)", [&] { return C(qa * a); }},
        {"Quaternion.Normalize(Quaternion(0, 0, 0, 0))", [] { return C(Quaternion::Normalize({0, 0, 0, 0})); }},
        {"Quaternion.New()", [] { return C(Quaternion()); }},
        {"Color.New()", [] { return C(Color()); }},
        {"Color.New(0.2, 0.4, 0.6)", [] { return C(Color(0.2f, 0.4f, 0.6f)); }},
        {"Color.yellow", [] { return C(Color::yellow); }},
        {"Color(0.2, 0.5, 0.9, 0.3).linear", [] { return C(Color(0.2f, 0.5f, 0.9f, 0.3f).linear()); }},
        {"Color(0.002, 0.5, 1.2, 1).gamma", [] { return C(Color(0.002f, 0.5f, 1.2f, 1).gamma()); }},
        {"Color(0.2, 0.5, 0.9, 1).grayscale", [] { return C(Color(0.2f, 0.5f, 0.9f, 1).grayscale()); }},
        {"Color.Lerp(Color.red, Color.blue, 0.25) * Color(0.5, 1, 1, 1) * 2",
         [] { return C(Color::Lerp(Color::red, Color::blue, 0.25f) * Color(0.5f, 1, 1, 1) * 2.0f); }},
    };
    for (const Row& row : rows) {
        // The trace adds the script expression to a failure message, which would otherwise show
        // only a component index and two numbers.
        SCOPED_TRACE(row.lua);
        Comps got = Eval(row.lua);
        Comps want = row.cpp();
        // The sizes have to agree before the loop indexes both lists. A mismatch ends the whole
        // test, so later rows are not run.
        ASSERT_EQ(got.size(), want.size());
        // The tolerance is absolute up to a magnitude of 1 and relative above it, as scripts
        // compute in double and the engine in float. An expected 60 may be off by 0.012, while an
        // expected 0.5 may be off by 0.0002.
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-4f * std::max(1.0f, std::fabs(want[i]))) << i;
    }
}

TEST_F(RuntimeTest, ValueTypeBehaviour) {
    // z is changed before Vector3.zero is read again, and the copy is taken before n is
    // normalized, so a shared table would show up in either result.
    auto r = s.DoString(R"(
        local v = Vector3(1, 2, 3)
        local z = Vector3.zero
        z.x = 5
        local n = Vector3.New(0, 3, 4)
        local copy = n:Clone()
        n:SetNormalize()
        return Vector3.zero.x, v == Vector3(1, 2, 3 + 1e-6), v == Vector3(1, 2, 3.001), tostring(v),
               n.y, copy.y, Quaternion.Euler(10, 0, 0) == Quaternion.Euler(10, 0, 0.00001),
               Quaternion.identity == Quaternion(0, 0, 0, -1), tostring(Color.red), getmetatable(v) == Vector3
    )");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].AsNumber(), 0);  // constants are fresh values
    // Equality allows for a small difference: 1e-6 in one component still counts as equal, while
    // 0.001 in the next check does not.
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FALSE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "(1.0, 2.0, 3.0)");
    // SetNormalize changes n in place: (0, 3, 4) has length 5, so y becomes 3 / 5 = 0.6. The clone
    // checked next still has its 3.
    EXPECT_NEAR(r[4].AsNumber(), 0.6, 1e-9);
    EXPECT_EQ(r[5].AsNumber(), 3);
    // A roll of 0.00001 degrees changes the quaternion far too little to make it unequal.
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_FALSE(r[7].AsBool());  // q and -q are not equal
    EXPECT_EQ(r[8].AsString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
    // The type table is itself the metatable of its values, which lets scripts test a value's type
    // with getmetatable.
    EXPECT_TRUE(r[9].AsBool());
}

TEST_F(RuntimeTest, MathValuesConvertToAndFromCpp) {
    // Box has no members of its own; it only gives the static functions a class to be registered
    // under.
    struct Box : Object {};
    // Kind is registered three times under one name, so a call has to pick the overload from the
    // type of its argument. The returned word tells which one ran.
    lua::Class<Box>(s, "Box")
        .Static("Flip", [](Vector3 v) { return Vector3(-v.x, -v.y, -v.z); })
        .Static("Kind", [](Vector2) { return std::string("two"); })
        .Static("Kind", [](Vector3) { return std::string("three"); })
        .Static("Kind", [](Color) { return std::string("color"); })
        .Static("Turn", [](Quaternion q, Vector3 v) { return q * v; })
        .Static("Tint", [](Color c) { return c * 0.5f; })
        .Static("Ends", [](Vector4 v) { return v.x + v.w; });
    // Globals set from C++ have to arrive as full value types, with metatable and properties, so
    // the script can read p.magnitude directly.
    s.SetGlobal("p", Vector3(1.5f, -2, 3));
    s.SetGlobal("q", Quaternion::Euler(0, 90, 0));
    auto r = s.DoString(R"(
        local f = Box.Flip(p)
        return getmetatable(p) == Vector3, p.magnitude, getmetatable(f) == Vector3, f.x,
               Box.Kind(Vector2(1, 2)), Box.Kind(Vector3(1, 2, 3)), Box.Kind(Color.red), Box.Kind({ x = 1, y = 2 }),
               Box.Turn(q, Vector3.forward).x, Box.Tint(Color(1, 1, 1, 1)).a, getmetatable(q) == Quaternion,
               Box.Ends(Vector4(1, 2, 3, 4))
    )");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_TRUE(r[0].AsBool());
    // The script works in double and the engine in float, so the two lengths agree only within a
    // tolerance.
    EXPECT_NEAR(r[1].AsNumber(), Vector3(1.5f, -2, 3).magnitude(), 1e-6);
    EXPECT_TRUE(r[2].AsBool());
    // 1.5 has an exact binary form, so an exact comparison holds after the trip from C++ to the
    // script, through Flip and back.
    EXPECT_EQ(r[3].AsNumber(), -1.5);
    EXPECT_EQ(r[4].AsString(), "two");
    EXPECT_EQ(r[5].AsString(), "three");
    EXPECT_EQ(r[6].AsString(), "color");
    EXPECT_EQ(r[7].AsString(), "two");  // a plain table with the components
    // A yaw of 90 degrees turns forward, (0, 0, 1), onto the x axis, so x comes out as 1 apart
    // from rounding.
    EXPECT_NEAR(r[8].AsNumber(), 1.0, 1e-6);
    EXPECT_EQ(r[9].AsNumber(), 0.5);
    EXPECT_TRUE(r[10].AsBool());
    // Ends adds x and w, the first and last components: 1 + 4 = 5. Swapped or missing components
    // would give another sum.
    EXPECT_EQ(r[11].AsNumber(), 5);
    // The same global can be read back into a C++ Vector3, which covers the direction from script
    // to C++ without a function call.
    EXPECT_EQ(s.GetGlobal<Vector3>("p").y, -2.0f);
}

TEST_F(RuntimeTest, BeatsCallHandlersAndSurviveChangesDuringDispatch) {
    testkit::LogCapture log;
    // The order of the Add calls matters. remover runs before second and takes it out while the
    // beat is being dispatched, and failing sits behind them to show what an error does to the
    // pass. snapshot returns the calls so far and clears them, so each check sees only what ran
    // since the one before.
    s.DoString(R"(
        calls = {}
        local obj = { name = 'obj' }
        function obj:OnUpdate(dt, udt) calls[#calls + 1] = self.name .. ':' .. dt .. ':' .. udt end
        local function second() calls[#calls + 1] = 'second' end
        local function late() calls[#calls + 1] = 'late' end
        local function added() calls[#calls + 1] = 'added' end
        local function remover()
            calls[#calls + 1] = 'remover'
            UpdateBeat:Remove(second)
            UpdateBeat:Add(added)
        end
        local function failing() error('handler broke') end
        UpdateBeat:Add(obj.OnUpdate, obj)
        UpdateBeat:Add(remover)
        UpdateBeat:Add(failing)
        UpdateBeat:Add(second)
        LateUpdateBeat:Add(late)
        FixedUpdateBeat:Add(function(fdt) calls[#calls + 1] = 'fixed:' .. fdt end)
        function snapshot() local t = table.concat(calls, ',') calls = {} return t end
        removeRemover = function() return UpdateBeat:Remove(remover) end
    )");
    s.Tick(0.5, 0.25);
    // second is missing because it was removed before its turn, and added is missing because a
    // handler added during a pass waits for the next one.
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "obj:0.5:0.25,remover");
    EXPECT_EQ(log.lines().size(), 1u);
    // The count above is only an expectation, so this assertion protects the indexing of the first
    // line below.
    ASSERT_FALSE(log.lines().empty());
    // The handler's error goes to the log as an exception and does not come out of Tick, which
    // would end the test here.
    EXPECT_EQ(log.lines()[0].type, LogType::Exception);
    EXPECT_NE(log.lines()[0].message.find("handler broke"), std::string::npos);
    EXPECT_NE(log.lines()[0].stack.find("stack traceback:"), std::string::npos);
    s.LateTick();
    s.FixedTick(0.02);
    // Late and fixed handlers have beats of their own, so neither of them showed up in the
    // snapshot taken after Tick.
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "late,fixed:0.02");
    // remover has to go before the next Tick; otherwise it would record itself again and add a
    // second copy of added.
    EXPECT_TRUE(*s.Call<bool>("removeRemover"));
    s.Tick(0.5, 0.5);
    // The handler added during the first pass now runs, and the removal of second still holds.
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "obj:0.5:0.5,added");
    // Remove reports whether it found the handler, so a second attempt gives false.
    EXPECT_FALSE(*s.Call<bool>("removeRemover"));
}

TEST_F(RuntimeTest, CoroutinesWaitStepAndStop) {
    testkit::LogCapture log;
    // Three coroutines cover the cases: a waits for time and then for steps, b is stopped while it
    // waits, and c fails after its first step.
    s.DoString(R"(
        trace = {}
        local function mark(v) trace[#trace + 1] = v end
        a = coroutine.start(function(x)
            mark('a' .. x)
            coroutine.wait(0.25)
            mark('a-waited')
            coroutine.step(2)
            mark('a-stepped')
        end, 1)
        b = coroutine.start(function()
            mark('b')
            coroutine.wait(0.1)
            mark('b-never')
        end)
        c = coroutine.start(function()
            coroutine.step()
            error('coroutine broke')
        end)
        function snapshot() local t = table.concat(trace, ',') trace = {} return t end
    )");
    // coroutine.start runs the body at once up to its first wait or step, so both marks are there
    // before any Tick.
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "a1,b");
    // The stop has to come before the next Tick, whose 0.1 s would end b's wait and let it record
    // 'b-never'.
    s.DoString("coroutine.stop(b)");
    s.Tick(0.1, 0.1);  // c resumes and fails; a has 0.15 s left
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "[string \"chunk\"]:18: coroutine broke");
    EXPECT_NE(log.lines()[0].stack.find("stack traceback:"), std::string::npos);
    // After two ticks 0.2 s of the 0.25 s have passed, so a is still waiting.
    s.Tick(0.1, 0.1);
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "");
    s.Tick(0.1, 0.1);
    // The third tick brings the total to 0.3 s, past the 0.25 s, and a goes on as far as step(2).
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "a-waited");
    s.Tick(0.1, 0.1);
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "");
    s.Tick(0.1, 0.1);
    // step(2) takes two ticks: the one before this leaves the trace empty, and this one resumes a.
    EXPECT_EQ(*s.Call<std::string>("snapshot"), "a-stepped");
    // a has run to the end of its function, so its status is dead.
    EXPECT_EQ(s.DoString("return coroutine.status(a), coroutine.status(b)")[0].AsString(), "dead");
    // The main chunk is not a coroutine started by the scheduler, so a wait there has to raise an
    // error.
    EXPECT_NE(ErrorOrEmpty([&] { s.DoString("coroutine.wait(1)"); }), "");
}
