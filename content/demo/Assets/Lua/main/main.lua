-- The demo's entry point: the game calls Main once the scripts are loaded.
local say = require "demo.say"
local tour = require "demo.tour"
local ui = require "demo.ui"
local facade = require "demo.facade"
local camera = require "demo.camera"
local climate = require "demo.climate"
local shop = require "demo.shop"

say("main.lua loaded from the \"main\" script bundle")

function Main()
  say("Main called")
  -- The climate runs beside everything else and prints its changes as they come.
  climate.Run()
  -- The shop waits beside the camera step for its tap, which comes before the swipe.
  shop.Run()
  -- The camera step comes first: the recorded touches it plays are timed from the start.
  -- The tour runs over several frames; the UI package and the facade come after it.
  camera.Run(function()
    tour.Start(function()
      ui.Start()
      facade.Run()
    end)
  end)
end
