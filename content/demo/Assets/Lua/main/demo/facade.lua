-- Drives the game through its script facade: a data table, an object template, a file in the
-- cache, an HTTP request when a demo server is set, and finally the end of the run.
local say = require "demo.say"
local cjson = require "cjson"
local render = require "demo.render"
local face = require "demo.face"
local actors = require "demo.actors"
local anim = require "demo.anim"
local walk = require "demo.walk"
local extras = require "demo.extras"
local battle = require "demo.battle"

local CoreUtil = Zirvel.CoreUtil
local facade = {}

local function dataTable()
  local text = CoreUtil.LoadDataAsset("db/demo_table.json")
  local rows = cjson.decode(text)
  say("the data table db/demo_table.json has " .. #rows .. " rows; the first is named " .. rows[1].name)
end

local function template(next)
  local path = "Assets/GameRes/prefab/demo_lamp.prefab"
  CoreUtil.LoadPrefab(path, function(lamp)
    say("the template " .. path .. " gave the instance " .. lamp.name)
    CoreUtil.UnloadPrefab(lamp)
    say("the instance went back to the template pool")
    next()
  end, 0)
end

local function moveFile()
  local cache = CoreUtil.GetBundleCacheDir()
  local f = assert(io.open(cache .. "demo_note.txt", "w"))
  f:write("a note from the demo")
  f:close()
  CoreUtil.MoveFile("demo_note.txt", "demo/moved_note.txt")
  local g = assert(io.open(cache .. "demo/moved_note.txt"))
  local text = g:read("*a")
  g:close()
  say("moved demo_note.txt to demo/moved_note.txt in the cache folder: \"" .. text .. "\"")
end

local function request(next)
  local server = Zirvel.GameSettings.GetString("demoServer")
  if not server or server == "" then
    say("no demoServer set; the HTTP request is skipped")
    return next()
  end
  if not (server:find("^http://127%.0%.0%.1[:/]") or server == "http://127.0.0.1") then
    say("demoServer is not on the loopback address; the HTTP request is skipped")
    return next()
  end
  CoreUtil.SendRequest(server .. "/demo", nil, function(code, text)
    say("the demo server answered " .. code .. ": " .. text)
    next()
  end)
end

function facade.Run()
  -- The actor, effect, battle and city rows run beside the steps below and print as they go.
  require("demo.facade_actors").Run()
  dataTable()
  require("demo.scene").Run()
  face.Run()
  template(function()
    render.Run()
    require("demo.facade_view").Run()
    actors.Run(function()
      walk.Run(function()
        anim.Run(function()
          face.RunOnActor(function() extras.Run(function() battle.Run(function()
            moveFile()
            request(function()
              say("the demo is done; CoreUtil.ExitGame ends the run")
              CoreUtil.ExitGame()
            end)
          end) end) end)
        end)
      end)
    end)
  end)
end

return facade
