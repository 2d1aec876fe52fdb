// The engine, base-library and runtime types as a game's scripts drive them: a packed scene
// template with a camera, an animated and sounding hero, a collider, a light, particles and a
// UI panel, reached and changed from Lua alone; then every kind of bad call, which must come
// back as a script error naming what went wrong.

#include <gtest/gtest.h>

#include <string>

#include "core/lua/LuaManager.h"
#include "core/root/tests/BootFixture.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/PlayerPrefs.h"

namespace {

using engine::lua::Value;
using nlohmann::json;
using zirvel::GameZirvel;

// The entry functions are globals because the fixture calls them by name through CallFunction.
// Check and CheckMore run each {name, function} pair under pcall, so a check that fails or raises
// becomes one line of text and the rest still run. The tables themselves are built outside pcall:
// an error in the locals at the top of Checks, MoreChecks or BadCalls ends the whole call. The
// delimiter "lua" is needed because the text contains a closing parenthesis followed by a quote,
// as in "(argument 1 of Transform.SetParent)", which would end a plain raw string.
constexpr const char* kMain = R"lua(
function Main() end

function Load()
    local o = {}
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/t/stage.prefab", function(go) o.stage = go end)
    return o.stage
end

local function near(a, b) return math.abs(a - b) < 1e-3 end
local function nearV(a, b) return near(a.x, b.x) and near(a.y, b.y) and near(a.z, b.z) end
-- True when every term holds, else false and the number of the first that does not.
local function all(...)
    for i = 1, select("#", ...) do
        if not select(i, ...) then return false, "term " .. i end
    end
    return true
end

-- Each check returns true, or false and what it saw.
function Checks(stage)
    local t = stage.transform
    local hero = t:Find("hero")
    local made = GameObject.New("made")
    return {
        { "scene object made by the script", function()
            made.layer = 5
            made.tag = "Player"
            made.transform.parent = t
            return made.name == "made" and made.layer == 5 and made:CompareTag("Player") and made.transform.parent == t
                and GameObject.Find("made") == made, made.name
        end },
        { "activity", function()
            made:SetActive(false)
            local hidden = not made.activeSelf and not made.activeInHierarchy
            made:SetActive(true)
            t.gameObject:SetActive(false)
            local parentOff = made.activeSelf and not made.activeInHierarchy
            t.gameObject:SetActive(true)
            return hidden and parentOff and made.activeInHierarchy
        end },
        { "children by index and by path", function()
            local body = t:Find("hero/Body")
            return body ~= nil and body.parent == hero and hero.childCount == 2 and hero:GetChild(0) == body
                and t:Find("nothing") == nil and body.root == t, hero.childCount
        end },
        { "local and world placement", function()
            hero.localPosition = Vector3.New(1, 2, 3)
            hero.localScale = Vector3.New(2, 2, 2)
            hero.localEulerAngles = Vector3.New(0, 90, 0)
            local body = hero:Find("Body")
            body.localPosition = Vector3.New(1, 0, 0)
            -- (1, 0, 0) scaled by 2 and turned a quarter about y is (0, 0, -2) from the hero
            return nearV(body.position, Vector3.New(1, 2, 1)) and nearV(hero.lossyScale, Vector3.New(2, 2, 2))
                and nearV(hero:TransformPoint(Vector3.New(1, 0, 0)), Vector3.New(1, 2, 1))
                and nearV(hero:InverseTransformPoint(Vector3.New(1, 2, 1)), Vector3.New(1, 0, 0))
                and nearV(hero:TransformDirection(Vector3.New(0, 0, 1)), Vector3.New(1, 0, 0))
                and nearV(hero:InverseTransformDirection(Vector3.New(1, 0, 0)), Vector3.New(0, 0, 1))
                and nearV(hero.forward, Vector3.New(1, 0, 0)) and nearV(hero.right, Vector3.New(0, 0, -1))
                and nearV(hero.up, Vector3.New(0, 1, 0)), tostring(body.position)
        end },
        { "look-at, rotate and translate", function()
            hero.position = Vector3.zero
            hero.localScale = Vector3.one
            hero:LookAt(Vector3.New(0, 0, -5))
            local back = nearV(hero.forward, Vector3.New(0, 0, -1))
            hero.rotation = Quaternion.identity
            hero:Rotate(0, 90, 0)
            local turned = nearV(hero.eulerAngles, Vector3.New(0, 90, 0))
            hero:Translate(Vector3.New(0, 0, 2))
            local moved = nearV(hero.position, Vector3.New(2, 0, 0))
            hero:Translate(Vector3.New(0, 1, 0), Space.World)
            return back and turned and moved and nearV(hero.position, Vector3.New(2, 1, 0)), tostring(hero.position)
        end },
        { "re-parenting keeps or resets the world pose", function()
            local a = GameObject.New("a").transform
            local b = GameObject.New("b").transform
            b.position = Vector3.New(5, 0, 0)
            a.position = Vector3.New(1, 1, 1)
            a:SetParent(b)
            local kept = nearV(a.position, Vector3.New(1, 1, 1)) and nearV(a.localPosition, Vector3.New(-4, 1, 1))
            a:SetParent(b, false)
            local local_ = nearV(a.localPosition, Vector3.New(-4, 1, 1)) and nearV(a.position, Vector3.New(1, 1, 1))
            a:SetParent(nil)
            Object.Destroy(a.gameObject)
            Object.Destroy(b.gameObject)
            return kept and local_ and a.parent == nil
        end },
        { "components by type name", function()
            local anim = hero.gameObject:GetComponent("Animator")
            local colliders = t.gameObject:GetComponentsInChildren("Collider")
            local added = made:AddComponent("AudioSource")
            local inParent = hero:Find("Body").gameObject:GetComponentInParent("Animator")
            return anim ~= nil and #colliders == 3 and colliders[1]:GetComponent("Rigidbody") ~= nil and added ~= nil
                and made:GetComponent("AudioSource") == added and inParent == anim
                and made:AddComponent("NoSuchType") == nil, #colliders
        end },
        { "camera", function()
            local cam = t:Find("cam"):GetComponent("Camera")
            cam.fieldOfView = 60
            cam.nearClipPlane = 0.5
            cam.transform.position = Vector3.New(0, 0, -10)
            cam.transform.rotation = Quaternion.identity
            local p = cam:WorldToViewportPoint(Vector3.zero)
            local ray = cam:ViewportPointToRay(Vector3.New(0.5, 0.5, 0))
            return cam.fieldOfView == 60 and cam.nearClipPlane == 0.5 and near(p.x, 0.5) and near(p.y, 0.5)
                and near(p.z, 10) and nearV(ray.direction, Vector3.New(0, 0, 1)) and Camera.main == cam, tostring(p)
        end },
        { "animator", function()
            local anim = hero.gameObject:GetComponent("Animator")
            anim:Play("Walk")
            anim:Update(0)
            local walking = anim:GetCurrentAnimatorStateInfo(0):IsName("Walk")
            anim.speed = 2
            return walking and anim.speed == 2 and anim:HasState(0, Animator.StringToHash("Idle"))
        end },
        { "audio source", function()
            local src = hero.gameObject:GetComponent("AudioSource")
            src.volume = 0.5
            src.loop = true
            src:Play()
            local playing = src.isPlaying
            src:Stop()
            return near(src.clip.length, 2) and src.volume == 0.5 and src.loop and playing and not src.isPlaying
                and src.clip.name == "ding", src.clip and src.clip.length
        end },
        { "light, renderer, particles, collider, rigidbody", function()
            local light = t:Find("lamp"):GetComponent("Light")
            light.intensity = 2
            light.type = LightType.Point
            local body = hero:Find("Body"):GetComponent("SkinnedMeshRenderer")
            local i = body:GetBlendShapeIndex("blink")
            body:SetBlendShapeWeight(i, 40)
            local fx = hero:Find("fx"):GetComponent("ParticleSystem")
            fx:Play()
            local box = hero.gameObject:GetComponent("BoxCollider")
            box.size = Vector3.New(2, 2, 2)
            local rb = hero.gameObject:GetComponent("Rigidbody")
            rb.mass = 3
            return light.intensity == 2 and light.type == 2 and body:GetBlendShapeWeight(i) == 40 and body.blendShapeCount == 1
                and fx.isPlaying and nearV(box.size, Vector3.New(2, 2, 2)) and rb.mass == 3
                and body.shadowCastingMode == ShadowCastingMode.On
        end },
        { "physics ray hits the hero's box", function()
            Physics.SyncTransforms()
            local ok, hit = Physics.Raycast(Ray.New(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1)), 100)
            local miss = Physics.Raycast(Ray.New(Vector3.New(50, 1, -10), Vector3.New(0, 0, 1)), 100)
            return ok and hit.transform == hero and near(hit.distance, 9) and miss == false, hit and hit.distance
        end },
        { "rect transform", function()
            local rt = t:Find("ui/panel"):GetComponent("RectTransform")
            rt.sizeDelta = Vector2.New(200, 100)
            rt.anchoredPosition = Vector2.New(10, 20)
            local corners = rt:GetWorldCorners()
            return rt.rect.width == 200 and rt.anchoredPosition.y == 20 and #corners == 4, rt.rect.width
        end },
        { "time, application, screen", function()
            return Time.deltaTime > 0 and Time.frameCount > 0 and Time.timeScale == 1 and Application.isPlaying
                and not Application.isEditor and Screen.width > 0 and Application.persistentDataPath ~= ""
                and Application.platform == RuntimePlatform.LinuxPlayer, Time.deltaTime
        end },
        { "player preferences", function()
            PlayerPrefs.SetInt("coins", 12)
            PlayerPrefs.SetString("hero", "Lin")
            PlayerPrefs.SetFloat("volume", 0.25)
            local got = PlayerPrefs.GetInt("coins") == 12 and PlayerPrefs.GetString("hero") == "Lin"
                and PlayerPrefs.GetFloat("volume") == 0.25 and PlayerPrefs.GetInt("none", 7) == 7
            PlayerPrefs.DeleteKey("hero")
            return got and not PlayerPrefs.HasKey("hero") and PlayerPrefs.HasKey("coins")
        end },
        { "input without touches", function()
            return Input.touchCount == 0 and #Input.touches == 0 and not Input.GetKey(KeyCode.Space)
                and not Input.GetKeyDown("space") and Input.GetAxis("Horizontal") == 0 and KeyCode.A == 97
        end },
        { "maths and randomness", function()
            Random.InitState(7)
            local a = Random.Range(0, 10)
            Random.InitState(7)
            local b = Random.Range(0, 10)
            local f = Random.Range(0.5, 0.75)
            return a == b and a >= 0 and a < 10 and math.floor(a) == a and f >= 0.5 and f <= 0.75
                and Mathf.Clamp(5, 0, 1) == 1 and Mathf.RoundToInt(2.5) == 2 and near(Mathf.Lerp(0, 10, 0.5), 5)
                and near(Mathf.Deg2Rad * 180, math.pi)
        end },
        { "scenes", function()
            local s = SceneManager.GetActiveScene()
            return s:IsValid() and s.isLoaded and SceneManager.sceneCount >= 1 and stage.scene.handle == s.handle
        end },
        { "geometry values", function()
            local b = Bounds.New(Vector3.zero, Vector3.New(2, 2, 2))
            b:Encapsulate(Vector3.New(3, 0, 0))
            local hit, d = b:IntersectRay(Ray.New(Vector3.New(0, 0, -5), Vector3.New(0, 0, 1)))
            local p = Plane.New(Vector3.up, Vector3.zero)
            return b:Contains(Vector3.New(2.5, 0, 0)) and hit and near(d, 4) and near(p:GetDistanceToPoint(Vector3.New(0, 3, 0)), 3)
        end },
        { "base library: texts", function()
            local S = System.String
            return S.Format("{0} has {1:F1} hp", "Lin", 3.25) == "Lin has 3.3 hp" and S.IsNullOrEmpty(nil)
                and S.IsNullOrEmpty("") and not S.IsNullOrEmpty("a") and S.Join(",", {"a", "b"}) == "a,b"
                and #S.Split("a,b,,c", ",") == 4 and S.Trim("  x ") == "x" and S.Replace("aXbX", "X", "-") == "a-b-"
                and S.StartsWith("hello", "he") and S.EndsWith("hello", "lo") and S.Empty == "", S.Format("{0:F1}", 3.25)
        end },
        { "base library: list", function()
            local l = System.Collections.Generic.List.New()
            l:Add("a") l:Add(2) l:Add(made) l:Insert(0, true)
            local ok = l.Count == 4 and l:get_Item(0) == true and l:get_Item(3) == made and l:IndexOf(2) == 2
            l:RemoveAt(0)
            l:set_Item(0, "z")
            local removed = l:Remove(2)
            local t = l:ToTable()
            return ok and removed and l.Count == 2 and t[1] == "z" and t[2] == made and l:Contains(made)
                and l:ToArray().Length == 2
        end },
        { "base library: dictionary keeps insertion order", function()
            local d = System.Collections.Generic.Dictionary.New()
            d:Add("b", 1) d:Add(3, "three") d:set_Item("a", { n = 1 }) d:set_Item("b", 2)
            local found, v = d:TryGetValue(3)
            local missing = d:TryGetValue("zz")
            local keys = d.Keys
            local removed = d:Remove(3)
            return d.Count == 2 and found and v == "three" and not missing and keys[1] == "b" and keys[2] == 3
                and keys[3] == "a" and d:get_Item("b") == 2 and d:get_Item("a").n == 1 and removed
                and not d:ContainsKey(3) and d:GetPairs()[2].Key == "a"
        end },
        { "base library: array, type, enum, exception", function()
            local a = System.Array.New(3)
            a:SetValue("x", 2)
            local T = System.Type.GetType("Transform")
            return a.Length == 3 and a:GetValue(2) == "x" and a:GetValue(0) == nil and T.Name == "Transform"
                and System.Type.GetType("NoSuchClass") == nil and System.Enum.GetName(KeyCode, 97) == "A"
                and System.Enum.Parse(LightType, "Point") == 2
                and System.Exception.New("bad"):ToString() == "System.Exception: bad"
                and System.Type.GetType("Zirvel.CoreUtil").Name == "CoreUtil"
        end },
        { "base library: maths and conversions", function()
            local M, C = System.Math, System.Convert
            local bytes = C.FromBase64String(C.ToBase64String("hi!?"))
            return M.Round(2.5) == 2 and M.Round(3.5) == 4 and M.Round(1.005, 2) == 1 and M.Truncate(-1.7) == -1
                and M.Sign(-3) == -1 and M.Clamp(5, 1, 3) == 3 and C.ToInt32(2.5) == 2 and C.ToInt32(" 42 ") == 42
                and C.ToDouble("1.5") == 1.5 and C.ToBoolean("TRUE") and C.ToString(1.5) == "1.5"
                and C.ToString(true) == "True" and C.ToBase64String("hi!?") == "aGkhPw==" and bytes:ToString() == "hi!?"
        end },
        { "base library: dates and durations", function()
            local d = System.DateTime.New(2024, 2, 28, 23, 0, 0)
            local next = d:AddHours(2)
            local span = next:Subtract(d)
            local long = System.TimeSpan.FromSeconds(90061.5)
            return next.Month == 2 and next.Day == 29 and next.Hour == 1 and span.TotalHours == 2
                and System.DateTime.IsLeapYear(2024) and System.DateTime.DaysInMonth(2023, 2) == 28
                and d:ToString("yyyy-MM-dd HH:mm") == "2024-02-28 23:00" and long:ToString() == "1.01:01:01.5000000"
                and System.TimeSpan.New(1, 2, 3).TotalSeconds == 3723 and System.DateTime.Now.Year >= 2024, long:ToString()
        end },
        { "base library: builder, encoding, paths, files", function()
            local sb = System.Text.StringBuilder.New("a")
            sb:Append("b") sb:Append(1.5) sb:AppendLine() sb:Insert(0, ">") sb:Remove(1, 1)
            local U = System.Text.Encoding.UTF8
            local bytes = U:GetBytes("中文")
            local P = System.IO.Path
            local file = P.Combine(Application.persistentDataPath, "note.txt")
            System.IO.File.WriteAllText(file, "saved")
            local read = System.IO.File.ReadAllText(file)
            System.IO.File.Delete(file)
            return sb:ToString() == ">b1.5\n" and sb.Length == 6 and bytes.Length == 6 and U:GetString(bytes) == "中文"
                and U:GetString(LuaInterface.LuaByteBuffer.New("a\255b")) == "a\239\191\189b"
                and P.GetFileName("a/b/c.txt") == "c.txt" and P.GetExtension("a/b.c/d") == ""
                and P.GetFileNameWithoutExtension("x/y.lua.bytes") == "y.lua" and P.ChangeExtension("a/b.txt", "json") == "a/b.json"
                and P.GetDirectoryName("a/b/c") == "a/b" and read == "saved" and not System.IO.File.Exists(file) and not System.IO.File.Exists("/etc/passwd"), sb:ToString()
        end },
        { "runtime: functions, tables, coroutines, byte buffers", function()
            local f = LuaInterface.LuaFunction.New(function(a, b) return a + b, "two" end)
            local sum, two = f:Call(1, 2)
            local tbl = LuaInterface.LuaTable.New({ 1, 2, 3 })
            tbl:set("k", "v")
            local co = LuaInterface.LuaThread.New(coroutine.create(function(x) local y = coroutine.yield(x + 1) return y * 2 end))
            local ok1, r1 = co:Resume(1)
            local ok2, r2 = co:Resume(5)
            local buf = LuaInterface.LuaByteBuffer.New("\1\2\255")
            f:Dispose()
            return sum == 3 and two == "two" and tbl.Length == 3 and tbl:get("k") == "v" and tbl:ToTable()[2] == 2
                and ok1 and r1 == 2 and ok2 and r2 == 10 and co.status == "dead" and buf.Length == 3 and buf:GetByte(2) == 255
                and not f.IsAlive and LuaInterface.LuaState.GetMemoryKB() > 0
                and LuaInterface.Debugger.Traceback("here"):find("here") == 1
        end },
        { "destroying and the null test", function()
            local gone = GameObject.New("gone")
            Object.DestroyImmediate(gone)
            return Object.IsNull(gone) and Object.IsNull(nil) and not Object.IsNull(made) and GameObject.Find("gone") == nil
        end },
    }
end

function Check(stage)
    local wrong = {}
    local checks = Checks(stage)
    for _, c in ipairs(checks) do
        local ok, result, seen = pcall(c[2])
        if not ok then wrong[#wrong + 1] = c[1] .. ": raised " .. tostring(result)
        elseif not result then wrong[#wrong + 1] = c[1] .. ": saw " .. tostring(seen) end
    end
    return table.concat(wrong, "\n"), #checks
end

-- Each case: the call and a piece of the script error it must raise.
function BadCalls(stage)
    local t = stage.transform
    local dead = GameObject.New("dead")
    local deadT = dead.transform
    Object.DestroyImmediate(dead)
    local cam = t:Find("cam"):GetComponent("Camera")
    local src = t:Find("hero"):GetComponent("AudioSource")
    local list = System.Collections.Generic.List.New()
    local dict = System.Collections.Generic.Dictionary.New()
    return {
        { function() return t:GetChild() end, "invalid arguments to method: Transform.GetChild" },
        { function() return t:GetChild("0") end, "invalid arguments to method: Transform.GetChild" },
        { function() return t:GetChild(99) end, "child index 99 is out of range" },
        { function() return t:GetChild(-1) end, "child index -1 is out of range" },
        { function() return t:Find(nil) end, "invalid arguments to method: Transform.Find" },
        { function() t.position = "here" end, "invalid arguments to method: Transform.position" },
        { function() t.localScale = nil end, "invalid arguments to method: Transform.localScale" },
        { function() t:SetParent(5) end, "invalid arguments to method: Transform.SetParent" },
        { function() t:LookAt() end, "invalid arguments to method: Transform.LookAt" },
        { function() t.childCount = 3 end, "property Transform.childCount is read-only" },
        { function() t.nothing = 3 end, "Transform has no member nothing" },
        { function() stage:SetActive(nil) end, "invalid arguments to method: GameObject.SetActive" },
        { function() stage:SetActive() end, "invalid arguments to method: GameObject.SetActive" },
        { function() stage.layer = 32 end, "layer 32 is not between 0 and 31" },
        { function() stage.tag = {} end, "invalid arguments to method: GameObject.tag" },
        { function() return stage:GetComponent() end, "invalid arguments to method: GameObject.GetComponent" },
        { function() return GameObject.Find(nil) end, "invalid arguments to method: GameObject.Find" },
        { function() return GameObject.New(1, 2) end, "invalid arguments to ctor method: GameObject.New" },
        { function() return dead.transform end, "destroyed object of class GameObject (member 'transform')" },
        { function() return deadT.position end, "destroyed object of class Transform (member 'position')" },
        { function() dead:SetActive(true) end, "destroyed object of class GameObject (member 'SetActive')" },
        { function() t:SetParent(deadT) end, "destroyed object of class Transform (argument 1 of Transform.SetParent)" },
        { function() t:LookAt(deadT) end, "destroyed object of class Transform (argument 1 of Transform.LookAt)" },
        { function() Object.Destroy(dead) end, "destroyed object of class GameObject (argument 1 of Object.Destroy)" },
        { function() return Object.Instantiate(dead) end, "destroyed object of class GameObject (argument 1 of Object.Instantiate)" },
        { function() return Zirvel.CoreUtil.UnloadPrefab(dead) end, "destroyed object of class GameObject (argument 1 of Zirvel.CoreUtil.UnloadPrefab)" },
        { function() t.parent = deadT end, "destroyed object of class Transform (argument 1 of Transform.parent)" },
        { function() cam.fieldOfView = nil end, "invalid arguments to method: Camera.fieldOfView" },
        { function() cam.aspect = 0 end, "aspect must be above 0" },
        { function() cam.clearFlags = 9 end, "clearFlags 9 is not a clear mode" },
        { function() return cam:WorldToScreenPoint(1) end, "invalid arguments to method: Camera.WorldToScreenPoint" },
        { function() src.volume = "loud" end, "invalid arguments to method: AudioSource.volume" },
        { function() src.pitch = 0 / 0 end, "pitch must be a finite number" },
        { function() src:PlayOneShot(deadT) end, "invalid arguments to method: AudioSource.PlayOneShot" },
        { function() return t:Find("hero"):GetComponent("Animator"):Play() end, "invalid arguments to method: Animator.Play" },
        { function() Time.timeScale = -1 end, "timeScale must be between 0 and 100" },
        { function() Time.deltaTime = 1 end, "property Time.deltaTime is read-only" },
        { function() return PlayerPrefs.GetInt() end, "invalid arguments to method: PlayerPrefs.GetInt" },
        { function() PlayerPrefs.SetInt("k", "v") end, "invalid arguments to method: PlayerPrefs.SetInt" },
        { function() return Input.GetTouch(0) end, "touch index 0 is out of range (0 touches)" },
        { function() return Input.GetKey({}) end, "invalid arguments to method: Input.GetKey" },
        { function() Screen.SetResolution(0, 10, false) end, "a resolution is at least 1 by 1" },
        { function() return SceneManager.GetSceneAt(99) end, "scene index 99 is out of range" },
        { function() return Mathf.Clamp(1) end, "invalid arguments to method: Mathf.Clamp" },
        { function() return Physics.Raycast("ray") end, "invalid arguments to method: Physics.Raycast" },
        { function() return Ray.New(1) end, "invalid arguments to ctor method: Ray.New" },
        { function() return list:get_Item(0) end, "index 0 is out of range (0 items)" },
        { function() list:Insert(2, "x") end, "index 2 is out of range for an insert" },
        { function() return dict:get_Item("none") end, "the key was not present in the dictionary" },
        { function() dict:Add("k", 1) dict:Add("k", 2) end, "an item with the same key has already been added" },
        { function() dict:Add({}, 1) end, "a dictionary key is a text, a number or a boolean" },
        { function() dict:Add(0 / 0, 1) end, "NaN is not a dictionary key" },
        { function() return System.Array.New(-1) end, "an array cannot have -1 items" },
        { function() return System.Convert.ToInt32("abc") end, "the input string 'abc' was not in a correct format" },
        { function() return System.Convert.ToInt32(1e10) end, "too large or too small for an Int32" },
        { function() return System.Convert.FromBase64String("abc") end, "not a valid Base-64 string" },
        { function() return System.Convert.ToBoolean("yes") end, "was not recognized as a valid Boolean" },
        { function() return System.DateTime.New(2023, 2, 29) end, "unrepresentable date" },
        { function() return System.DateTime.New(9999, 12, 31):AddDays(1) end, "unrepresentable date" },
        { function() return System.Math.Round(1, 16) end, "rounding digits must be between 0 and 15" },
        { function() return System.String.Format(nil) end, "invalid arguments to method: System.String.Format" },
        { function() return System.Enum.Parse(KeyCode, "Nope") end, "requested value 'Nope' was not found" },
        { function() return System.IO.File.ReadAllText("no/such/file") end, "could not find file '" },
        { function() return System.IO.File.ReadAllText("/etc/hostname") end, "refused path outside the persistent folder: '/etc/hostname'" },
        { function() System.IO.File.WriteAllText("../../../outside.txt", "x") end, "refused path outside the persistent folder" },
        { function() System.IO.File.Delete(Application.persistentDataPath) end, "refused path outside the persistent folder" },
        { function() return LuaInterface.LuaByteBuffer.New("ab"):GetByte(2) end, "byte 2 is out of range (2 bytes)" },
        { function() return LuaInterface.LuaTable.New({}):set(nil, 1) end, "invalid arguments to method: LuaInterface.LuaTable.set" },
        { function() return LuaInterface.LuaThread.New(1) end, "invalid arguments to ctor method: LuaInterface.LuaThread.New" },
        { function()
            local f = LuaInterface.LuaFunction.New(function() end)
            f:Dispose()
            return f:Call()
        end, "the function has been disposed" },
        { function() return LuaInterface.LuaFunction.Call(5) end, "invalid arguments to method: LuaInterface.LuaFunction.Call" },
    }
end


-- The rest of the members, each used once the way a script would.
function MoreChecks(stage)
    local t = stage.transform
    local hero = t:Find("hero")
    local extra = t:Find("extra")
    local cam = t:Find("cam"):GetComponent("Camera")
    local src = hero:GetComponent("AudioSource")
    return {
        { "objects: names, copies, kept objects, messages", function()
            local copy = Object.Instantiate(extra.gameObject)
            local under = Object.Instantiate(extra.gameObject, t)
            local world = Object.Instantiate(extra.gameObject, t, true)
            local placed = Object.Instantiate(extra.gameObject, Vector3.New(1, 2, 3), Quaternion.identity)
            local placedUnder = Object.Instantiate(extra.gameObject, Vector3.New(1, 2, 3), Quaternion.identity, t)
            copy.name = "copy"
            Object.DontDestroyOnLoad(copy)
            local ok = copy:ToString() == "copy" and under.transform.parent == t and world.transform.parent == t
                and nearV(placed.transform.position, Vector3.New(1, 2, 3)) and placedUnder.transform.parent == t
                and copy:GetInstanceID() ~= extra.gameObject:GetInstanceID() and not copy:SendMessage("NoSuchMessage")
            for _, o in ipairs({ copy, under, world, placed, placedUnder }) do Object.Destroy(o) end
            Object.Destroy(GameObject.New("later"), 0.5)
            return ok
        end },
        { "tags, inactive children, parents", function()
            extra.gameObject.tag = "Respawn"
            local tagged = GameObject.FindWithTag("Respawn") == extra.gameObject and #GameObject.FindGameObjectsWithTag("Respawn") == 1
            local sphere = extra:Find("ball"):GetComponent("SphereCollider")
            sphere.gameObject:SetActive(false)
            local hidden = #extra.gameObject:GetComponentsInChildren("SphereCollider") == 0
                and #extra.gameObject:GetComponentsInChildren("SphereCollider", true) == 1
                and #extra:GetComponentsInChildren("SphereCollider", true) == 1 and #extra:GetComponentsInChildren("Collider") == 1
            sphere.gameObject:SetActive(true)
            return all(tagged, hidden, sphere.tag == "Untagged", not sphere:CompareTag("Respawn"),
                sphere:GetComponentInParent("Transform") == sphere.transform, sphere.isActiveAndEnabled)
        end },
        { "siblings and hierarchy", function()
            local p = GameObject.New("s0").transform
            local a = GameObject.New("s1").transform
            local b = GameObject.New("s2").transform
            p:SetParent(t) a:SetParent(p) b:SetParent(p)
            b:SetAsFirstSibling()
            local first = p:GetChild(0) == b and b:GetSiblingIndex() == 0
            b:SetAsLastSibling()
            a:SetSiblingIndex(1)
            local ok = first and a:GetSiblingIndex() == 1 and p:GetChild(1) == a and a:IsChildOf(t) and not t:IsChildOf(a)
                and not a:IsChildOf(nil)
            p:DetachChildren()
            ok = ok and p.childCount == 0 and a.parent == nil
            Object.Destroy(a.gameObject) Object.Destroy(b.gameObject) Object.Destroy(p.gameObject)
            return ok
        end },
        { "poses, vectors and change marks", function()
            local x = extra
            x.localScale = Vector3.New(2, 2, 2)
            x:SetPositionAndRotation(Vector3.New(1, 0, 0), Quaternion.Euler(0, 90, 0))
            local v = x:TransformVector(Vector3.New(0, 0, 1))
            local back = x:InverseTransformVector(v)
            x.hasChanged = false
            x:RotateAround(Vector3.zero, Vector3.up, 90)
            local rotated = nearV(x.position, Vector3.New(0, 0, -1)) and x.hasChanged
            x.localRotation = Quaternion.identity
            x:Rotate(Vector3.New(0, 0, 90), Space.World)
            x:Rotate(Vector3.up, 90)
            x:Rotate(Vector3.up, 90, Space.Self)
            x:Translate(1, 0, 0)
            x:Translate(Vector3.New(0, 1, 0), hero)
            x:LookAt(hero, Vector3.up)
            x:LookAt(Vector3.New(0, 0, 10), Vector3.up)
            x.forward = Vector3.New(1, 0, 0)
            local f = nearV(x.forward, Vector3.New(1, 0, 0))
            x.right = Vector3.New(0, 0, -1)
            x.up = Vector3.up
            local ok = nearV(v, Vector3.New(2, 0, 0)) and nearV(back, Vector3.New(0, 0, 1)) and rotated and f
                and nearV(x:TransformPoint(0, 0, 0), x.position) and nearV(x.localEulerAngles, x.eulerAngles)
            -- Out of the way of the physics queries below.
            x.position = Vector3.New(-20, 0, 0)
            x.localScale = Vector3.one
            x.rotation = Quaternion.identity
            return ok
        end },
        { "rect transform layout", function()
            local rt = t:Find("ui/panel"):GetComponent("RectTransform")
            rt.anchorMin = Vector2.New(0, 0) rt.anchorMax = Vector2.New(1, 1) rt.pivot = Vector2.New(0.5, 0.5)
            rt.offsetMin = Vector2.New(10, 10) rt.offsetMax = Vector2.New(-10, -10)
            local a = rt.anchorMin.x == 0 and rt.anchorMax.y == 1 and rt.pivot.x == 0.5 and rt.offsetMin.x == 10 and rt.offsetMax.y == -10
            rt.anchorMin = Vector2.New(0.5, 0.5) rt.anchorMax = Vector2.New(0.5, 0.5)
            rt:SetSizeWithCurrentAnchors(0, 120)
            rt:SetSizeWithCurrentAnchors(1, 60)
            rt.anchoredPosition3D = Vector3.New(1, 2, 3)
            local c = rt:GetLocalCorners()
            return a and rt.sizeDelta.x == 120 and rt.rect.height == 60 and near(c[1].x, -60) and near(c[3].y, 30)
                and rt.anchoredPosition3D.z == 3
        end },
        { "camera settings and conversions", function()
            cam.orthographic = true cam.orthographicSize = 5 cam.depth = 3 cam.allowHDR = true cam.allowMSAA = false
            cam.useOcclusionCulling = false cam.backgroundColor = Color.New(1, 0, 0, 1) cam.clearFlags = CameraClearFlags.SolidColor
            cam.farClipPlane = 500 cam.aspect = 2 cam.cullingMask = 1
            local ok = cam.orthographic and cam.orthographicSize == 5 and cam.depth == 3 and cam.allowHDR and not cam.allowMSAA
                and not cam.useOcclusionCulling and cam.backgroundColor.r == 1 and cam.clearFlags == 2 and cam.farClipPlane == 500
                and cam.aspect == 2 and cam.cullingMask == 1 and cam.pixelWidth > 0 and cam.pixelHeight > 0
                and cam.targetTexture == nil and Camera.allCamerasCount == #Camera.allCameras
            cam:ResetAspect()
            cam.orthographic = false
            cam.transform.position = Vector3.New(0, 0, -10)
            cam.transform.rotation = Quaternion.identity
            local screen = cam:WorldToScreenPoint(Vector3.zero)
            local world = cam:ScreenToWorldPoint(screen)
            local vw = cam:ViewportToWorldPoint(Vector3.New(0.5, 0.5, 10))
            local ray = cam:ScreenPointToRay(screen)
            return ok and nearV(world, Vector3.zero) and nearV(vw, Vector3.zero) and nearV(ray.direction, Vector3.New(0, 0, 1))
                and ray:GetPoint(10).z > -0.01 and cam.nearClipPlane > 0
        end },
        { "light, render and quality settings", function()
            local light = t:Find("lamp"):GetComponent("Light")
            light.color = Color.New(0, 1, 0, 1) light.range = 20 light.cullingMask = 3
            RenderSettings.fog = true RenderSettings.fogColor = Color.New(0, 0, 1, 1) RenderSettings.fogDensity = 0.5
            RenderSettings.fogStartDistance = 1 RenderSettings.fogEndDistance = 9 RenderSettings.ambientIntensity = 0.5
            RenderSettings.ambientLight = Color.New(0.5, 0.5, 0.5, 1)
            LightmapSettings.lightmapsMode = 1
            local level = QualitySettings.GetQualityLevel()
            QualitySettings.SetQualityLevel(level)
            QualitySettings.shadowDistance = 30
            local ok = light.color.g == 1 and light.range == 20 and light.cullingMask == 3 and RenderSettings.fog
                and RenderSettings.fogColor.b == 1 and RenderSettings.fogDensity == 0.5 and RenderSettings.fogEndDistance == 9
                and RenderSettings.fogStartDistance == 1 and RenderSettings.ambientIntensity == 0.5 and RenderSettings.ambientLight.r == 0.5
                and LightmapSettings.lightmapsMode == 1 and LightmapSettings.lightmapCount == 0 and #QualitySettings.names > 0
                and QualitySettings.GetQualityLevel() == level and QualitySettings.shadowDistance == 30 and FogMode.Linear == 1
            RenderSettings.fog = false
            LightmapSettings.lightmapsMode = 0
            return ok
        end },
        { "renderers, meshes and batching", function()
            local body = hero:Find("Body"):GetComponent("SkinnedMeshRenderer")
            local filter = extra:GetComponent("MeshFilter")
            local mr = extra:GetComponent("MeshRenderer")
            body.receiveShadows = false body.enabled = false body.lightmapIndex = 2
            body.shadowCastingMode = ShadowCastingMode.TwoSided
            body.rootBone = hero body.localBounds = Bounds.New(Vector3.zero, Vector3.one)
            mr.sharedMaterials = {}
            local ok = not body.receiveShadows and not body.enabled and body.lightmapIndex == 2 and body.shadowCastingMode == 2
                and body.rootBone == hero and #body.bones == 0 and nearV(body.localBounds.size, Vector3.one)
                and body.sharedMaterial == nil and #body.sharedMaterials == 0 and #body.materials == 0 and body.material == nil
                and filter.meshName == "cube" and filter.vertexCount == 24 and nearV(filter.bounds.extents, Vector3.New(0.5, 0.5, 0.5))
                and #mr.sharedMaterials == 0 and not mr.isPartOfStaticBatch and extra:GetComponent("SpriteRenderer") ~= nil
            body.enabled = true
            return ok and StaticBatchingUtility.Combine(extra.gameObject) >= 0
        end },
        { "particles", function()
            local fx = hero:Find("fx"):GetComponent("ParticleSystem")
            fx.loop = false fx.simulationSpeed = 2
            fx:Play(true)
            fx:Pause()
            local paused = fx.isPaused
            fx:Simulate(1)
            fx:Stop(true)
            fx:Play() fx:Stop() fx:Clear()
            return paused and fx.isStopped and not fx.loop and fx.simulationSpeed == 2 and fx.duration > 0 and not fx.isEmitting
        end },
        { "audio: one-shots, pause, pitch, delay", function()
            src.mute = true src.pitch = 1.5 src.loop = false
            src:PlayOneShot(src.clip)
            src:PlayOneShot(src.clip, 0.5)
            src:PlayOneShot(nil)
            src:Play() src:Pause()
            local paused = not src.isPlaying
            src:UnPause()
            src.time = 1
            local ok = paused and src.isPlaying and src.mute and src.pitch == 1.5 and near(src.time, 1)
            src:Stop()
            src:PlayDelayed(0.5)
            return ok and src.clip.samples > 0 and src.clip.channels == 1 and src.clip.frequency == 22050
                and t:Find("cam"):GetComponent("AudioListener") ~= nil
        end },
        { "legacy animation", function()
            local a = extra:GetComponent("Animation")
            local clip = a.clip
            a.playAutomatically = false
            local count = a:GetClipCount()
            a:AddClip(clip, "again")
            local played = a:Play("again")
            local playing = a.isPlaying and a:IsPlaying("again")
            a:Stop("again")
            local stopped = not a:IsPlaying("again")
            a:Play() a:Stop()
            a.clip = clip
            return clip ~= nil and a:GetClipCount() == count + 1 and played and playing and stopped and not a.playAutomatically
        end },
        { "physics queries and bodies", function()
            hero.position = Vector3.New(2, 1, 0)
            Physics.SyncTransforms()
            local all = Physics.RaycastAll(Ray.New(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1)), 100)
            local masked = Physics.RaycastAll(Ray.New(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1)), 100, 0)
            local ok, hit = Physics.Raycast(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1), 100)
            local ok2 = Physics.Raycast(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1), 100, -1)
            local ok3 = Physics.Raycast(Ray.New(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1)))
            local ok4 = Physics.Raycast(Ray.New(Vector3.New(2, 1, -10), Vector3.New(0, 0, 1)), 100, -1)
            local near_ = Physics.OverlapSphere(hero.position, 0.5)
            local none = Physics.OverlapSphere(hero.position, 0.5, 0)
            local g = Physics.gravity
            Physics.gravity = Vector3.New(0, -5, 0)
            Physics.queriesHitTriggers = false
            local rb = hero:GetComponent("Rigidbody")
            rb.velocity = Vector3.New(1, 0, 0) rb.useGravity = true rb.isKinematic = true
            local box = hero:GetComponent("BoxCollider")
            box.center = Vector3.New(0, 0.5, 0) box.isTrigger = false
            local sphere = extra:Find("ball"):GetComponent("SphereCollider")
            sphere.radius = 2 sphere.center = Vector3.zero
            local capsule = extra:Find("pill"):GetComponent("CapsuleCollider")
            capsule.radius = 0.25 capsule.height = 3 capsule.direction = 2 capsule.center = Vector3.New(0, 1, 0)
            local result = #all == 1 and #masked == 0 and ok and hit.collider == box and hit.rigidbody == rb
                and nearV(hit.normal, Vector3.New(0, 0, -1)) and near(hit.point.z, -0.5) and near(hit.distance, 9.5) and ok2 and ok3 and ok4 and #near_ >= 1
                and #none == 0 and Physics.gravity.y == -5 and not Physics.queriesHitTriggers and rb.velocity.x == 1
                and rb.useGravity and rb.isKinematic and box.center.y == 0.5 and not box.isTrigger and sphere.radius == 2
                and capsule.radius == 0.25 and capsule.height == 3 and capsule.direction == 2 and capsule.center.y == 1
                and box.bounds.size.x > 0 and box.attachedRigidbody == rb and QueryTriggerInteraction.Collide == 2
            Physics.gravity = g
            Physics.queriesHitTriggers = true
            return result
        end },
        { "input from the player", function()
            local touch = Input.GetTouch(0)
            local keys = Input.GetKey(KeyCode.A) and Input.GetKey("a") and Input.GetKeyDown(KeyCode.A) and Input.GetKeyDown("a")
                and not Input.GetKeyUp(KeyCode.A) and not Input.GetKeyUp("a") and Input.anyKey and Input.anyKeyDown
            local gyro = Input.gyro
            gyro.enabled = true
            gyro.updateInterval = 0.1
            return Input.touchCount == 1 and touch.fingerId == 0 and touch.position.x == 30 and touch.phase == TouchPhase.Began
                and touch.tapCount == 1 and touch.deltaPosition.x == 0 and touch.deltaTime == 0 and Input.touches[1].position.y == 40
                and keys and Input.GetMouseButton(0) and Input.GetMouseButtonDown(0) and not Input.GetMouseButtonUp(0)
                and Input.mousePosition.x == 5 and Input.mouseScrollDelta.y == 0 and Input.mousePresent and Input.touchSupported
                and Input.GetAxisRaw("Horizontal") == 0 and not Input.GetButton("Fire1") and not Input.GetButtonDown("Fire1")
                and not Input.GetButtonUp("Fire1") and Input.acceleration.z == 0 and gyro.enabled and near(gyro.updateInterval, 0.1)
                and gyro.rotationRate ~= nil and gyro.rotationRateUnbiased ~= nil and gyro.userAcceleration ~= nil
                and gyro.gravity ~= nil and gyro.attitude ~= nil
        end },
        { "services: time, application, screen, system, resources", function()
            Input.multiTouchEnabled = false
            local single = not Input.multiTouchEnabled
            Input.multiTouchEnabled = true
            Time.fixedDeltaTime = 0.02
            Application.targetFrameRate = 45
            Screen.sleepTimeout = SleepTimeout.NeverSleep
            local w, h = Screen.width, Screen.height
            Screen.SetResolution(640, 360, false)
            local resized = Screen.width == 640 and Screen.height == 360 and Screen.currentResolution.width == 640
            Screen.SetResolution(w, h, false)
            local op = Resources.UnloadUnusedAssets()
            op.priority = 2
            local loaded = Resources.Load("Prefabs/GamePlay")
            return single and near(Time.fixedDeltaTime, 0.02) and Time.unscaledDeltaTime > 0 and Time.time > 0
                and Time.unscaledTime > 0 and Time.realtimeSinceStartup >= 0 and Time.fixedTime >= 0 and Time.maximumDeltaTime > 0
                and Time.smoothDeltaTime >= 0 and Application.targetFrameRate == 45 and not Application.isMobilePlatform
                and Application.dataPath ~= "" and Application.streamingAssetsPath ~= "" and Application.temporaryCachePath ~= ""
                and Screen.sleepTimeout == -1 and Screen.dpi > 0 and not Screen.fullScreen and resized
                and type(SystemInfo.deviceUniqueIdentifier) == "string" and SystemInfo.deviceModel ~= ""
                and SystemInfo.operatingSystem ~= "" and SystemInfo.systemMemorySize >= 0 and SystemInfo.graphicsMemorySize >= 0
                and type(SystemInfo.supportsGyroscope) == "boolean" and op.priority == 2 and op.progress >= 0
                and type(op.isDone) == "boolean" and op.allowSceneActivation and loaded ~= nil and loaded.name == "GamePlay"
                and Resources.Load("nothing/here") == nil and RuntimePlatform.Android == 3
        end },
        { "scenes by name and index", function()
            local active = SceneManager.GetActiveScene()
            local made = GameObject.New("mover")
            SceneManager.MoveGameObjectToScene(made, active)
            local roots = active:GetRootGameObjects()
            Object.Destroy(made)
            return SceneManager.GetSceneByName(active.name).handle == active.handle and SceneManager.GetSceneAt(0):IsValid()
                and active.path ~= nil and active.buildIndex ~= nil and active.rootCount == #roots and #roots > 0
        end },
        { "maths helpers", function()
            local v, vel = Mathf.SmoothDamp(0, 10, 0, 0.3)
            local c = Random.insideUnitCircle
            local u = Random.onUnitSphere
            return all(near(Mathf.PingPong(3, 2), 1), near(Mathf.Repeat(5, 2), 1), near(Mathf.DeltaAngle(10, 350), -20),
                Mathf.MoveTowards(0, 10, 3) == 3, near(Mathf.InverseLerp(0, 10, 5), 0.5), near(Mathf.LerpAngle(350, 10, 0.5) % 360, 0),
                near(Mathf.SmoothStep(0, 1, 0.5), 0.5), Mathf.Approximately(1, 1.0000001), Mathf.Sign(-2) == -1,
                Mathf.FloorToInt(1.7) == 1, Mathf.CeilToInt(1.2) == 2, Mathf.Clamp01(2) == 1, Mathf.LerpUnclamped(0, 10, 2) == 20,
                v > 0, v < 10, vel > 0, Mathf.Rad2Deg > 57, Mathf.Infinity > 1e30, Mathf.NegativeInfinity < -1e30,
                Mathf.Epsilon > 0, near(Mathf.PI, math.pi), Random.value >= 0, Random.value <= 1,
                c.x * c.x + c.y * c.y <= 1, Random.insideUnitSphere ~= nil, near(u.x * u.x + u.y * u.y + u.z * u.z, 1),
                Random.rotation ~= nil)
        end },
        { "geometry and matrices", function()
            local b = Bounds.New(Vector3.zero, Vector3.New(2, 2, 2))
            b.center = Vector3.New(1, 0, 0) b.size = Vector3.New(4, 4, 4) b.min = Vector3.New(-1, -2, -2) b.max = Vector3.New(3, 2, 2)
            b:Expand(2)
            local other = Bounds.New(Vector3.New(10, 0, 0), Vector3.one)
            local p = Plane.New(Vector3.up, 1)
            local hit, enter = p:Raycast(Ray.New(Vector3.New(0, 5, 0), Vector3.New(0, -1, 0)))
            local ray = Ray.New(Vector3.zero, Vector3.New(0, 0, 2))
            ray.origin = Vector3.New(1, 0, 0) ray.direction = Vector3.New(0, 2, 0)
            local m = Matrix4x4.TRS(Vector3.New(1, 2, 3), Quaternion.identity, Vector3.New(2, 2, 2))
            local moved = m:MultiplyPoint(Vector3.New(1, 0, 0))
            local back = m.inverse:MultiplyPoint3x4(moved)
            return near(b.extents.x, 3) and nearV(b.center, Vector3.New(1, 0, 0)) and not b:Intersects(other)
                and nearV(b:ClosestPoint(Vector3.New(10, 0, 0)), Vector3.New(4, 0, 0)) and near(b:SqrDistance(Vector3.New(10, 0, 0)), 36)
                and hit and near(enter, 6) and p:GetSide(Vector3.zero) and nearV(p:ClosestPointOnPlane(Vector3.New(0, 5, 0)), Vector3.New(0, -1, 0))
                and p.distance == 1 and p.normal.y == 1 and nearV(ray.direction, Vector3.up) and ray.origin.x == 1
                and nearV(moved, Vector3.New(3, 2, 3)) and nearV(back, Vector3.New(1, 0, 0)) and nearV(m:MultiplyVector(Vector3.one), Vector3.New(2, 2, 2))
                and Matrix4x4.identity.isIdentity and not Matrix4x4.zero.isIdentity and nearV(m.lossyScale, Vector3.New(2, 2, 2))
                and m:Multiply(Matrix4x4.identity):MultiplyPoint(Vector3.zero).x == 1 and nearV(Matrix4x4.Translate(Vector3.one):MultiplyPoint(Vector3.zero), Vector3.one)
                and nearV(Matrix4x4.Scale(Vector3.New(3, 3, 3)):MultiplyPoint(Vector3.one), Vector3.New(3, 3, 3))
                and Matrix4x4.Rotate(Quaternion.identity).isIdentity and m.rotation ~= nil
                and WrapMode.Loop == 2 and SendMessageOptions.DontRequireReceiver == 1
        end },
        { "logs and the runtime's log", function()
            Debug.Log("engine info") Debug.LogWarning("engine warning") Debug.LogError("engine error")
            LuaInterface.Debugger.Log("runtime info") LuaInterface.Debugger.LogWarning("runtime warning")
            LuaInterface.Debugger.LogError("runtime error")
            local d = LuaDelegate.New(function() end)
            d:Dispose()
            local host = stage:AddComponent("LuaCoroutineHost")
            LuaInterface.LuaState.Collect()
            return not d.IsAlive and (host == nil or host.runningRoutineCount == 0)
        end },
    }
end

function CheckMore(stage)
    local wrong = {}
    local checks = MoreChecks(stage)
    for _, c in ipairs(checks) do
        local ok, result, seen = pcall(c[2])
        if not ok then wrong[#wrong + 1] = c[1] .. ": raised " .. tostring(result)
        elseif not result then wrong[#wrong + 1] = c[1] .. ": saw " .. tostring(seen) end
    end
    return table.concat(wrong, "\n"), #checks
end

function Gone()
    for _, n in ipairs({ "a", "b", "copy", "later", "s0", "s1", "s2", "mover" }) do
        if GameObject.Find(n) ~= nil then return false end
    end
    return true
end
function Alive(stage) return stage.transform.childCount == 5 end

function CheckBadCalls(stage)
    local wrong = {}
    local cases = BadCalls(stage)
    for i, c in ipairs(cases) do
        local ok, err = pcall(c[1])
        if ok then wrong[#wrong + 1] = i .. " (" .. c[2] .. "): no error"
        elseif not tostring(err):find(c[2], 1, true) then wrong[#wrong + 1] = i .. ": " .. tostring(err) end
    end
    return table.concat(wrong, "\n"), #cases
end
)lua";

// Builds the object {"$asset": path}, the form in which one content file refers to another, for
// instance the motion of the Walk state. The double braces matter: nlohmann::json turns a list of
// string-led pairs into an object, while a single pair of braces here would give the two-element
// array ["$asset", path].
json Asset(const std::string& path) { return {{"$asset", path}}; }

// gtest makes a new fixture object for each test, and SetUp loads a new stage into it. Each test
// therefore begins with the values of the prefab, whatever another one changed. The hero's box
// shows it: the first test resizes it to 2 and its ray travels 9 units, while the second finds it
// 1 unit deep again and its ray travels 9.5.
class EngineTypesScriptTest : public boottest::BootFixture {
protected:
    // Writes the assets, packs them, fetches the root's script manager and loads the stage through
    // the script function Load. The order is fixed, since each step uses the result of the one
    // before. If an ASSERT fails in here, gtest skips the test body, so the tests can use lua and
    // stage without checking them; TearDown still runs.
    void SetUp() override {
        // Load in the script spells out the same folder as "Assets/GameRes/t/stage.prefab", so
        // both places have to change together. The slash at the end is needed because file names
        // are simply appended.
        const std::string d = "Assets/GameRes/t/";
        // The "audio source" check wants a clip named "ding" that lasts 2 seconds within 0.001.
        // The later audio check seeks to second 1, which has to lie inside the clip. It also
        // expects one channel at 22050 Hz; only path and length are given here, so those two
        // values come from content.Audio itself.
        content.Audio(d + "ding.wav", 2.0);
        // idle.asset is used twice: as the motion of the Idle state in hero.asset, and as the clip
        // of the legacy Animation component on "extra". The legacy check adds that same clip a
        // second time under the name "again" and expects the clip count to grow by one, so sharing
        // the asset is part of the test.
        for (const char* clip : {"idle", "walk"})
            content.Json(d + clip + ".asset", {{"type", "AnimationClip"}, {"fields", {{"length", 1.0}, {"loop", true}}}});
        // One layer with two states is the least that shows a change of state. The animator starts
        // in Idle, so when the script plays "Walk", calls Update(0) and then reads Walk as the
        // current state of layer 0, the change must come from Play and not from the default.
        // HasState looks up Idle in that same layer by the hash of its name.
        content.Json(d + "hero.asset",
                     {{"type", "AnimatorController"},
                      {"fields",
                       {{"layers",
                         {{{"name", "Base Layer"},
                           {"defaultState", "Idle"},
                           {"states",
                            {{{"name", "Idle"}, {"motion", Asset(d + "idle.asset")}},
                             {{"name", "Walk"}, {"motion", Asset(d + "walk.asset")}}}}}}}}}});
        // The script finds the blend shape by the name "blink", gives it the weight 40, reads the
        // weight back and expects a blendShapeCount of 1. Renaming the shape or adding another one
        // breaks the check that covers light, renderer and particles. A list holding a single text
        // stays an array, which is what a list of shape names needs.
        json mesh = {{"name", "body"}, {"vertexCount", 8}, {"blendShapes", {"blink"}}};
        // Extents are half sizes, so 0.5 on each axis describes a cube with sides of 1 around its
        // centre. The check on renderers and meshes reads back the name, the 24 vertices and these
        // extents through the MeshFilter on "extra".
        json cube = {{"name", "cube"},
                     {"vertexCount", 24},
                     {"bounds", {{"center", {0, 0, 0}}, {"extents", {0.5, 0.5, 0.5}}}}};
        // Names, order and number of these objects are fixed by the script. The stage must have
        // five children, the hero two with Body first, and the hero must come before "extra" so
        // that its box is the first of the three colliders found. The MainCamera tag is what lets
        // Camera.main return "cam". The hero's body is kinematic and without gravity, so stepping
        // frames does not move it away from where the script puts it.
        content.Json(
            d + "stage.prefab",
            {{"name", "Stage"},
             {"children",
              {{{"name", "cam"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}}},
               {{"name", "hero"},
                {"components",
                 {{{"type", "Animator"}, {"fields", {{"runtimeAnimatorController", Asset(d + "hero.asset")}}}},
                  {{"type", "AudioSource"}, {"fields", {{"clip", Asset(d + "ding.wav")}}}},
                  {{"type", "BoxCollider"}},
                  {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}}}},
                {"children",
                 {{{"name", "Body"}, {"components", {{{"type", "SkinnedMeshRenderer"}, {"fields", {{"mesh", mesh}}}}}}},
                  {{"name", "fx"}, {"components", {{{"type", "ParticleSystem"}}}}}}}},
               {{"name", "lamp"}, {"components", {{{"type", "Light"}}}}},
               {{"name", "extra"},
                {"components",
                 {{{"type", "MeshFilter"}, {"fields", {{"mesh", cube}}}},
                  {{"type", "MeshRenderer"}},
                  {{"type", "SpriteRenderer"}},
                  {{"type", "Animation"}, {"fields", {{"clip", Asset(d + "idle.asset")}, {"clips", {Asset(d + "idle.asset")}}}}}}},
                {"children",
                 {{{"name", "ball"}, {"components", {{{"type", "SphereCollider"}}}}},
                  {{"name", "pill"}, {"components", {{{"type", "CapsuleCollider"}}}}}}}},
               {{"name", "ui"},
                {"components", {{{"type", "Canvas"}}}},
                {"children", {{{"name", "panel"}, {"components", {{{"type", "RectTransform"}}}}}}}}}}});
        // Main is empty, so the start of the game runs none of the checks; they wait until a test
        // calls them by name.
        Content(kMain);
        // The stage refers to hero.asset, ding.wav and idle.asset, and hero.asset refers in turn
        // to both clips. All of them, and the script, have to be written before this call, because
        // the loads below work on the packed content.
        Pack();
        // Fatal, because the next line dereferences the root without a further test.
        ASSERT_NE(GameZirvel::game(), nullptr);
        lua = GameZirvel::existing()->luaManager.get();
        ASSERT_NE(lua, nullptr);
        // The checks on time want Time.deltaTime and Time.frameCount above zero, so some frames
        // have to pass before any check runs.
        harness.Step(2);
        // Load returns o.stage directly after LoadPrefabSync, with no frame in between. That works
        // only because the synchronous form runs its callback before it returns; with an
        // asynchronous load the function would return nil here.
        auto loaded = lua->CallFunction("Load", {});
        // The three terms depend on their order: there must be a result before its size is read,
        // and one value before front() is used. AsObject() then turns down the nil that Load
        // returns if the callback brought no stage. The log is printed along with the failure,
        // because the returned value says nothing about the cause.
        ASSERT_TRUE(loaded && loaded->size() == 1 && loaded->front().AsObject()) << harness.log().Dump();
        // Kept as a script value, not as a native pointer, because it goes back into Check,
        // CheckMore, CheckBadCalls and Alive as their argument.
        stage = loaded->front();
    }
    // The check on player preferences stores coins, hero and volume, and itself deletes only hero.
    // Clearing everything here keeps these values away from the next test, also when a check
    // stopped halfway, since TearDown runs after failures too. The default of 7 for the key "none"
    // likewise depends on a store without leftovers.
    void TearDown() override { engine::PlayerPrefs::DeleteAll(); }

    // Borrowed from the root, which keeps the ownership. It is valid as long as the root holds
    // this manager; the tests of this fixture neither restart the game nor replace it.
    zirvel::LuaManager* lua = nullptr;
    // The loaded stage instance as Lua sees it, set at the very end of SetUp and read-only for the
    // tests, although the script changes the object behind it.
    Value stage;
};

// The checks share the stage, the hero and the object "made", and they build on each other. The
// look-at check leaves the hero at (2, 1, 0) with scale 1, and a later one sets its box to 2 by 2
// by 2. The ray from z = -10 then meets the front face at z = -1, which gives the expected
// distance of 9. Moving or dropping an earlier check can therefore break a later one.
TEST_F(EngineTypesScriptTest, ScriptsDriveTheEngineTypesOfAPackedScene) {
    // Some expected values need arithmetic. An object at (1, 1, 1) put under a parent at (5, 0, 0)
    // keeps its world place, so its local position is (-4, 1, 1). 90061.5 seconds are one day, one
    // hour, one minute and 1.5 seconds, printed as 1.01:01:01.5000000. Two hours after 23:00 on 28
    // February 2024 is 01:00 on the 29th, as 2024 is a leap year.
    auto r = lua->CallFunction("Check", {stage});
    // A result that is absent means that the call as a whole failed, for example while the table
    // of checks was being built. Check itself always returns two values, the text of failures and
    // the number of checks, and both are read below.
    ASSERT_TRUE(r && r->size() == 2) << harness.log().Dump();
    // Comparing with an empty text makes gtest print each failed check by name, either with the
    // error it raised or with the value it saw. Two rounding rules are easily confused here:
    // Math.Round and RoundToInt take 2.5 to the even 2, while the format F1 turns 3.25 into 3.3.
    // Math.Round(1.005, 2) gives 1, because the nearest double lies just below 1.005.
    EXPECT_EQ((*r)[0].AsString(), "") << harness.log().Dump();
    // The empty text alone would also come from an empty table, so the count proves that the
    // checks were there. Adding or removing an entry in Checks means changing this number.
    EXPECT_EQ((*r)[1].AsNumber(), 28.0);
    // Destroyed at the end of the frame.
    harness.Step(1);
    // In this test Gone is about "a" and "b", which the re-parenting check handed to
    // Object.Destroy. The other names on its list are created only by the second set of checks, so
    // here they are simply not found. The object called "gone" is not on the list, as it is
    // destroyed immediately and looked for within its own check.
    auto gone = lua->CallFunction("Gone", {});
    ASSERT_TRUE(gone && gone->size() == 1);
    EXPECT_TRUE(gone->front().AsBool());
}

// The checks again depend on their order. The one on poses finally moves "extra" to x = -20, which
// takes its ball and pill out of the way of the physics queries. The ray through (2, 1) then hits
// nothing but the hero's box: its face is at z = -0.5, so from z = -10 the distance is 9.5. With a
// layer mask of 0 the same ray must find nothing.
TEST_F(EngineTypesScriptTest, EveryOtherMemberWorksAsScriptsUseIt) {
    // The script reads this touch back as finger 0 at x = 30 and y = 40, in the phase Began and
    // with no movement yet. Different numbers for the two axes would show a swap.
    harness.input().BeginTouch(engine::Vector2(30, 40));
    // The same key press has to be visible both through KeyCode.A and through the name "a", as
    // held and as newly pressed, but not as released.
    harness.input().PressKey(engine::KeyCode::A);
    harness.input().PressMouseButton(0);
    // Uses other numbers than the touch, so that a mouse position taken from the touch would be
    // noticed; the script expects x = 5.
    harness.input().SetMousePosition(engine::Vector3(5, 6, 0));
    // Exactly one frame belongs between the simulated input and the checks. The script expects
    // GetKeyDown, GetMouseButtonDown and the touch phase Began, which describe the frame in which
    // an input starts. Without a step the input would not have been taken in by a frame, and with
    // more steps it would no longer be new.
    harness.Step(1);
    // The geometry check can be followed by hand. Bounds from (-1, -2, -2) to (3, 2, 2), expanded
    // by 2, grow by 1 on each side and reach x = 4, so the point (10, 0, 0) is 6 away and its
    // squared distance is 36. The plane with normal up and distance 1 lies at y = -1, so a ray
    // going down from y = 5 enters it after 6. Scaling (1, 0, 0) by 2 and moving it by (1, 2, 3)
    // gives (3, 2, 3).
    auto r = lua->CallFunction("CheckMore", {stage});
    // Several of these checks change settings that belong to the whole engine and not to the
    // stage. Fog, lightmap mode, gravity, trigger queries, multi-touch and the screen size are put
    // back by the check that changed them. Each such check works out its result first and restores
    // the setting afterwards, so the comparison still sees the changed value.
    ASSERT_TRUE(r && r->size() == 2) << harness.log().Dump();
    // Checks made of many terms use the script's helper "all", which returns false and the number
    // of the first term that failed. A line such as "maths helpers: saw term 9" then points to the
    // ninth argument, Mathf.Sign(-2) == -1. The helper counts its arguments with select, so a term
    // that is nil is counted and reported like one that is false.
    EXPECT_EQ((*r)[0].AsString(), "") << harness.log().Dump();
    // Goes with the number of entries in MoreChecks and has to follow it when a check is added or
    // removed.
    EXPECT_EQ((*r)[1].AsNumber(), 18.0);
    // The script can only write to the log; whether a message arrived, and with which severity, is
    // visible on this side alone. That is why the check on logs returns nothing about its messages
    // and these four lines look for them. The first two come from Debug, the other two from
    // LuaInterface.Debugger.
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "engine warning"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "engine error"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Warning, "runtime warning"));
    EXPECT_TRUE(harness.log().Contains(engine::LogType::Error, "runtime error"));
    // The objects the checks destroyed go at the end of the frame, the delayed one later.
    harness.Step(20);
    // Here the whole list in Gone matters. The object "later" was destroyed with a delay of 0.5
    // seconds, so the twenty frames before this line must add up to at least that much time.
    // "copy" had also been marked with DontDestroyOnLoad, which must not save it from an explicit
    // Destroy.
    auto gone = lua->CallFunction("Gone", {});
    ASSERT_TRUE(gone && gone->size() == 1);
    EXPECT_TRUE(gone->front().AsBool());
}

// Each case pairs a wrong call with a piece of the message it must raise. The cases cover absent
// or mistyped arguments, values out of range, writes to read-only or unknown members, destroyed
// objects, and file paths outside the persistent folder. No input is simulated before this test,
// as one case expects GetTouch(0) to report 0 touches.
TEST_F(EngineTypesScriptTest, BadCallsRaiseScriptErrorsAndNothingCrashes) {
    // BadCalls first creates an object, keeps it and its transform in script variables, and
    // destroys it immediately. The variables stay usable as Lua values, so each use of them must
    // be caught: reading a member names that member, and passing one as an argument names the
    // argument's position and the method. The list and dictionary are shared too; the list is
    // still empty at index 0 and for the insert at 2.
    auto r = lua->CallFunction("CheckBadCalls", {stage});
    // The wrong calls run under pcall one at a time, so an absent result here points to the
    // preparation in BadCalls and not to one of the cases.
    ASSERT_TRUE(r && r->size() == 2) << harness.log().Dump();
    // A line of this text starts with the case's position in the table, counted from 1. It is
    // followed either by the expected piece and "no error", or by the message that came instead.
    // The search for the piece is a plain one, so parentheses and dots in the expected text are
    // taken literally and not as Lua patterns.
    EXPECT_EQ((*r)[0].AsString(), "") << harness.log().Dump();
    // The number of entries in BadCalls. Many of them sit right at a limit: layer 32 where 31 is
    // the highest, byte 2 of a two-byte buffer counted from 0, rounding digits 16 where 15 is the
    // most, and the day after 31 December 9999. ToInt32(1e10) is beyond the largest Int32,
    // 2147483647.
    EXPECT_EQ((*r)[1].AsNumber(), 71.0);
    // The game goes on.
    harness.Step(2);
    // Alive reads stage.transform, which would raise if the stage had been destroyed, and wants
    // exactly the five children of the prefab. So it also shows that the refused calls to
    // SetParent and the refused write to childCount left the hierarchy as it was, after two more
    // frames have run.
    auto alive = lua->CallFunction("Alive", {stage});
    ASSERT_TRUE(alive && alive->size() == 1);
    // Separate from the size check above, so that a stage with a wrong number of children reads
    // differently from a call that did not work at all.
    EXPECT_TRUE(alive->front().AsBool());
}

}  // namespace
