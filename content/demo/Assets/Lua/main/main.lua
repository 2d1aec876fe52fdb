-- The demo's entry point: the game calls Main once the scripts are loaded.
local say = require "demo.say"
local tour = require "demo.tour"
local ui = require "demo.ui"

say("main.lua loaded from the \"main\" script bundle")

function Main()
  say("Main called")
  tour.Start()
  ui.Start()
end
