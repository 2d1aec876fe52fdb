-- Actor extras: an actor wears a hat, carries a halo that is switched off and on, a timed spark
-- and an aura play and end, its hair swings on a turn and settles, it speaks a line with its
-- mouth following the voice, and a touch on its head reports the part it hit.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local extras = {}
local dir = "Assets/GameRes/demo/extras/"
local spot = Vector3.New(20, 0, 20)

local function wait(frames)
  for _ = 1, frames do coroutine.step(1) end
end

local function waitFor(test, frames)
  for _ = 1, frames do
    if test() then return true end
    coroutine.step(1)
  end
  return test()
end

-- The strand's lean away from hanging straight down, in degrees.
local function lean(skeleton)
  local root = skeleton.transform:Find("Bip001/Spine/Head/Hair1")
  local tip = skeleton.transform:Find("Bip001/Spine/Head/Hair1/Hair2/Hair2Tip")
  return Vector3.Angle(tip.position - root.position, Vector3.New(0, -1, 0))
end

function extras.Run(done)
  coroutine.start(function()
    local camera
    CoreUtil.LoadPrefabSync(dir .. "camera.prefab", function(go) camera = go end)
    local manager = Zirvel.ActorManager.Instance
    local record = manager:GetAppearanceById(9001):Export()
    record.skeleton = 4
    record.head = 2
    record.attach1 = 1
    record.attach_effect = 1
    local actor = manager:LoadActor(record, 0, 0, nil, nil, 0)
    while not actor:IsActorReady() do coroutine.step(1) end
    actor:Relocate(spot, Quaternion.identity)
    local head = actor:GetBoneByName("Head")

    -- The hat sits on the head socket.
    local hat
    waitFor(function() hat = actor:GetAttachbyPartName("attach1") return hat ~= nil end, 60)
    say(string.format("extras: the actor wears %s, %.2f above its head", hat.name,
      hat.transform.position.y - head.position.y))

    -- The halo follows the actor and is switched off and on.
    local halo
    waitFor(function() halo = actor:GetAttachEffect() return halo ~= nil end, 60)
    say("extras: its attached effect " .. halo.name .. " is shown: " .. tostring(halo.activeSelf))
    actor:ToggleAttachEffect(false)
    local off = halo.activeSelf
    actor:ToggleAttachEffect(true)
    say("extras: toggled off it is shown: " .. tostring(off) .. "; on again: " .. tostring(halo.activeSelf))

    -- A timed effect on the head ends by itself; an aura lasts until it is removed.
    local spark, sparkEnded, frames = nil, false, 0
    CoreUtil.CreateEffect(actor.transform, nil, "demofx_spark",
      function(e) spark = e end, function() sparkEnded = true end)
    waitFor(function() return spark ~= nil end, 60)
    say(string.format("extras: the timed effect %s started at the head: %s", spark.name,
      tostring(Vector3.Distance(spark.transform.position, head.position) < 0.01)))
    while not sparkEnded and frames < 120 do
      coroutine.step(1)
      frames = frames + 1
    end
    say("extras: the timed effect ended by itself: " .. tostring(sparkEnded))
    local ring, ringEnded = nil, false
    CoreUtil.CreateEffect(actor.transform, nil, "demoaura_ring",
      function(e) ring = e end, function() ringEnded = true end)
    waitFor(function() return ring ~= nil end, 60)
    wait(30)
    say("extras: the aura " .. ring.name .. " still plays after a second: " .. tostring(not ringEnded))
    CoreUtil.OnAuraRemove(actor.transform, "demoaura_ring")
    waitFor(function() return ringEnded end, 10)
    say("extras: removed, the aura ended: " .. tostring(ringEnded))

    -- The hair hangs, swings out on a quick turn and settles back.
    local skeleton = actor.Skeleton
    wait(30)
    local before = lean(skeleton)
    actor:Relocate(spot, Quaternion.Euler(0, 90, 0))
    local most = 0
    for _ = 1, 10 do
      coroutine.step(1)
      most = math.max(most, lean(skeleton))
    end
    waitFor(function() return lean(skeleton) < 1 end, 300)
    say(string.format("extras: the hair hangs at %.1f degrees, swung out over 5 on the turn: %s, and settled within 1: %s",
      before, tostring(most > 5), tostring(lean(skeleton) < 1)))
    actor:Relocate(spot, Quaternion.identity)

    -- A spoken line: the voice channel drives the mouth shapes of the actor's face (its head
    -- "demo_talking_head" has them) while it plays.
    CoreUtil.PlaySound("demo_hello", actor)
    local spoke = waitFor(function() return actor.IsSpeeching end, 60)
    say("extras: the actor speaks demo_hello: " .. tostring(spoke))
    local ended = waitFor(function() return not actor.IsSpeeching end, 120)
    say("extras: the line ended: " .. tostring(ended))

    -- A touch in the middle of the screen, where the camera sees the head.
    actor:SetTouchable(true)
    local part = -1
    waitFor(function() part = CoreUtil.GetTouchedPartID(960, 540) return part ~= -1 end, 60)
    say("extras: a touch on the head reports part " .. part .. " (the head bone's part is " ..
      actor:GetPartIdByBoneName("Head") .. ")")

    actor:SetTouchable(false)
    manager:UnloadActor(actor, false)
    camera:SetActive(false)
    done()
  end)
end

return extras
