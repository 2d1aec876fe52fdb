-- Lights and climate: a level with a sun, a camera light and a day/night blender. The scripts
-- resume the climate, and every change of the time of day and of the season is printed as it
-- comes (day and night flip every 60 seconds of game time, the season moves every 15).
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local climate = {}

local path = "Assets/GameRes/demo/climate/ClimateDemo.prefab"
local seasons = { [1] = "spring", [3] = "summer", [5] = "autumn", [7] = "winter" }

function climate.Run()
  CoreUtil.LoadPrefab(path, function(root)
    CoreUtil.ResumeClimate()
    say("climate: the level " .. root.name .. " has its lights; the climate runs")
    local day, season = nil, nil
    UpdateBeat:Add(function()
      local light = Shader.GetGlobalFloat("_DayNight")
      local now = light > 0.5 and "day" or (light > 0 and "night" or nil)
      if now and now ~= day then
        say("climate: it is " .. now .. " (the day/night blender writes " .. light .. ")")
        day = now
      end
      local value = Shader.GetGlobalFloat("jijie")
      local named = seasons[value]
      if named and named ~= season then
        say("climate: the season is " .. named .. " (\"jijie\" " .. value .. ")")
        season = named
      end
    end)
  end, 0)
end

return climate
