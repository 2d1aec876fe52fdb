-- A battle of two actors on a battle arena: the attacker plays the skill "demo_strike", whose
-- configuration holds a timeline with virtual-camera shots and a camera rig, two flying bolts
-- that hit the target and the target's hit reactions. The battle module
-- (app.battle.BattleScript) prints each hit it hears and the skill's end.
local say = require "demo.say"

local battle = {}

local function fighter(manager, x, z)
  local record = manager:GetAppearanceById(9001):Export()
  record.skeleton = 2
  local actor = manager:LoadActor(record, 0, Zirvel.PlayerAnimState.Story, nil, nil, 0)
  while not actor:IsActorReady() do coroutine.step(1) end
  actor.transform.position = Vector3.New(x, 0, z)
  actor:SetUpBattleCom()
  return actor
end

function battle.Run(done)
  coroutine.start(function()
    local manager = Zirvel.ActorManager.Instance
    local arena
    Zirvel.CoreUtil.LoadPrefabSync("Assets/GameRes/demo/battle/arena.prefab", function(go) arena = go end)
    local brain = arena.transform:Find("TalkCam"):GetComponent("CinemachineBrain")
    local attacker = fighter(manager, 0, 5)
    local target = fighter(manager, 0, 0)
    attacker:SetBattlePoint(arena.transform:Find("BattlePoint"))
    say("battle: two fighters stand on " .. arena.name .. "; the attacker's battle point is " .. attacker:GetBattlePoint().name)
    local script = require "app.battle.BattleScript"
    attacker:PlayAttack("demo_strike", { name = "demo_strike", target = target }, { target })
    local shots = {}
    local inTimeline = false
    while not script.ended["demo_strike"] do
      if attacker:IsInSkillTimeline() ~= inTimeline then
        inTimeline = attacker:IsInSkillTimeline()
        say("battle: the skill timeline " .. (inTimeline and "plays; the talk camera's brain is on: " .. tostring(brain.enabled)
          or "ended; the brain is on: " .. tostring(brain.enabled)))
      end
      local live = brain.enabled and brain.ActiveVirtualCamera
      if live and not shots[live.name] then
        shots[live.name] = true
        say("battle: the rig's camera " .. live.name .. " is live")
      end
      coroutine.step(1)
    end
    say(string.format("battle: the talk camera is back at (%.1f, %.1f, %.1f)", brain.transform.position.x,
      brain.transform.position.y, brain.transform.position.z))
    attacker:DestroyBattleCom()
    target:DestroyBattleCom()
    manager:UnloadActor(attacker, false)
    manager:UnloadActor(target, false)
    arena:SetActive(false)
    done()
  end)
end

return battle
