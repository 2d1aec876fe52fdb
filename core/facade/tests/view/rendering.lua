local R = require "viewtest.runner"
local C = require "viewtest.common"
local S = R.Suite("rendering")
local CoreUtil = Zirvel.CoreUtil

local PLAYER = bit.lshift(1, 10)
local BG_FLOOR = bit.lshift(1, 17)
local BG = bit.lshift(1, 18)

S.case("the culling-mask switches change only their layers of the main camera", function(T)
    local rig = C.Spawn(C.RIG)
    local cam = C.Child(rig, "Cam"):GetComponent("Camera")
    T.eq(Camera.main, cam, "the rig's camera is the main camera")
    local cases = {
        -- start mask, operation, flag, mask afterwards
        { -1, "ToggleActorRender", false, bit.bnot(PLAYER) },
        { bit.bnot(PLAYER), "ToggleActorRender", false, bit.bnot(PLAYER) },
        { bit.bnot(PLAYER), "ToggleActorRender", true, -1 },
        { 1, "ToggleActorRender", true, bit.bor(1, PLAYER) },
        { 0, "ToggleBgRender", true, bit.bor(BG, BG_FLOOR) },
        { -1, "ToggleBgRender", false, bit.bnot(bit.bor(BG, BG_FLOOR)) },
        { BG, "ToggleBgRender", false, 0 },
        { PLAYER, "ToggleBgRender", true, bit.bor(PLAYER, BG, BG_FLOOR) },
    }
    for i, c in ipairs(cases) do
        cam.cullingMask = c[1]
        CoreUtil[c[2]](c[3])
        T.eq(cam.cullingMask, c[4], "case " .. i .. " " .. c[2])
    end
    -- Twice off stays off.
    cam.cullingMask = -1
    CoreUtil.ToggleActorRender(false)
    CoreUtil.ToggleActorRender(false)
    T.eq(cam.cullingMask, bit.bnot(PLAYER), "twice off")
    -- Without a main camera nothing happens.
    C.Kill(T, rig)
    T.eq(Camera.main, nil, "no main camera")
    CoreUtil.ToggleActorRender(false)
    CoreUtil.ToggleBgRender(true)
    T.raises(function() CoreUtil.ToggleActorRender() end, "invalid arguments", "no flag")
end)

S.case("SetGameObjectLayer sets the objects of the renderers below, active ones only", function(T)
    local props = C.Spawn(C.PROPS)
    CoreUtil.SetGameObjectLayer(props, 12)
    local want = { [""] = 12, Lamp = 12, ["Lamp/Bulb"] = 12, Hidden = 0, ["Hidden/Inner"] = 0, Empty = 3 }
    for path, layer in pairs(want) do
        local go = path == "" and props or C.Child(props, path).gameObject
        T.eq(TestHooks.Layer(go), layer, "layer of '" .. path .. "'")
    end
    CoreUtil.SetGameObjectLayer(nil, 12)
    T.raises(function() CoreUtil.SetGameObjectLayer(props.transform, 12) end, "invalid arguments", "a transform")
    T.raises(function() CoreUtil.SetGameObjectLayer(props, "UI") end, "invalid arguments", "a layer name")
    C.Kill(T, props)
    T.raises(function() CoreUtil.SetGameObjectLayer(props, 12) end,
        "destroyed object of class GameObject (argument 1 of Zirvel.CoreUtil.SetGameObjectLayer)", "a destroyed object")
end)

S.case("the blur rows reach the render manager under their manager names", function(T)
    local graph = GGraph.New()
    T.eq(TestHooks.BlurUsers(), 0, "no users at first")
    CoreUtil.PrepareBlurImage()
    T.eq(TestHooks.BlurReady(), true, "the blurred picture is made")
    CoreUtil.EnableStencilBlur(graph)
    T.eq(TestHooks.BlurUsers(), 1, "the graph shows the blur")
    T.eq(graph.hasNativeObject, true, "the graph holds the picture")
    CoreUtil.DisableStencilBlur(graph)
    T.eq(TestHooks.BlurUsers(), 0, "released")
    CoreUtil.DisableStencilBlur(nil)
    T.eq(TestHooks.BlurUsers(), 0, "never below 0")
    T.raises(function() CoreUtil.EnableStencilBlur(1) end, "invalid arguments", "a number")
    graph:Dispose()
end)

S.case("switches, resolution and shader warm-up", function(T)
    CoreUtil.ToggleSpringSystem(false)
    T.eq(Zirvel.RenderManager.SpringSystem, false, "spring switch off")
    CoreUtil.ToggleSpringSystem(true)
    T.eq(Zirvel.RenderManager.SpringSystem, true, "spring switch on")
    CoreUtil.ToggleReflectiong(false)
    T.eq(Zirvel.RenderManager.ReflectOpen, false, "reflection off")
    CoreUtil.ToggleReflectiong(true)
    T.eq(Zirvel.RenderManager.ReflectOpen, true, "reflection on")
    CoreUtil.SetScreenResolution(640, 360)
    local w, h = TestHooks.Screen()
    T.eq(w, 640, "width")
    T.eq(h, 360, "height")
    CoreUtil.SetScreenResolution(0, 360)
    w, h = TestHooks.Screen()
    T.eq(w, 640, "a zero width is refused")
    CoreUtil.PrewarmShaders()
    T.eq(TestHooks.Prewarmed(), true, "the packed collection was warmed up")
    T.raises(function() CoreUtil.SetScreenResolution(640) end, "invalid arguments", "one size")
end)

return S
