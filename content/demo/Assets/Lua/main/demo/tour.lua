-- Walks through what the game offers its scripts so far.
local say = require "demo.say"
local cjson = require "cjson"
local struct = require "struct"

local tour = {}

function tour.Start(done)
  local v = Vector3.New(3, 4, 0)
  say("Vector3(3, 4, 0) has magnitude " .. v.magnitude)
  say("cjson encodes " .. cjson.encode({ game = "zirvel", frames = 30 }))
  local packed = struct.pack("<i4", 2027)
  say("struct packs 2027 into " .. #packed .. " bytes and reads back " .. struct.unpack("<i4", packed))
  local info = Rulmex.BundleSystem.AssetBundleShortData.New()
  info.fullName = "demo.ab"
  say("a bundle record from the scripts: " .. info.fullName)
  local events = Zirvel.CoreUtil.GetUIEventSystem()
  say("the root's UI event system is there: " .. (events and events.name or "none"))
  say("the layer Player is number " .. LayerMask.NameToLayer("Player") .. ", mask " .. LayerMask.GetMask("Player"))
  Zirvel.GameDebug.Assert(v.magnitude == 5, "the magnitude is {0}, not 5", v.magnitude)
  Zirvel.GameDebug.LogWarningFormat("demo: a console line through the game log, {0}", "with an argument")

  local frames = 0
  UpdateBeat:Add(function()
    frames = frames + 1
    if frames == 30 then say("30 frames of UpdateBeat") end
  end)
  coroutine.start(function()
    coroutine.wait(1)
    say("a script coroutine waited one second of game time")
    coroutine.step(5)
    say("and then five more frames")
    done()
  end)
end

return tour
