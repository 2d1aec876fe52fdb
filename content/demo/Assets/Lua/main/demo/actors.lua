-- Actors: two characters dressed by records of db/appearance.json. The second asks for the
-- coarsest level of detail; its hair exists only one level finer, and the load falls back to it.
-- The first changes its hair; the second goes back to the actor pool and comes out again
-- dressed by another record.
local say = require "demo.say"

local actors = {}

local function record(id)
  return Zirvel.ActorManager.Instance:GetAppearanceById(id):Export()
end

local function untilReady(actor)
  while not actor:IsActorReady() do coroutine.step(1) end
end

local function part(actor, bone)
  return actor:GetBoneByName(bone) ~= nil and "grafted" or "absent"
end

function actors.Run(done)
  coroutine.start(function()
    local manager = Zirvel.ActorManager.Instance
    local first = manager:LoadActor(record(9001), 0, 0, nil, nil, 0)
    local second = manager:LoadActor(record(9002), 0, 0, nil, nil, 2)
    untilReady(first)
    untilReady(second)
    say("actors: the first actor is ready (record 9001, hair 1); its strand is " .. part(first, "Strand") ..
      ", its skirt is " .. part(first, "Skirt"))
    say("actors: the second actor is ready (record 9002 at level " .. second.AppearanceLevel ..
      "); its hair fell back to the next finer level")
    first:ChangePart("hair", 2)
    untilReady(first)
    say("actors: the first actor changed its hair to 2: the strand is " .. part(first, "Strand") ..
      ", the braid is " .. part(first, "Braid"))
    manager:UnloadActor(second, false)
    say("actors: the second actor went back to the pool (" .. manager.poolCount .. " pooled)")
    local third = manager:LoadActor(record(9003), 0, 0, nil, nil, 0)
    untilReady(third)
    say("actors: record 9003 took the pooled actor out again: " .. tostring(third == second) .. ", " ..
      manager.poolCount .. " pooled, its braid is " .. part(third, "Braid"))
    done()
  end)
end

return actors
