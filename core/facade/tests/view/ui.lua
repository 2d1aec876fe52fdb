local R = require "viewtest.runner"
local C = require "viewtest.common"
local S = R.Suite("ui")
local CoreUtil = Zirvel.CoreUtil

local function chat()
    Zirvel.ExUIPackage.AddPackage("chat")
    local view = UIPackage.CreateObject("chat", "Chat")
    return view, view:GetChild("say"), view:GetChild("msg")
end

local function count(t)
    local n = 0
    for _ in pairs(t) do n = n + 1 end
    return n
end

S.case("the emoji table comes once from the package Emoji, whatever the case of its name", function(T)
    Zirvel.ExUIPackage.AddPackage("Emoji")
    local _, say = chat()
    CoreUtil.InitTextInputEmoji(say)
    local table1 = CoreUtil._emojies
    T.eq(count(table1), 3, "the items in range that the package has")
    for _, code in ipairs({ 0x1F600, 0x1F602, 0x1F637 }) do
        local e = table1[code]
        T.ok(e ~= nil, string.format("entry %x", code))
        if e then T.eq(e.url, UIPackage.GetItemURL("Emoji", string.format("%x", code)), "address of " .. code) end
    end
    T.eq(table1[0x1F638], nil, "past the range")
    T.eq(table1[0x1F5FF], nil, "before the range")
    T.eq(TestHooks.InputEmojiCount(say), 3, "the input has the table")
    -- Built once: a package gone later does not empty it.
    Zirvel.ExUIPackage.RemovePackage("Emoji")
    CoreUtil.InitTextInputEmoji(say)
    T.eq(count(CoreUtil._emojies), 3, "not built again")
    CoreUtil.InitTextInputEmoji(nil)
    T.raises(function() CoreUtil.InitTextInputEmoji("say") end, "invalid arguments", "a text")
end)

S.case("ShowMsgText turns the emoji tags into pictures of the package", function(T)
    Zirvel.ExUIPackage.AddPackage("Emoji")
    local _, _, msg = chat()
    local cool = UIPackage.GetItemURL("Emoji", "cool")
    local bye = UIPackage.GetItemURL("Emoji", "88")
    local laugh = UIPackage.GetItemURL("Emoji", "hxiao")
    T.ok(cool ~= "" and bye ~= "" and laugh ~= "", "the package has the tag pictures")
    CoreUtil.ShowMsgText(msg, "hi [:cool][:88] [:hxiao][b]x[/b] [:nope]")
    T.eq(msg.text, "hi <img src='" .. cool .. "'/><img src='" .. bye .. "'/> <img src='" .. laugh ..
        "'/><b>x</b> [:nope]", "translated text")
    T.eq(TestHooks.FieldEmojiCount(msg), 3, "the field has the table")
    -- A tag whose picture the package lacks gives an empty picture, as the parser does.
    CoreUtil.ShowMsgText(msg, "[:hx]")
    T.eq(msg.text, "<img src=''/>", "missing picture")
    CoreUtil.ShowMsgText(msg, "")
    T.eq(msg.text, "", "empty text")
    CoreUtil.ShowMsgText(nil, "[:cool]")
    T.raises(function() CoreUtil.ShowMsgText(msg) end, "invalid arguments", "no text")
end)

S.case("ShowTextInputEmoji puts the code point's character in place of the selection", function(T)
    local _, say = chat()
    local cases = {
        -- text, selection start, length, icon, text afterwards
        { "ab", 1, 1, "1f602", "a\240\159\152\130" },
        { "ab", 2, 0, "1F600", "ab\240\159\152\128" },
        { "", 0, 0, "0x1f637", "\240\159\152\183" },
        { "ab", 0, 2, "zz", "ab" },
        { "ab", 0, 2, "", "ab" },
        { "ab", 0, 2, "110000", "ab" },
    }
    for i, c in ipairs(cases) do
        say.text = c[1]
        TestHooks.Select(say, c[2], c[3])
        CoreUtil.ShowTextInputEmoji(say, c[4])
        T.eq(say.text, c[5], "case " .. i .. " " .. c[4])
    end
    T.ok(TestHooks.LogCount("error", "ShowTextInputEmoji: zz is no code point") == 1, "a bad name is logged")
    CoreUtil.ShowTextInputEmoji(nil, "1f600")
    T.raises(function() CoreUtil.ShowTextInputEmoji(say, 0x1f600) end, "invalid arguments", "a number")
end)

S.case("GuiKitPos2WorldPos converts a UI root point through the stage camera", function(T)
    local stage = TestHooks.StageCamera()
    T.ok(stage ~= nil, "stage camera")
    local _, sh = TestHooks.Screen()
    local function same(p, x, y, msg)
        local want = TestHooks.ScreenToWorld(x, y)
        T.vec(p, want.x, want.y, want.z, msg)
    end
    local k = TestHooks.ContentScale()
    same(CoreUtil.GuiKitPos2WorldPos(Vector2.New(0, 0)), 0, sh, "the top left corner")
    same(CoreUtil.GuiKitPos2WorldPos(Vector2.New(10, 20)), 10 * k, sh - 20 * k, "y runs down in the UI")
    T.raises(function() CoreUtil.GuiKitPos2WorldPos(1, 2) end, "invalid arguments", "two numbers")
end)

S.case("SetGObj shows a camera's render texture as a UI image", function(T)
    local rig = C.Spawn(C.RIG)
    local camTr = C.Child(rig, "Cam")
    T.eq(CoreUtil.SetGObj(camTr), nil, "a camera that renders to the screen")
    T.eq(CoreUtil.SetGObj(rig.transform), nil, "no camera")
    T.eq(CoreUtil.SetGObj(nil), nil, "nothing given")
    local rt = RenderTexture.GetTemporary(64, 32)
    camTr:GetComponent("Camera").targetTexture = rt
    local img = CoreUtil.SetGObj(camTr)
    T.ok(img ~= nil, "an image")
    T.eq(img.width, 64, "width of the texture")
    T.eq(img.height, 32, "height of the texture")
    T.eq(TestHooks.ImageTexture(img), rt, "showing the render texture")
    T.ok(CoreUtil.SetGObj(camTr) ~= img, "a new image each time")
    img:Dispose()
    C.Kill(T, rig)
    T.raises(function() CoreUtil.SetGObj(camTr) end,
        "destroyed object of class Transform (argument 1 of Zirvel.CoreUtil.SetGObj)", "a destroyed camera transform")
end)

S.case("RegisterButtonClick leaves the last function alone on the click", function(T)
    local panel = C.Spawn("Assets/GameRes/test/ui/buttons.prefab")
    local button = C.Child(panel, "ok"):GetComponent("Button")
    T.ok(button ~= nil, "the packed button")
    local calls = {}
    button.onClick:AddListener(function() table.insert(calls, "own") end)
    TestHooks.Click(button)
    T.eq(table.concat(calls, ","), "own", "the script's own listener")
    calls = {}
    CoreUtil.RegisterButtonClick(button, function(...) table.insert(calls, "first " .. select("#", ...)) end)
    CoreUtil.RegisterButtonClick(button, function(...) table.insert(calls, "second " .. select("#", ...)) end)
    TestHooks.Click(button)
    button.onClick:Invoke()
    T.eq(table.concat(calls, ","), "second 0,second 0", "only the second, without arguments")
    CoreUtil.RegisterButtonClick(nil, function() end)
    T.raises(function() CoreUtil.RegisterButtonClick(button, 3) end, "invalid arguments", "a number")
    T.raises(function() CoreUtil.RegisterButtonClick(C.Child(panel, "ok"), function() end) end, "invalid arguments",
        "a transform")
    C.Kill(T, panel)
    T.raises(function() CoreUtil.RegisterButtonClick(button, function() end) end,
        "destroyed object of class Button (argument 1 of Zirvel.CoreUtil.RegisterButtonClick)", "a destroyed button")
end)

S.case("SetGTweenOnStartCB calls the function when the tween starts", function(T)
    local started = {}
    local tween = GuiKit.GTween.To(0, 1, 0.2)
    tween:SetDelay(0.1)
    CoreUtil.SetGTweenOnStartCB(tween, function(...) table.insert(started, select("#", ...)) end)
    T.eq(#started, 0, "not yet")
    T.wait(10)
    T.eq(#started, 1, "once at the start")
    T.eq(started[1], 0, "without arguments")
    CoreUtil.SetGTweenOnStartCB(nil, function() end)
    T.raises(function() CoreUtil.SetGTweenOnStartCB(tween, "f") end, "invalid arguments", "a text")
end)

S.case("the label rows show and free labels of the text manager", function(T)
    CoreUtil.ShowText("竖排文字", Vector2.New(100, 200), Vector3.New(10, 20, 0), 24, 1.5, Color.New(1, 0, 0, 1))
    local used, text = TestHooks.Labels()
    T.eq(used, 1, "one label in use")
    T.eq(text, "竖排文字", "its text")
    CoreUtil.ShowText("二", Vector2.New(10, 10), Vector3.New(0, 0, 0), 12, 1, Color.New(1, 1, 1, 1))
    used = TestHooks.Labels()
    T.eq(used, 2, "two")
    CoreUtil.UnUseText()
    used = TestHooks.Labels()
    T.eq(used, 1, "the last one freed")
    CoreUtil.ShowText("三", Vector2.New(10, 10), Vector3.New(0, 0, 0), 12, 1, Color.New(1, 1, 1, 1))
    CoreUtil.UnUseAllText()
    used = TestHooks.Labels()
    T.eq(used, 0, "all freed")
    T.raises(function() CoreUtil.ShowText("x", 1, 2, 3, 4, 5) end, "invalid arguments", "numbers for vectors")
end)

S.case("the tap-effect rows reach the tap-effect instance", function(T)
    CoreUtil.SetModelControl(true)
    local path, model = TestHooks.TapFx()
    T.eq(model, true, "model-tap mode on")
    local before = TestHooks.TapFxActive()
    CoreUtil.PlayScreenFx(false)
    T.eq(TestHooks.TapFxActive(), before + 1, "an effect at the pointer")
    CoreUtil.SetModelControl(false)
    path, model = TestHooks.TapFx()
    T.eq(model, false, "model-tap mode off")
    CoreUtil.ChangeClickEffect("click_b")
    T.wait(5)
    path = TestHooks.TapFx()
    T.eq(path, "Assets/GameRes/vfx/prefabs/ui/click_b.prefab", "the new effect template")
    T.raises(function() CoreUtil.ChangeClickEffect() end, "invalid arguments", "no name")
end)

return S
