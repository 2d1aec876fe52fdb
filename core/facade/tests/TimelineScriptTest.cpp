/*
 * Boots the game over one staged prefab and checks that Lua can drive a timeline director and the
 * virtual cameras, with C++ reading the outcome. SetUp writes the timeline and the stage, packs
 * and loads them, and keeps the instantiated stage and its director for the tests. The tests call
 * kMain's functions through Call, advance time with harness.Step at a frame time of 0.25 where
 * playback or cameras must move, and then inspect returned values or child objects found by name.
 * Director events take another path: Lua handlers append them to the Heard table, and Journal
 * returns and clears that list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lua/LuaManager.h"
#include "core/root/GameTypes.h"
#include "core/root/tests/BootFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/vcam/FreeLook.h"
#include "engine/vcam/VirtualCamera.h"
#include "render/VirtCamFreeLookZoom.h"
#include "resources/ResourceManager.h"

namespace {

using engine::GameObject;
using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// Watch returns the id of the played handler alone, the one Unwatch can later remove. Do calls a
// director method by name and passes an argument only if one is given. The camera functions read a
// struct such as m_Lens into a local, change it and assign it back, then read through the property
// again, so the value returned is the one the component holds.
constexpr const char* kMain = R"(
function Main() end
Heard = {}
function Watch(d)
    local id = d.played:Add(function(x) Heard[#Heard + 1] = "played " .. x.name end)
    d.paused:Add(function(x) Heard[#Heard + 1] = "paused " .. x.time end)
    d.stopped:Add(function(x) Heard[#Heard + 1] = "stopped " .. x.time end)
    return id
end
function Unwatch(d, id) d.played:Remove(id) return true end
function Journal() local j = table.concat(Heard, ", ") Heard = {} return j end
function Describe(d)
    local tl = d.playableAsset
    local out = {}
    for _, t in ipairs(tl:GetOutputTracks()) do
        local clips = t:GetClips()
        out[#out + 1] = t.name .. "/" .. t.kind .. "/" .. tostring(t.muted) .. "/" .. (t.parent and t.parent.name or "-")
        for _, c in ipairs(clips) do
            out[#out + 1] = string.format("%s@%g+%g:%g", c.displayName, c.start, c.duration, c:ToLocalTime(c.start + 0.5))
        end
    end
    local roots = {}
    for _, t in ipairs(tl:GetRootTracks()) do roots[#roots + 1] = t.name .. (t.isGroup and "[" .. #t:GetChildTracks() .. "]" or "") end
    return tl.duration, tl.outputTrackCount, table.concat(out, " "), table.concat(roots, " "), d.duration, tl.name
end
function Do(d, op, arg)
    if arg ~= nil then d[op](d, arg) else d[op](d) end
    return d.state, d.time
end
function Seek(d, t) d.time = t d:Evaluate() return d.state end
function Modes(d)
    d.extrapolationMode = DirectorWrapMode.Loop
    d.timeUpdateMode = DirectorUpdateMode.UnscaledGameTime
    d.initialTime = 0.25
    return d.extrapolationMode, d.timeUpdateMode, d.initialTime, PlayState.Playing, d.playOnAwake
end
function Bind(d, index, obj)
    local t = d.playableAsset:GetOutputTrack(index)
    local before = d:GetGenericBinding(t)
    d:SetGenericBinding(t, obj)
    local now = d:GetGenericBinding(t)
    return before and before.name or "none", now and now.name or "none"
end
function Unbind(d, index)
    local t = d.playableAsset:GetOutputTrack(index)
    d:ClearGenericBinding(t)
    local b = d:GetGenericBinding(t)
    return b and b.name or "none", d.playableAsset:GetOutputTrack(99) == nil
end
function Refs(d, obj)
    d:SetReferenceValue("shot", obj)
    local v, ok = d:GetReferenceValue("shot")
    d:ClearReferenceValue("shot")
    local w, ok2 = d:GetReferenceValue("shot")
    return v.name, ok, w == nil, ok2
end

function FreeLook(fl, x, y, fov)
    local ax = fl.m_XAxis
    ax.m_InputAxisName = ""
    ax.Value = x
    fl.m_XAxis = ax
    local ay = fl.m_YAxis
    ay.m_InputAxisName = ""
    ay.Value = y
    fl.m_YAxis = ay
    local lens = fl.m_Lens
    lens.FieldOfView = fov
    fl.m_Lens = lens
    fl.m_XDamping, fl.m_YDamping, fl.m_ZDamping = 0, 0, 0
    return fl.m_YAxis.Value, fl.m_Lens.FieldOfView, fl:GetOrbit(1).m_Radius, #fl.m_Orbits, fl.Follow.name
end
function Rings(fl, scale)
    local rings = fl.m_Orbits
    for _, r in ipairs(rings) do r.m_Radius = r.m_Radius * scale end
    fl.m_Orbits = rings
    local o = Cinemachine.CinemachineFreeLook.Orbit.New()
    return o.m_Radius, fl.m_Orbits[2].m_Radius
end
function Zoom(z, v, input)
    local a = z.m_ZAxis
    a.Value = v
    a.m_InputAxisValue = input
    z.m_ZAxis = a
    return z.Scale, z.freeLook.name, z.m_MinScale, z.m_MaxScale
end
function Brain(b)
    local c = b.ActiveVirtualCamera
    return c and c.name or "none", b.IsBlending, b.OutputCamera ~= nil, b.m_DefaultBlend.m_Time
end
function Priority(v, p) v.Priority = p return v.m_Priority, v.LookAt and v.LookAt.name or "none" end
function Cart(c, p)
    c.m_Speed = 0
    c:SetCartPosition(p)
    local path = c.m_Path
    return c.m_Position, path.PathLength, path:EvaluatePositionAtUnit(0.5, 2).x, path:FindClosestPoint({x = 2, y = 5, z = 0}), path.MaxPos
end
function Lens(v)
    local l = v.m_Lens
    l.FieldOfView = 33
    v.m_Lens = l
    return Cinemachine.LensSettings.New().FieldOfView, v.m_Lens.FieldOfView
end
)";

class TimelineScriptTest : public boottest::BootFixture {
protected:
    static constexpr const char* kDir = "Assets/GameRes/story/";

    void SetUp() override {
        // Registration comes first because the stage prefab names its components by type string,
        // VirtCamFreeLookZoom among them.
        zirvel::RegisterGameTypes();
        const std::string d = kDir;
        // Each clip skips 1 second of its content and runs at double speed, so its local time
        // differs visibly from the timeline's time.
        auto activation = [](const char* name, double start, double duration) {
            return json{{"start", start}, {"duration", duration}, {"displayName", name}, {"clipIn", 1}, {"timeScale", 2}};
        };
        // The door clip is active from 0.5 to 1.5 and the lamp clip from 1 to 2. The lamp sits
        // muted inside a group, so the tests can tell output tracks from root tracks.
        content.Json(d + "door.playable",
                     {{"duration", 3},
                      {"tracks",
                       {{{"kind", "ActivationTrack"}, {"name", "door"}, {"clips", {activation("open", 0.5, 1)}}},
                        {{"kind", "GroupTrack"},
                         {"name", "lights"},
                         {"tracks", {{{"kind", "ActivationTrack"}, {"name", "lamp"}, {"muted", true}, {"clips", {activation("glow", 1, 1)}}}}}}}}});
        // With tangents of 1 at x 0 and x 3, the curve's control points are at 0, 1, 2 and 3. They
        // are evenly spaced, so x grows linearly along the path and the cart's expected values are
        // simple fractions of 3.
        json path = {{"type", "CinemachinePath"},
                     {"fields",
                      {{"m_Waypoints",
                        {{{"position", {0, 0, 0}}, {"tangent", {1, 0, 0}}}, {{"position", {3, 0, 0}}, {"tangent", {1, 0, 0}}}}}}}};
        // The rings run from top to bottom. Priority 10 puts this camera ahead of the still one,
        // which has 5, until a script changes that.
        json freeLook = {{"m_Priority", 10},
                         {"m_Follow", {{"$ref", "target"}}},
                         {"m_BindingMode", "WorldSpace"},
                         {"m_Orbits",
                          {{{"m_Height", 6}, {"m_Radius", 2}}, {{"m_Height", 2}, {"m_Radius", 4}}, {{"m_Height", 0}, {"m_Radius", 2}}}}};
        // The door and the other object start inactive, so finding either active later means that
        // the timeline switched it on. The director does not play on awake, which leaves the first
        // Play to the script.
        content.Json(d + "stage.prefab",
                     {{"name", "stage"},
                      {"components",
                       {{{"type", "PlayableDirector"},
                         {"fields",
                          {{"playableAsset", {{"$asset", d + "door.playable"}}},
                           {"playOnAwake", false},
                           {"bindings", {{{"track", "door"}, {"value", {{"$ref", "door"}}}}}}}}}}},
                      {"children",
                       {{{"name", "door"}, {"active", false}},
                        {{"name", "other"}, {"active", false}},
                        {{"name", "cam"},
                         {"components", {{{"type", "Camera"}}, {{"type", "CinemachineBrain"}, {"fields", {{"m_DefaultBlend", {{"m_Style", "Cut"}, {"m_Time", 0.5}}}}}}}}},
                        {{"name", "target"}},
                        {{"name", "still"},
                         {"components", {{{"type", "CinemachineVirtualCamera"}, {"fields", {{"m_Priority", 5}, {"m_LookAt", {{"$ref", "target"}}}}}}}}},
                        {{"name", "orbit"},
                         {"components",
                          {{{"type", "CinemachineFreeLook"}, {"fields", freeLook}},
                           {{"type", "VirtCamFreeLookZoom"}, {"fields", {{"m_MinScale", 0.5}, {"m_MaxScale", 2}}}}}}},
                        {{"name", "track"}, {"components", {path}}},
                        {{"name", "cart"},
                         {"components",
                          {{{"type", "CinemachineDollyCart"}, {"fields", {{"m_Path", {{"$ref", "track"}, {"component", "CinemachinePath"}}}}}}}}}}}});
        Content(kMain);
        Pack();
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        auto* prefab = dynamic_cast<GameObject*>(GameZirvel::existing()->resManager->LoadSync(d + "stage.prefab"));
        ASSERT_NE(prefab, nullptr);
        stage = engine::Instantiate(prefab);
        director = stage->GetComponent<engine::PlayableDirector>();
        ASSERT_NE(director, nullptr);
    }

    // The name has to be a child that stage.prefab declares, since the result of Find is used at
    // once. Inactive children are found too; the tests rely on that for the door.
    GameObject* Child(const char* name) { return stage->transform()->Find(name)->gameObject(); }
    // A failed call marks the test and yields an empty vector. Callers may index only as far as
    // the Lua function's return list goes.
    std::vector<Value> Call(const char* fn, std::vector<Value> args) {
        auto r = lua->CallFunction(fn, args);
        EXPECT_TRUE(r.has_value()) << fn;
        return r ? *r : std::vector<Value>{};
    }
    // Reading empties the list, so each check covers just the events since the previous one.
    std::string Journal() { return Call("Journal", {})[0].AsString(); }

    zirvel::LuaManager* lua = nullptr;
    GameObject* stage = nullptr;
    engine::PlayableDirector* director = nullptr;
};

TEST_F(TimelineScriptTest, ScriptsReadTheTimelineTracksAndClips) {
    auto r = Call("Describe", {Value(director)});
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 3.0);
    // Three tracks are declared but two count as output: the group itself gives none, while the
    // muted lamp is still listed.
    EXPECT_EQ(r[1].AsNumber(), 2);
    // Local time = clip-in + (time - start) x time scale.
    EXPECT_EQ(r[2].AsString(), "door/ActivationTrack/false/- open@0.5+1:2 lamp/ActivationTrack/true/lights glow@1+1:2");
    // Here the group does appear, with its number of children in brackets, and the lamp is left
    // out because it is not at the root.
    EXPECT_EQ(r[3].AsString(), "door lights[1]");
    EXPECT_DOUBLE_EQ(r[4].AsNumber(), 3.0);
    EXPECT_EQ(r[5].AsString(), "door");
}

TEST_F(TimelineScriptTest, ScriptsPlayPauseResumeStopAndHearTheEvents) {
    // A quarter second has an exact binary form, so the summed times can be compared exactly and
    // print as 0.75 in the journal.
    harness.set_frameTime(0.25);
    const double playedId = Call("Watch", {Value(director)})[0].AsNumber();
    GameObject* door = Child("door");
    auto r = Call("Do", {Value(director), Value("Play")});
    EXPECT_EQ(r[0].AsNumber(), static_cast<int>(engine::PlayState::Playing));
    EXPECT_EQ(Journal(), "played stage(Clone)");
    harness.Step(3);  // 0.75: inside the door's clip
    EXPECT_TRUE(door->activeSelf());
    r = Call("Do", {Value(director), Value("Pause")});
    EXPECT_EQ(r[0].AsNumber(), static_cast<int>(engine::PlayState::Paused));
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 0.75);
    EXPECT_EQ(Journal(), "paused 0.75");
    harness.Step(2);
    // Two frames passed while paused and the time did not move.
    EXPECT_DOUBLE_EQ(director->time(), 0.75);
    r = Call("Do", {Value(director), Value("Resume")});
    EXPECT_EQ(r[0].AsNumber(), static_cast<int>(engine::PlayState::Playing));
    // Playback goes on from 0.75, so four frames add 1 second; the clip ended at 1.5.
    harness.Step(4);  // 1.75: past the clip
    EXPECT_FALSE(door->activeSelf());
    // Evaluate at a time the script sets.
    EXPECT_EQ(Call("Seek", {Value(director), 1.0})[0].AsNumber(), static_cast<int>(engine::PlayState::Playing));
    // Seek went back from 1.75 to 1.0 and evaluated there, so the door is on again without a frame
    // being stepped.
    EXPECT_TRUE(door->activeSelf());
    r = Call("Do", {Value(director), Value("Stop")});
    // A stopped director reports Paused as well; what sets it apart is that its time is back at 0.
    EXPECT_EQ(r[0].AsNumber(), static_cast<int>(engine::PlayState::Paused));
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 0.0);
    // The journal was last emptied after the pause, so this also shows that Resume does not raise
    // played and Stop does not raise paused. The time is already 0 when the stopped handler runs.
    EXPECT_EQ(Journal(), "stopped 0");
    // A removed handler is not heard again; the others still are.
    Call("Unwatch", {Value(director), playedId});
    // The third value becomes the arg of Do, which covers the form of Play that takes an asset.
    Call("Do", {Value(director), Value("Play"), Value(director->playableAsset())});
    Call("Do", {Value(director), Value("Stop")});
    EXPECT_EQ(Journal(), "stopped 0");

    auto m = Call("Modes", {Value(director)});
    EXPECT_EQ(m[0].AsNumber(), static_cast<int>(engine::DirectorWrapMode::Loop));
    EXPECT_EQ(m[1].AsNumber(), static_cast<int>(engine::DirectorUpdateMode::UnscaledGameTime));
    EXPECT_DOUBLE_EQ(m[2].AsNumber(), 0.25);
    // This is the enum constant as Lua sees it, not the director's state.
    EXPECT_EQ(m[3].AsNumber(), 1);
    EXPECT_FALSE(m[4].AsBool());
    EXPECT_EQ(director->extrapolationMode(), engine::DirectorWrapMode::Loop);
}

TEST_F(TimelineScriptTest, ScriptsBindTracksAndSetExposedReferences) {
    harness.set_frameTime(0.25);
    GameObject* other = Child("other");
    // Index 0 is the door track; script indexes for GetOutputTrack start at 0, unlike Lua arrays.
    auto r = Call("Bind", {Value(director), 0, Value(other)});
    EXPECT_EQ(r[0].AsString(), "door");  // the content's binding by track name
    EXPECT_EQ(r[1].AsString(), "other");
    Call("Do", {Value(director), Value("Play")});
    harness.Step(3);
    EXPECT_TRUE(other->activeSelf());
    // The new binding replaces the old one, so the door stays inactive while the clip at 0.75
    // turns on the other object.
    EXPECT_FALSE(Child("door")->activeSelf());
    r = Call("Unbind", {Value(director), 0});
    // Clearing drops the script's binding only, and the one from the content shows through again.
    EXPECT_EQ(r[0].AsString(), "door");
    EXPECT_TRUE(r[1].AsBool());  // no such track: nil
    r = Call("Refs", {Value(director), Value(Child("still"))});
    EXPECT_EQ(r[0].AsString(), "still");
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    // GetReferenceValue returns the value and a flag. Once the name is cleared they are nil and
    // false, which lets a script tell an unset name from a set one.
    EXPECT_FALSE(r[3].AsBool());
}

TEST_F(TimelineScriptTest, ScriptsSteerTheFreeLookCameraItsZoomTheBrainAndTheCart) {
    harness.set_frameTime(0.25);
    auto* free = Child("orbit")->GetComponent<engine::CinemachineFreeLook>();
    auto* zoom = Child("orbit")->GetComponent<zirvel::VirtCamFreeLookZoom>();
    auto* brain = Child("cam")->GetComponent<engine::CinemachineBrain>();
    engine::Transform* cam = Child("cam")->transform();
    // The script sets the damping to 0 on all three axes, so a single frame is enough for the
    // camera to reach its exact place.
    auto r = Call("FreeLook", {Value(free), 90.0, 1.0, 35.0});
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 1.0);
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 35.0);
    // GetOrbit counts from 0, so 1 is the middle ring: its radius 4 times 1.25, halfway between
    // the scale limits 0.5 and 2, gives 5.
    EXPECT_DOUBLE_EQ(r[2].AsNumber(), 5.0);  // the zoom's default value: 1.25 times the ring
    EXPECT_EQ(r[3].AsNumber(), 3);
    EXPECT_EQ(r[4].AsString(), "target");
    r = Call("Zoom", {Value(zoom), 1.0, 0.0});
    // An axis value of 1 selects the upper scale limit. The input of 0 keeps the value there
    // during the next frame.
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 2.0);
    EXPECT_EQ(r[1].AsString(), "orbit");
    harness.Step();
    // The top ring (6 high, radius 2) at heading 90, doubled by the zoom.
    EXPECT_NEAR(cam->position().x, -4.0f, 1e-3);
    // The Y axis value of 1 selects the top ring: height 6 and radius 2, doubled to 12 and 4. At
    // heading 90 the camera looks along +x and so sits on the -x side of the target, which stands
    // at the origin.
    EXPECT_NEAR(cam->position().y, 12.0f, 1e-3);
    EXPECT_NEAR(cam->position().z, 0.0f, 1e-3);
    EXPECT_FLOAT_EQ(Child("cam")->GetComponent<engine::Camera>()->fieldOfView(), 35.0f);
    r = Call("Brain", {Value(brain)});
    EXPECT_EQ(r[0].AsString(), "orbit");
    // The default blend style is Cut, so no blend runs even though a time of 0.5 is configured.
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_DOUBLE_EQ(r[3].AsNumber(), 0.5);
    // The zoom's input value steers its axis.
    Call("Zoom", {Value(zoom), 1.0, -1.0});
    harness.Step();
    // One frame of 0.25 with an input of -1 takes the axis from 1 down to 0.75.
    EXPECT_NEAR(zoom->m_ZAxis.Value, 0.75f, 1e-5);
    r = Call("Rings", {Value(free), 0.5});
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 1.0);
    // Lua's m_Orbits[2] is the same middle ring as GetOrbit(1), but without the zoom: 4 times 0.5
    // gives 2, whatever the current scale. The result before it is the radius of a newly made
    // orbit.
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 2.0);
    EXPECT_FLOAT_EQ(free->m_Orbits[1].m_Radius, 2.0f);

    // The still camera outranks the free-look one once the script raises it.
    auto* still = Child("still")->GetComponent<engine::CinemachineVirtualCamera>();
    r = Call("Priority", {Value(still), 20});
    EXPECT_EQ(r[0].AsNumber(), 20);
    EXPECT_EQ(r[1].AsString(), "target");
    // The brain picks up the new priority, 20 against 10, when a frame runs, so the step has to
    // come before the check.
    harness.Step();
    EXPECT_EQ(Call("Brain", {Value(brain)})[0].AsString(), "still");
    r = Call("Lens", {Value(still)});
    // A fresh LensSettings still reads 40 after the camera's own lens became 33, so the edit did
    // not touch the defaults.
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 40.0);
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 33.0);

    auto* cart = Child("cart")->GetComponent<engine::CinemachineDollyCart>();
    // Cart sets the speed to 0 first, so the cart stays where it is put.
    r = Call("Cart", {Value(cart), 1.5});
    EXPECT_DOUBLE_EQ(r[0].AsNumber(), 1.5);
    EXPECT_NEAR(r[1].AsNumber(), 3.0, 1e-3);
    EXPECT_NEAR(r[2].AsNumber(), 1.5, 1e-3);
    // The point (2, 5, 0) is nearest to x 2 on the line, which is 2/3 of the way; the height of 5
    // does not matter. The script passes a plain table where a vector is wanted.
    EXPECT_NEAR(r[3].AsNumber(), 2.0 / 3.0, 1e-3);
    EXPECT_DOUBLE_EQ(r[4].AsNumber(), 1.0);
    // SetCartPosition moves the transform at once, as no frame is stepped before this check.
    EXPECT_NEAR(cart->transform()->position().x, 1.5f, 1e-3);
}

}  // namespace
