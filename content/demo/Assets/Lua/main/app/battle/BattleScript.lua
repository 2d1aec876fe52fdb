-- The battle rules of the demo: the system's battle component tells this module of every hit and
-- of the end of each skill; the module prints what it hears and keeps the tally.
local say = require "demo.say"

local BattleScript = { hits = 0, ended = {} }

function BattleScript.HitTarget(self, context, ratio, targetUid, hitCount)
  self.hits = self.hits + 1
  local who = context.target and context.target.uid == targetUid and "the target" or ("actor " .. targetUid)
  say(string.format("battle: hit %d of %s lands on %s with ratio %d", hitCount, context.name, who, ratio))
end

function BattleScript.SkillEnd(self, context, failed)
  self.ended[context.name] = true
  say("battle: the skill " .. context.name .. (failed and " could not run" or " ended") .. " after " .. self.hits .. " hit(s)")
end

function BattleScript.PlayCameraAnim(self, clip, attacker)
  say("battle: the skill starts; its camera animation " .. clip.name .. " goes to the script with " ..
    (attacker:GetComponent("Actor") and "the attacker's transform" or attacker.name))
end

return BattleScript
