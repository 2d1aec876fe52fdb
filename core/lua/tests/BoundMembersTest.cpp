// The game's classes as scripts see them: every member that is a property reads (and, where
// scripts may set it, writes) as a property, every operation is a method. One table of cases over
// real objects: packed templates, a packed UI package, a pooled instance and a data asset.

#include <gtest/gtest.h>

#include <string>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/ui/gui/UIPackage.h"

using engine::lua::Value;
using zirvel::GameZirvel;
using zirvel::LuaManager;

namespace {

// Load starts three loads and returns its table at once; the callbacks fill in the fields. Cases
// builds the rows from those objects, and Check tries each member under pcall, so one failure is
// noted and the rest still run. For "r" it writes back the value just read and expects an error
// naming "read-only"; for "rw" it writes, reads again and compares with Same, because a vector may
// come back as another table. Writes stay in effect for later rows and for Values, which runs on
// the same objects.
constexpr const char* kMain = R"(
function Main() end

function Load()
    local o = {}
    local CoreUtil = Zirvel.CoreUtil
    CoreUtil.LoadAsset("Assets/GameRes/t/info.asset", function(a) o.info = a end)
    CoreUtil.LoadPrefabSync("Assets/GameRes/t/parts.prefab", function(go) o.parts = go end)
    CoreUtil.LoadPrefabSync("Assets/GameRes/t/pooled.prefab", function(go) o.pooled = go end)
    return o
end

-- The same value as scripts compare them: vectors by their components, curves by their shape.
local function Same(a, b)
    if type(a) == "table" and type(b) == "table" and a.x ~= nil then
        return math.abs(a.x - b.x) < 1e-4 and math.abs(a.y - b.y) < 1e-4 and math.abs(a.z - b.z) < 1e-4
    end
    if type(a) == "userdata" and type(b) == "userdata" and a.Evaluate ~= nil and b.Evaluate ~= nil then
        return a.length == b.length and a:Evaluate(0.5) == b:Evaluate(0.5)
    end
    return a == b
end

-- Each case: the class table or object, the member, and how scripts reach it:
--   "r"  a property they read; assigning it fails as read-only
--   "rw" a property they read and set; the value given is written and read back
--   "w"  a property they only set; reading it gives nil
--   "m"  a method (or a function of the class table)
--   "c"  a constant of the class table with the value given
function Cases(o)
    local parts = o.parts.transform
    local function part(name, type) return parts:Find(name).gameObject:GetComponent(type) end
    Zirvel.ExUIPackage.AddPackage("ui/shop")
    local holder = UIPackage.CreateObject("shop", "Holder")
    holder:SetModel("Models/Hero", Vector3.one, Vector3.zero, false)
    local typing = Zirvel.ExTypingEffect.New(UIPackage.CreateObject("shop", "Label"):GetChild("text"))
    local eraser = part("eraser", "Zirvel.UIEraserTexture")
    local cover = part("eraser/cover", "Image")
    local panel = part("panel", "Zirvel.WorldSpaceUI")
    local guide = part("guide", "Zirvel.GuideObj")
    local stick = part("stick", "Zirvel.JoystickGuide")
    local camera = part("cam", "Camera")
    local translate = part("cam", "Zirvel.CameraTranslate")
    local map = part("map", "Zirvel.MapLoader2")
    local particles = part("fx", "ParticleSystem")
    local clip = part("fx", "Zirvel.EffectClip")
    local reusable = o.pooled:GetComponent("Zirvel.ReusablePrefab")
    local download = Zirvel.CoreUtil.StartDownloadPack("http://127.0.0.1:9/pack", "p.zip",
        "00000000000000000000000000000000", 10, "dl", function() end)
    Zirvel.CoreUtil.DestroyGameObject(download.gameObject)
    local record = Rulmex.BundleSystem.AssetBundleShortData.New()
    local entry = Zirvel.ExUIPackage.UIPackagers:get_Item("shop")
    local callback = function() end
    local D = Zirvel.AsyncHttpDownload

    return {
        { Zirvel.GameDebug, "ForwardToDebug", "r" },
        { Zirvel.GameDebug, "Init", "m" }, { Zirvel.GameDebug, "OpenDebugReporter", "m" },
        { Zirvel.GameDebug, "Shutdown", "m" }, { Zirvel.GameDebug, "Log", "m" },
        { Zirvel.GameDebug, "LogFormat", "m" }, { Zirvel.GameDebug, "LogWarning", "m" },
        { Zirvel.GameDebug, "LogWarningFormat", "m" }, { Zirvel.GameDebug, "LogError", "m" },
        { Zirvel.GameDebug, "LogErrorFormat", "m" }, { Zirvel.GameDebug, "Assert", "m" },
        { Zirvel.CoreUtil, "_emojies", "r" },
        { Zirvel.SDKInterface, "Instance", "r" },
        { Zirvel.SDKInterface, "CallNativeFunction", "m" }, { Zirvel.SDKInterface.Instance, "CallFromNative", "m" },
        { Zirvel.ExUIPackage, "UIPackagers", "r" },
        { Zirvel.ExUIPackage, "AddPackage", "m" }, { Zirvel.ExUIPackage, "RemovePackage", "m" },
        { Zirvel.ExUIPackage, "RemoveAllPackages", "m" },
        { entry, "packageId", "rw", "shop0002" }, { entry, "retainCount", "rw", 3 },

        { holder, "Model", "rw", o.pooled }, { holder, "CanRotation", "rw", false },
        { holder, "ModelPosition", "rw", Vector3.New(1, 2, 3) }, { holder, "ModelScale", "rw", Vector3.New(2, 2, 2) },
        { holder, "ModelEulerAngles", "rw", Vector3.New(0, 90, 0) }, { holder, "ParticleScale", "w", Vector3.one },
        { holder, "ConstructFromXML", "m" }, { holder, "SetModel", "m" }, { holder, "SetZ", "m" },
        { Zirvel.Ex3DHolder, "New", "m" },
        { Zirvel.ExList, "New", "m" }, { Zirvel.ExList, "ConstructFromXML", "m" },
        { Zirvel.ExList, "SetBackground", "m" }, { Zirvel.ExList, "SetWidth", "m" },
        { Zirvel.ExList, "SetBound", "m" }, { Zirvel.ExList, "Insert", "m" }, { Zirvel.ExList, "Clear", "m" },
        { typing, "IsTyping", "r" }, { typing, "Cancel", "m" }, { Zirvel.ExTypingEffect, "New", "m" },
        { eraser, "m_image1", "rw", cover }, { eraser, "m_image2", "rw", cover }, { eraser, "m_image3", "rw", cover },
        { eraser, "OnPointerDown", "m" }, { eraser, "OnDrag", "m" }, { eraser, "OnPointerUp", "m" },
        { eraser, "Reset", "m" }, { eraser, "GetCurPos", "m" },
        { panel, "OneScaleDistance", "rw", 8 }, { panel, "downRatio", "rw", 0.25 },
        { panel, "maxScale", "rw", Vector3.New(1, 2, 3) },
        { panel, "SetUpCamera", "m" }, { panel, "SetUpUIItem", "m" }, { panel, "GetPanel", "m" },

        { guide, "m_name", "rw", "bag" }, { guide, "id", "rw", "g7" },
        { guide, "CanGuide", "m" }, { guide, "GetBounds", "m" }, { guide, "RegistOnComplete", "m" },
        { guide, "RemoveOnComplete", "m" }, { guide, "OnComplete", "m" },
        { stick, "uiCam", "rw", camera }, { stick, "m_name", "rw", "stick" },
        { stick, "OnPointerDown", "m" }, { stick, "OnDrag", "m" }, { stick, "OnPointerUp", "m" },

        { translate, "_camFar", "rw", parts }, { translate, "_camNear", "rw", parts },
        { translate, "nearFov", "rw", 12 }, { translate, "farFov", "rw", 40 },
        { translate, "moveDuration", "rw", 2 }, { translate, "speed", "rw", 3 },
        { translate, "translateCurve", "rw", AnimationCurve.Linear(0, 0, 2, 1) },
        { translate, "fovCurve", "rw", AnimationCurve.Constant(0, 1, 0.5) },
        { translate, "InstantMove", "rw", false },
        { translate, "MoveTo", "m" }, { translate, "MoveToNearPlace", "m" }, { translate, "MoveToFarPlace", "m" },

        { particles, "isPlaying", "r" }, { particles, "isPaused", "r" }, { particles, "isStopped", "r" },
        { particles, "isEmitting", "r" }, { particles, "time", "r" }, { clip, "SetArea", "m" },

        { reusable, "unusedTime", "r" }, { reusable, "path", "r" }, { reusable, "instance", "r" },
        { reusable, "gameObject", "r" },
        { reusable, "OutPool", "m" }, { reusable, "ReturnToPool", "m" }, { reusable, "Dispose", "m" },
        { reusable, "CanDispose", "m" },

        { download, "m_downUrl", "rw", "http://127.0.0.1:9/other" }, { download, "m_downFileName", "rw", "q.zip" },
        { download, "m_downFileSize", "rw", 20 }, { download, "m_md5", "rw", "ffffffffffffffffffffffffffffffff" },
        { download, "m_downDir", "rw", "dl2" }, { download, "m_luaCallback", "rw", callback },
        { download, "isDownLoadUpdate", "rw", true }, { download, "m_computedMd5", "r" },
        { download, "PendingDownload", "m" },
        { D, "UPDATE_STATE_START_DOWNLOAD", "c", 10000 }, { D, "UPDATE_STATE_DOWNLOADING", "c", 20000 },
        { D, "UPDATE_STATE_FINISH_DOWNLOAD", "c", 30000 }, { D, "UPDATE_STATE_DOWNLOAD_NETERROR", "c", -10000 },

        { Zirvel.ExamPerformance, "UpdateQualitySettings", "m" }, { Zirvel.ExamPerformance, "UpdateTextureQuality", "m" },
        { Zirvel.ExamPerformance, "HideActors", "m" }, { Zirvel.ExamPerformance, "HideShadowObjs", "m" },
        { Zirvel.ExamPerformance, "ExamLightsInScene", "m" }, { Zirvel.ExamPerformance, "ExamCamerasInScene", "m" },
        { Zirvel.ExamPerformance, "ClearDefaultMeaterials", "m" }, { Zirvel.ExamPerformance, "ExamLightmapTex", "m" },
        { Zirvel.ExamPerformance, "ExamTexture", "m" }, { Zirvel.ExamPerformance, "ExamMaterial", "m" },
        { Zirvel.ExamPerformance, "ExamAsset", "m" }, { Zirvel.ExamPerformance, "BoneBindingContainPhysicsBone", "m" },
        { Zirvel.ExamPerformance, "CheckFemaleAnimation", "m" },

        { o.info, "includeInBuild", "rw", false }, { o.info, "ReportAssets", "m" }, { o.info, "CheckAssets", "m" },
        { record, "fullName", "rw", "a.ab" }, { record, "hash", "rw", "h1" }, { record, "debugName", "rw", "a" },
        { record, "size", "rw", 4096 },

        { Zirvel.MapLoader, "Inst", "r" },
        { map, "CurrentRoom", "r" }, { map, "talkCam", "r" }, { map, "mapBuildingRoot", "r" },
        { map, "IsPlayerInDoor", "m" }, { map, "GetBattleRoom", "m" }, { map, "PlayCameraShakeScreen", "m" },
        { map, "SetPlayerToBattlePos", "m" },
    }
end

-- What does not hold, one line per case; and how many cases ran.
function Check(o)
    local wrong = {}
    local cases = Cases(o)
    for i, c in ipairs(cases) do
        local obj, name, kind, value = c[1], c[2], c[3], c[4]
        local function fail(what) wrong[#wrong + 1] = i .. " " .. name .. ": " .. what end
        if obj == nil then
            fail("no object")
        else
            local okRead, got = pcall(function() return obj[name] end)
            if not okRead then
                fail("read raised " .. tostring(got))
            elseif kind == "m" then
                if type(got) ~= "function" then fail("is not a method but " .. type(got)) end
            elseif kind == "c" then
                if got ~= value then fail("is " .. tostring(got) .. ", not " .. tostring(value)) end
            elseif kind == "w" then
                if got ~= nil then fail("reads " .. tostring(got)) end
                local okWrite, err = pcall(function() obj[name] = value end)
                if not okWrite then fail("write raised " .. tostring(err)) end
            elseif type(got) == "function" and type(value) ~= "function" then
                fail("is a method, not a property")
            elseif kind == "r" then
                local okWrite, err = pcall(function() obj[name] = got end)
                if okWrite then fail("was written")
                elseif not tostring(err):find("read%-only") then fail("write raised " .. tostring(err)) end
            else
                local okWrite, err = pcall(function() obj[name] = value end)
                if not okWrite then
                    fail("write raised " .. tostring(err))
                elseif not Same(obj[name], value) then
                    fail("reads back " .. tostring(obj[name]))
                end
            end
        end
    end
    return table.concat(wrong, "\n"), #cases
end

-- A few values behind the cases.
function Values(o)
    local E = Zirvel.ExamPerformance
    local texOk, texMessage = E.ExamTexture(nil)
    local matOk, matMessage = E.ExamMaterial(nil)
    local reusable = o.pooled:GetComponent("Zirvel.ReusablePrefab")
    local map = o.parts.transform:Find("map").gameObject:GetComponent("Zirvel.MapLoader2")
    map:SetPlayerToBattlePos({}, {})
    return texOk, texMessage, matOk, matMessage, reusable.gameObject == o.pooled, reusable.path,
        type(Zirvel.GameDebug.ForwardToDebug), Zirvel.SDKInterface.Instance.gameObject.name
end
)";

// Two components that Cases creates by name: Holder, extended as Ex3DHolder with a graph child,
// and Label, whose child "text" is handed to the typing effect. Renaming any of them breaks the
// script's lookups. The brace depth matters: a list made of string-led pairs becomes a JSON
// object, and the extra pair of braces around one makes it an array, which "items" and "children"
// need even for a single entry.
nlohmann::json ShopPackage() {
    return {{"id", "shop0001"},
            {"name", "shop"},
            {"items",
             {{{"id", "h1"}, {"name", "Holder"}, {"type", "component"}, {"size", {200, 300}}, {"extension", "Ex3DHolder"},
               {"children", {{{"type", "graph"}, {"name", "holder"}, {"size", {200, 300}}}}}},
              {{"id", "t1"}, {"name", "Label"}, {"type", "component"}, {"size", {100, 20}},
               {"children", {{{"type", "text"}, {"name", "text"}, {"size", {100, 20}}, {"text", "abc"}}}}}}}};
}

// The boot fixture brings the content writer, the packing step and the harness that steps frames;
// this class adds just the cleanup of UI packages.
class BoundMembersTest : public boottest::BootFixture {
protected:
    // The script adds the shop package through a static function, so the package belongs to no
    // object of this test and has to be removed explicitly.
    void TearDown() override { engine::gui::UIPackage::RemoveAllPackages(); }
};

// Runs in stages that depend on each other: write the content, pack it, boot the game, load the
// objects by script, run the table of cases, then look at a few values and at the log. The early
// stages use ASSERT, since the later ones would only fail in confusing ways without their objects.
TEST_F(BoundMembersTest, PropertiesReadAndWriteAsPropertiesAndOperationsAreMethods) {
    // Supplies the main script, whose global functions Load, Check and Values are called by name
    // further down.
    Content(kMain);
    // The script asks for "ui/shop"; the folder and the suffix in this path are added on the way
    // to the file. The packed id is shop0001, so the row that writes "shop0002" cannot pass by
    // reading the old value.
    content.Json("Assets/GameRes/ui/shop_gkui.bytes", ShopPackage());
    // This model lies under Resources, and SetModel names it as "Models/Hero", without that folder
    // or the extension.
    content.Json("Resources/Models/Hero.prefab", {{"name", "Hero"}});
    // Packed as true because the row for includeInBuild writes false: a setter that did nothing
    // would read back true and be reported. The guide's fields in the parts template work the same
    // way, with "g1" packed and "g7" written.
    content.Json("Assets/GameRes/t/info.asset", {{"type", "AssetInfo"}, {"fields", {{"includeInBuild", true}}}});
    // The template lists no components, yet the script fetches a ReusablePrefab from the loaded
    // instance, so that component has to come from the loading itself.
    content.Json("Assets/GameRes/t/pooled.prefab", {{"name", "Pooled"}});
    // A small texture for the eraser's RawImage, which refers to it by this path in the template
    // below.
    content.Texture("Assets/GameRes/t/scratch.png", 4, 4);
    // One child per component under test. The script finds them by path, such as "eraser/cover"
    // for the nested image, so names and nesting here must agree with the calls of part() in
    // Cases. References inside the template are written as paths below its root: "map/buildings"
    // names the child whose Transform becomes mapBuildingRoot.
    content.Json(
        "Assets/GameRes/t/parts.prefab",
        {{"name", "Parts"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"name", "panel"}, {"components", {{{"type", "WorldSpaceUI"}}}}},
           {{"name", "eraser"},
            {"components",
             {{{"type", "RawImage"}, {"fields", {{"texture", {{"$asset", "Assets/GameRes/t/scratch.png"}}}}}},
              {{"type", "UIEraserTexture"}}}},
            {"children", {{{"name", "cover"}, {"components", {{{"type", "Image"}}}}}}}},
           {{"name", "guide"}, {"components", {{{"type", "GuideObj"}, {"fields", {{"m_name", "guide"}, {"id", "g1"}}}}}}},
           {{"name", "stick"}, {"components", {{{"type", "JoystickGuide"}}}}},
           {{"name", "cam"}, {"components", {{{"type", "Camera"}}, {{"type", "CameraTranslate"}}}}},
           {{"name", "fx"}, {"components", {{{"type", "ParticleSystem"}}, {{"type", "EffectClip"}}}}},
           {{"name", "map"},
            {"components",
             {{{"type", "MapLoader2"}, {"fields", {{"mapBuildingRoot", {{"$ref", "map/buildings"}, {"component", "Transform"}}}}}}}},
            {"children", {{{"name", "buildings"}}}}}}}});
    // Packing comes after the last content line, so that all the files written above are part of
    // what the game loads.
    Pack();
    // Asking for the game gives the booted root, and the next line reaches the same root through
    // existing().
    ASSERT_NE(GameZirvel::game(), nullptr);
    // A borrowed pointer: the root keeps ownership of the manager, so it is good for as long as
    // the root lives.
    LuaManager* lua = GameZirvel::existing()->luaManager.get();
    ASSERT_NE(lua, nullptr);
    // The result is empty when the call fails, so it is tested before its size. On failure the
    // harness log is printed, which is where a script error can be found.
    auto loaded = lua->CallFunction("Load", {});
    ASSERT_TRUE(loaded && loaded->size() == 1) << harness.log().Dump();
    // This refers to the script's own table and is no snapshot, so a field that a callback sets
    // later becomes visible through it.
    engine::lua::LuaTableRef o = (*loaded)[0].AsTable();
    // The info asset may arrive some frames after Load returns, so frames are stepped until the
    // field is set. The limit turns a load that never finishes into a failure in place of a hang.
    ASSERT_TRUE(harness.StepUntil([&] { return !o.Get("info").IsNil(); }, 30)) << harness.log().Dump();
    // Both templates are checked here because Cases indexes them right away; a nil would surface
    // as a script error in the middle of building the table, without saying which load was at
    // fault.
    ASSERT_FALSE(o.Get("parts").IsNil()) << harness.log().Dump();
    ASSERT_FALSE(o.Get("pooled").IsNil()) << harness.log().Dump();

    // Check returns two values, the joined failure lines and the number of rows.
    auto checked = lua->CallFunction("Check", {Value(o)});
    ASSERT_TRUE(checked && checked->size() == 2) << harness.log().Dump();
    // Comparing with the empty string makes the test print the failures themselves, each with its
    // row number, member name and what went wrong.
    EXPECT_EQ((*checked)[0].AsString(), "") << harness.log().Dump();
    // Guards against rows being lost unnoticed, since a shorter table would also give no failures.
    // Adding or removing a row means changing this number. Script numbers are compared as doubles.
    EXPECT_EQ((*checked)[1].AsNumber(), 134.0);

    // Runs after Check on purpose of the shared objects: the pooled instance and the map are the
    // ones the rows have already written to.
    auto v = lua->CallFunction("Values", {Value(o)});
    ASSERT_TRUE(v && v->size() == 8) << harness.log().Dump();
    // The first four results are two pairs of verdict and message: a nil texture and a nil
    // material both pass the exam with an empty message.
    EXPECT_TRUE((*v)[0].AsBool());
    EXPECT_EQ((*v)[1].AsString(), "");
    EXPECT_TRUE((*v)[2].AsBool());
    EXPECT_EQ((*v)[3].AsString(), "");
    // The component's gameObject and the object that the load callback received must compare equal
    // in script, even though they were reached in different ways.
    EXPECT_TRUE((*v)[4].AsBool());
    // The pooled instance remembers the full asset path it was loaded from, extension included.
    EXPECT_EQ((*v)[5].AsString(), "Assets/GameRes/t/pooled.prefab");
    // The type proves that the flag is read as a value; a member bound as a method would give
    // "function" here.
    EXPECT_EQ((*v)[6].AsString(), "boolean");
    // The interface's component sits on a game object that bears the root's name.
    EXPECT_EQ((*v)[7].AsString(), "GameZirvel");
    // Values calls SetPlayerToBattlePos with two empty tables. The call must log this error and
    // not raise one, as Values goes on to return its eight results. The text is a prefix, so
    // details may follow it.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "battle: no battle room can be loaded "));
    // The downloader goes at the end of the next frame.
    harness.Step(2);
}

}  // namespace
