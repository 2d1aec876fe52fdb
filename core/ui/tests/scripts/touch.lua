-- Touches from the input reach the scripts' stage listeners, object listeners and swipe
-- gestures, with the stage's pointer state while the finger is down.
local C = require "uitest.check"

local function screen(obj, x, y)
  local p = Stage.StageToScreen(obj:LocalToGlobal(Vector2(x, y)))
  return p.x, p.y
end

return {
  { "stage and object listeners hear a tap, the stage first, then inner to outer", function()
    local panel = GComponent.New()
    panel:SetSize(200, 200)
    panel.opaque = true
    local button = GComponent.New()
    button:SetSize(100, 100)
    button:SetXY(50, 50)
    button.opaque = true
    panel:AddChild(button)
    GRoot.inst():AddChild(panel)
    local heard = {}
    local function note(what) return function(ctx) heard[#heard + 1] = what .. ":" .. ctx.type end end
    local stageBegin = function(ctx)
      heard[#heard + 1] = "stage:" .. ctx.type .. ":" .. (ctx.inputEvent.touchId >= 0 and "finger" or "?")
    end
    Stage.onTouchBegin:Add(stageBegin)
    button.onTouchBegin:Add(note("button"))
    panel.onTouchBegin:Add(note("panel"))
    button.onClick:Add(function(ctx) heard[#heard + 1] = "click:" .. ctx.sender.name ctx:StopPropagation() end)
    button.name = "ok"
    panel.onClick:Add(note("panel"))
    local x, y = screen(button, 10, 10)
    local down = {}
    fingerQueue[#fingerQueue + 1] = { "begin", x, y }
    coroutine.step(3)
    down.count = Stage.touchCount
    down.onUI = Stage.isTouchOnUI
    down.target = Stage.touchTarget
    C.fingers({ { "end" } })
    C.eq(down.count, 1, "one finger down")
    C.eq(down.onUI, true, "on the UI")
    C.eq(down.target, button, "the button under it")
    C.eq(table.concat(heard, ","), "stage:onTouchBegin:finger,button:onTouchBegin,panel:onTouchBegin,click:ok",
      "the stage first, then inner to outer; the click stopped at the button")
    C.eq(Stage.touchCount, 0, "lifted")
    Stage.onTouchBegin:Remove(stageBegin)
    panel:Dispose()
  end },

  { "a swipe reports its start, its moves with their deltas and its end", function()
    local area = GComponent.New()
    area:SetSize(300, 300)
    area.opaque = true
    GRoot.inst():AddChild(area)
    local g = SwipeGesture.New(area)
    local events, moving, delta = {}, nil, nil
    g.onBegin:Add(function() events[#events + 1] = "begin" end)
    g.onMove:Add(function() events[#events + 1] = "move" moving = g.active delta = g.delta.x end)
    g.onEnd:Add(function() events[#events + 1] = "end" end)
    local x, y = screen(area, 50, 50)
    C.fingers({ { "begin", x, y }, { "move", x + 30, y }, { "move", x + 60, y }, { "end" } })
    C.eq(events[1], "begin", "began")
    C.eq(events[#events], "end", "ended")
    local moves = 0
    for _, e in ipairs(events) do if e == "move" then moves = moves + 1 end end
    C.truthy(moves >= 1, "moved")
    C.eq(moving, true, "active while moving")
    C.eq(g.active, false, "ended")
    C.near(math.abs(delta), 30, "the last move's delta", 1)
    area:Dispose()
  end },
}
