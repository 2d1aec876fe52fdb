-- The facade's actor, effect, touch, battle and city rows, beside the other steps: a male actor
-- on a skeleton with the head IK bone and a female one are loaded through CoreUtil, compared by
-- head height and looked up; a spark effect is played, paused, stopped, played once, restarted
-- and clipped; the male actor takes a battle slot and then a city NPC slot, which unloads it.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local facadeActors = {}

local sparkPath = "Assets/GameRes/vfx/prefabs/demo_spark.prefab"

local function record(gender, skeleton)
  local d = Zirvel.AppearanceData.New()
  d.id = 9100 + gender; d.gender = gender; d.head = 1; d.hair = 0; d.body = 0; d.skeleton = skeleton
  return d
end

local function say2(text) say("facade actors: " .. text) end

-- Frames until `cond` holds, at most `limit`; the count.
local function framesUntil(cond, limit)
  local n = 0
  while not cond() and n < limit do
    coroutine.step(1)
    n = n + 1
  end
  return n
end

local function actorRows(male, female)
  say2(string.format("head heights: male to female %.2f, female to male %.2f, male to male %.2f",
    CoreUtil.HeadHeightOffset(male, female), CoreUtil.HeadHeightOffset(female, male),
    CoreUtil.HeadHeightOffset(male, male)))
  local head = CoreUtil.GetActorHead(male)
  local pos = CoreUtil.GetActorHeadPos(male)
  say2(string.format("the male's head bone is %s, %.2f above the actor's origin; the female's skeleton has no such bone: %s",
    head.name, pos.y - male.transform.position.y, tostring(CoreUtil.GetActorHeadPos(female))))
  say2("found by name: " .. tostring(CoreUtil.FindActorByName(male.gameObject.name) == male) ..
    ", no studio actor: " .. tostring(CoreUtil.FindStudioActor()))
  say2("a female hair 3 is " .. CoreUtil.GetFemalePartPath(female, 4, 3) .. ", attachment 1 is " ..
    CoreUtil.GetAttachItemPath(1) .. ", item flags 0 | 1 = " .. CoreUtil.ShowActorItemTypeOr(0, 1))
  local ok, err = pcall(CoreUtil.HeadHeightOffset, male)
  say2("a call with an argument missing is refused: " .. tostring(not ok and err:find("invalid arguments") ~= nil))
end

local function effectRows(spark)
  local ps = spark:GetComponent("ParticleSystem")
  CoreUtil.PlayEffect(spark)
  say2("PlayEffect plays the spark at once: " .. tostring(ps.isPlaying))
  CoreUtil.StopEffect(spark)
  CoreUtil.PlayEffect(spark, 0.5)
  coroutine.step(6)
  local early = ps.isStopped
  local frames = 6 + framesUntil(function() return ps.isPlaying end, 60)
  say2("PlayEffect after 0.5 s: still stopped 6 frames later: " .. tostring(early) ..
    ", playing after " .. frames .. " frames")
  CoreUtil.PauseEffect(spark, 0)
  local paused = ps.isPaused
  CoreUtil.StopEffect(spark)
  say2("PauseEffect at once: " .. tostring(paused) .. "; StopEffect: " .. tostring(ps.isStopped))
  local called = false
  CoreUtil.PlayEffectOnce(spark, nil, function() called = true end)
  frames = framesUntil(function() return called end, 120)
  say2("PlayEffectOnce (start delay 0.2 s, lifetime 0.5 s, less one frame): called back after " .. frames ..
    " frames, paused: " .. tostring(ps.isPaused))
  CoreUtil.RestartEffect(spark)
  say2(string.format("RestartEffect: playing %s from %.2f s", tostring(ps.isPlaying), ps.time))
  CoreUtil.SetEffectClip(spark, Vector3.New(0, 0, 0), 2, 3)
  say2("SetEffectClip gave the spark its clip area: " .. tostring(spark:GetComponent("Zirvel.EffectClip") ~= nil))
end

local function battleAndCity(male, female)
  CoreUtil.InitBattleActorArray()
  CoreUtil.BindBattleActor(1, male, true, 0)
  say2("the male took battle slot 0 as " .. male.gameObject.name .. "; found again: " ..
    tostring(CoreUtil.FindBattleActor(1, true) == male))
  CoreUtil.StartCityAI()
  CoreUtil.SetCityAIMainPlayer(female)
  CoreUtil.AddCityIdleNpc(male, Vector3.New(2, 0, 2), Quaternion.identity)
  CoreUtil.ClearCityAIAllObject()
  CoreUtil.EndCityAI()
  coroutine.step(1)
  local ok, err = pcall(CoreUtil.GetActorHead, male)
  say2("the city slot's actor was unloaded with it; the actor is refused now: " ..
    tostring(not ok and err:find("destroyed") ~= nil))
  say2("touches at (0, 0) hit part " .. CoreUtil.GetTouchedPartID(0, 0) .. " and actor " ..
    tostring(CoreUtil.GetTouchedActor(0, 0)))
end

function facadeActors.Run()
  coroutine.start(function()
    local skeletons = 0
    local male = CoreUtil.LoadActor(record(2, 3), 0, 0, function() skeletons = skeletons + 1 end, 0)
    local female = CoreUtil.LoadActor(record(1, 1), 0, 0, function() skeletons = skeletons + 1 end, 0)
    framesUntil(function() return skeletons == 2 end, 120)
    actorRows(male, female)
    local spark
    CoreUtil.LoadPrefabSync(sparkPath, function(go) spark = go end)
    effectRows(spark)
    CoreUtil.UnloadPrefab(spark)
    battleAndCity(male, female)
    CoreUtil.UnloadActor(female)
    say2("done")
  end)
end

return facadeActors
