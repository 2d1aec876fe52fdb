-- The UI framework's timers, typing effect, swipe gesture, text helpers, fonts and the two
-- components content places (content scaler, panel), as a game's scripts use them.
local C = require "uitest.check"

local function load(path)
  local go
  Zirvel.CoreUtil.LoadPrefabSync(path, function(o) go = o end)
  return go
end

return {
  { "timers run a given number of times, with their parameter", function()
    local calls = {}
    local function tick(p) calls[#calls + 1] = p end
    local id = Timers.Add(0.1, 2, tick, "p")
    C.truthy(id > 0, "id")
    C.eq(Timers.Exists(tick), true, "exists by function")
    C.eq(Timers.Exists(id), true, "exists by id")
    C.frames(20)
    C.eq(table.concat(calls, ","), "p,p", "twice")
    C.eq(Timers.Exists(tick), false, "ended")
    C.eq(Timers.Exists(id), false, "ended by id")
  end },

  { "call-later runs once, updates every frame until removed", function()
    local later, updates = 0, 0
    local function once() later = later + 1 end
    local function each() updates = updates + 1 end
    Timers.CallLater(once)
    Timers.AddUpdate(each)
    C.frames(5)
    C.eq(later, 1, "call later")
    C.truthy(updates >= 4, "updates every frame")
    Timers.Remove(each)
    local seen = updates
    C.frames(3)
    C.eq(updates, seen, "removed")
    C.eq(Timers.Exists(each), false, "gone")
  end },

  { "adding a function again restarts its timer; ids remove too", function()
    local n = 0
    local function f() n = n + 1 end
    local before = Timers.count
    Timers.Add(100, 0, f)
    Timers.Add(0, 1, f, 7)
    C.eq(Timers.count, before + 1, "one timer per function")
    C.frames(3)
    C.eq(n, 1, "the new settings")
    local id = Timers.Add(100, 0, f)
    Timers.Remove(id)
    C.eq(Timers.Exists(f), false, "removed by id")
    Timers.Remove(f)  -- nothing left: no error
    Timers.Remove(123456)
  end },

  { "a failing timer is logged and the others still run", function()
    local ok = 0
    local function bad() error("timer failed on purpose") end
    local function good() ok = ok + 1 end
    Timers.CallLater(bad)
    Timers.CallLater(good)
    C.frames(3)
    C.eq(ok, 1, "the good one ran")
  end },

  { "timers refuse bad arguments", function()
    C.argError(function() Timers.Add(1, 1) end, "Timers.Add")
    C.argError(function() Timers.Add(1, 1, nil) end, "Timers.Add")
    C.argError(function() Timers.Add("a", 1, function() end) end, "Timers.Add")
    C.argError(function() Timers.CallLater() end, "Timers.CallLater")
    C.argError(function() Timers.Remove(nil) end, "Timers.Remove")
    C.argError(function() Timers.Exists("x") end, "Timers.Exists")
  end },

  { "the typing effect prints glyph by glyph", function()
    local t = GTextField.New()
    t.text = "abcd"
    local e = TypingEffect.New(t)
    C.eq(e.textField, t, "field")
    C.eq(e.started, false, "not started")
    C.eq(e:Start(), true, "started")
    C.eq(t.visibleGlyphs, 0, "nothing shown")
    C.eq(e:Print(), true, "printed one")
    C.eq(e.printedCount, 1, "count")
    C.eq(t.visibleText, "a", "first glyph")
    e:PrintAll(0.05)
    C.frames(20)
    C.eq(e.started, false, "done")
    C.eq(t.visibleGlyphs, -1, "all shown")
    C.eq(e:Start(), true, "again")
    e:Print()
    e:Cancel()
    C.eq(e.started, false, "cancelled")
    C.eq(t.visibleText, "a", "cancel stops where it is")
    C.ctorError(function() TypingEffect.New(nil) end, "TypingEffect.New")
    t:Dispose()
    C.raises(function() TypingEffect.New(t) end, "destroyed object of class GTextField")
    C.eq(e.textField, nil, "the field is gone")
    C.eq(e:Start(), false, "nothing to type")
  end },

  { "swipe gestures belong to their host", function()
    local host = GComponent.New()
    local g = SwipeGesture.New(host)
    C.eq(g.host, host, "host")
    C.eq(g.active, false, "not swiping")
    C.eq(g.delta.x, 0, "delta")
    local function f() end
    g.onMove:Add(f)
    C.eq(g.onMove.isEmpty, false, "listener")
    g.onMove:Remove(f)
    C.eq(g.onMove.isEmpty, true, "removed")
    host:Dispose()
    C.eq(g.host, nil, "host disposed")
    C.ctorError(function() SwipeGesture.New(nil) end, "SwipeGesture.New")
  end },

  { "html helpers: custom tags, entities, plain text", function()
    C.eq(HtmlParser.IsCustomTag("quest"), false, "not yet")
    HtmlParser.RegisterCustomTag("quest")
    C.eq(HtmlParser.IsCustomTag("quest"), true, "registered")
    HtmlParser.UnregisterCustomTag("quest")
    C.eq(HtmlParser.IsCustomTag("quest"), false, "unregistered")
    C.cases({
      { "&lt;a&gt; &amp; b", "<a> & b" }, { "plain", "plain" }, { "", "" },
    }, function(c) C.eq(HtmlParser.DecodeEntities(c[1]), c[2], c[1]) end)
    C.eq(HtmlParser.PlainText("<b>hi</b> &amp; <font color='#f00'>you</font>"), "hi & you", "plain text")
    C.argError(function() HtmlParser.PlainText() end, "HtmlParser.PlainText")
  end },

  { "fonts: the default name and the registered fonts", function()
    FontManager.defaultFontName = "hei"
    C.eq(FontManager.defaultFontName, "hei", "default")
    FontManager.SetDefaultFontName("song")
    C.eq(FontManager.defaultFontName, "song", "set")
    C.eq(FontManager.HasFont("no such font"), false, "unknown font")
    C.eq(type(FontManager.fontNames), "table", "names")
    FontManager.UnregisterFont("no such font")
  end },

  { "a packed panel shows its component, the scaler computes the factor", function()
    Zirvel.ExUIPackage.AddPackage("kit")
    local go = load("Assets/GameRes/prefab/uipanel.prefab")
    C.truthy(go, "template")
    local panel = go:GetComponent("UIPanel")
    C.eq(panel.packageName .. "/" .. panel.componentName, "kit/Panel", "fields")
    C.eq(panel.ui:GetChild("label").text, "in", "made on wake")
    local first = panel.ui
    panel:CreateUI()
    C.raises(function() return first.name end, "destroyed object", "the old UI is disposed")
    C.eq(panel.ui.numChildren, 1, "made again")
    local s = go:GetComponent("UIContentScaler")
    C.eq(s.designResolutionX, 800, "design width")
    C.eq(s.scaleMode, UIContentScaler.ScaleWithScreenSize, "mode")
    C.eq(s.screenMatchMode, UIContentScaler.MatchWidth, "match mode")
    C.truthy(s:ComputeScaleFactor() > 0, "factor")
    s.scaleMode = UIContentScaler.ConstantPixelSize
    C.eq(s:ComputeScaleFactor(), 1, "constant")
    s:ApplyChange()
    C.raises(function() s.scaleMode = 5 end, "no mode 5")
    C.raises(function() s.screenMatchMode = -1 end, "no mode -1")
    C.argError(function() s.scaleMode = "big" end, "UIContentScaler.scaleMode")
    Zirvel.CoreUtil.DestroyGameObject(go)
    C.frames(1)
    C.raises(function() return panel.ui end, "destroyed object of class UIPanel", "panel gone")
    Zirvel.ExUIPackage.RemoveAllPackages()
  end },
}
