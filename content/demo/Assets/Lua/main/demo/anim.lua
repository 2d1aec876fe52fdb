-- Animation: an actor whose skeleton carries the actors' state machine idles on the clip its
-- animation configuration names, blends from walk to run and back as its movement speed
-- changes, and turns its head toward a target ahead of it, then away as the target goes behind.
local say = require "demo.say"

local anim = {}

local function stateOf(animator)
  local info = animator:GetCurrentAnimatorStateInfo(0)
  for _, n in ipairs({"idle1", "walk", "action1"}) do
    if info:IsName(n) then return n end
  end
  return "?"
end

-- Steps until the blend is `target` and the state machine has moved into `state`, printing the
-- blend each time its tenth changes.
local function follow(animator, label, target, state)
  local last = nil
  for _ = 1, 200 do
    coroutine.step(1)
    local blend = animator:GetFloat("MoveSpeed")
    local shown = string.format("%.1f", blend)
    if shown ~= last then
      say("anim: " .. label .. ": the walk-to-run blend is " .. shown .. " in state " .. stateOf(animator))
      last = shown
    end
    if blend == target and stateOf(animator) == state and not animator:IsInTransition(0) then
      say("anim: " .. label .. ": settled in state " .. stateOf(animator))
      return
    end
  end
end

local function weightFollow(ik, label, settled)
  local last = nil
  for _ = 1, 300 do
    coroutine.step(1)
    local shown = string.format("%.1f", ik.currentWeight)
    if shown ~= last then
      say("anim: " .. label .. ": the look-at weight is " .. shown)
      last = shown
    end
    if settled(ik.currentWeight) then return end
  end
end

function anim.Run(done)
  coroutine.start(function()
    local manager = Zirvel.ActorManager.Instance
    local record = manager:GetAppearanceById(9001):Export()
    record.skeleton = 2
    local actor = manager:LoadActor(record, 0, Zirvel.PlayerAnimState.Story, nil, nil, 0)
    while not actor:IsActorReady() do coroutine.step(1) end
    local skeleton = actor.Skeleton.gameObject
    local animator = skeleton:GetComponent("Animator")
    coroutine.step(2)
    say("anim: the actor idles in state " .. stateOf(animator) .. " on its configuration's clip " ..
      actor:GetCurrentAnimList().idle1)

    actor.moveSpeed = 1.2
    follow(animator, "walking at 1.2", 0.5, "walk")
    actor.moveSpeed = 3
    follow(animator, "running at 3", 1, "walk")
    say(string.format("anim: the run clip plays at %.2f times its rate", animator:GetFloat("MoveMultiper")))
    actor.moveSpeed = 1.2
    follow(animator, "back to walking", 0.5, "walk")
    actor.moveSpeed = 0
    follow(animator, "stopping", 0, "idle1")

    -- The head turns toward a target ahead, then lets go as the target moves behind.
    local ik = skeleton:GetComponent("LookAtIkController")
    local target
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/demo/anim/look_target.prefab", function(go) target = go end)
    local at = actor.transform.position
    target.transform.position = Vector3.New(at.x, at.y + 1.6, at.z + 5)
    ik.lookatTarget = target
    ik.ikSpeed = 4
    ik.areaAngle_Horizontal = 60
    ik.areaAngle_Vertical_Max = 70
    ik.enterAreaSpeed = 2
    ik.exitAreaSpeed = 2
    Zirvel.CoreUtil.InitLookAtIkController(ik.transform)
    weightFollow(ik, "a target ahead", function(w) return w >= 1 end)
    target.transform.position = Vector3.New(at.x, at.y + 1.6, at.z - 5)
    weightFollow(ik, "the target went behind", function(w) return w <= 0 end)
    manager:UnloadActor(actor, false)
    target:SetActive(false)
    done()
  end)
end

return anim
