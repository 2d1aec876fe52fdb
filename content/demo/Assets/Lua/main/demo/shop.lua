-- A shop screen built by the scripts from a UI package: its component "Shop" names the ExList
-- class, the scripts insert a row per ware, and a tap on a row's "buy" button (from the host's
-- recorded input, content/demo-input.txt) reaches the row's click handler.
local say = require "demo.say"

local shop = {}

local wares = { "lamp oil", "green tea" }
-- How long the shop waits for a tap before it closes on its own.
local frames = 90

function shop.Run()
  Zirvel.ExUIPackage.AddPackage("ui/shop")
  local list = UIPackage.CreateObject("shop", "Shop")
  list:SetBound(10, 10, 10, 10)
  local bought = nil
  for _, ware in ipairs(wares) do
    local row = UIPackage.CreateObject("shop", "Row")
    row:GetChild("ware").text = ware
    row:GetChild("buy").onClick:Add(function(context)
      local at = context.inputEvent
      say("shop: the buy button of \"" .. ware .. "\" was clicked at " .. math.floor(at.x) .. ", " .. math.floor(at.y))
      bought = ware
    end)
    list:Insert(row)
  end
  GRoot.inst():AddChild(list)
  list:SetXY(40, 40)
  local bg = list:GetChild("background")
  say("shop: the package component \"Shop\" is an ExList of " .. #wares .. " rows over a "
    .. bg.width .. "x" .. bg.height .. " background, each with a \"buy\" button")
  coroutine.start(function()
    for _ = 1, frames do
      coroutine.step(1)
      if bought then break end
    end
    if not bought then say("shop: no tap came; nothing was bought") end
    list:Dispose()
    Zirvel.ExUIPackage.RemovePackage("shop")
    say("shop: the shop closed")
  end)
end

return shop
