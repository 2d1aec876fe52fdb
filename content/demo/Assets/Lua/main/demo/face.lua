-- A player's face as its face code: decoded, one bone group and one paint channel changed,
-- encoded again, and reset to the neutral face.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local face = {}

local BONE_GROUPS, PAINT_CHANNELS = 307, 32

local function neutral()
  local values = {}
  for i = 1, BONE_GROUPS + PAINT_CHANNELS do values[i] = 0.5 end
  return values
end

function face.Run()
  local start = neutral()
  start[1], start[2], start[3] = 0.008, 0, 0
  local code = CoreUtil.EncodeFaceData(start)
  say("a face code of " .. #code .. " characters begins " .. code:sub(1, 10))
  local values = CoreUtil.DecodeFaceData(code)
  say("decoded " .. #values .. " values: " .. BONE_GROUPS .. " bone groups and " .. PAINT_CHANNELS .. " paint channels")
  -- Bone group 12 to its maximum; the eyebrow texture (paint group 307) one step along.
  values[12 + 1] = 1
  values[307 + 1] = CoreUtil.KneadIndexToValue(CoreUtil.KneadValueToIndex(values[307 + 1]) + 1)
  local changed = CoreUtil.EncodeFaceData(values)
  say("bone group 12 at " .. values[13] .. ", eyebrow texture index " .. CoreUtil.KneadValueToIndex(values[308]))
  say("the face code again: " .. changed)
  local reset = CoreUtil.EncodeFaceData(neutral())
  say("reset to the neutral face: " .. reset:sub(1, 10) .. "... (" .. #reset .. " characters)")
end

return face
