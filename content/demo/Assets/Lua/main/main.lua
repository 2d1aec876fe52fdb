-- The demo's entry point: the game calls Main once the scripts are loaded.
local say = require "demo.say"
local tour = require "demo.tour"
local ui = require "demo.ui"
local facade = require "demo.facade"

say("main.lua loaded from the \"main\" script bundle")

function Main()
  say("Main called")
  -- The tour runs over several frames; the UI package and the facade come after it.
  tour.Start(function()
    ui.Start()
    facade.Run()
  end)
end
