-- A player's face as its face code: decoded, one bone group and one paint channel changed,
-- encoded again, and reset to the neutral face. Then the same on an actor: a female actor of
-- record 9004 wears a code (the body type's shape file says which head bones each bone group
-- moves), the editor's calls change a bone group and the eyebrow, and a record without a code
-- resets the face to the skeleton's own pose.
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

-- The face paint asks the game's tables for makeup colours and decal parameters; the demo's
-- tables hold one entry for every index, the paint's own defaults.
JsonTableLookup = JsonTableLookup or {}
function JsonTableLookup.GetMakeupColor(index) return "161,49,68" end
function JsonTableLookup.GetMakeupParamTextureIndex(id) return "0" end
function JsonTableLookup.GetMakeupParam(id) return "50,50,10" end

local function untilReady(actor)
  while not actor:IsActorReady() do coroutine.step(1) end
end

local function f(v) return string.format("%.4f", v) end

-- The head's height and width come from bone group 0, the spine's turn from group 1 and the
-- jaw's reach from group 2 (the shape file's groups).
local function pose(actor)
  local head, spine, jaw = actor:GetBoneByName("Head"), actor:GetBoneByName("Spine"), actor:GetBoneByName("Jaw")
  local turn = spine.eulerAngles.z
  if turn > 180 then turn = turn - 360 end
  return "head y " .. f(head.localPosition.y) .. ", spine turned " .. string.format("%.2f", turn) ..
    " degrees, jaw z " .. f(jaw.localPosition.z)
end

function face.RunOnActor(done)
  coroutine.start(function()
    local manager = Zirvel.ActorManager.Instance
    local values = neutral()
    values[1] = 1      -- group 0 at its maximum
    values[2] = 0.25   -- group 1 half way to its minimum
    values[308] = 0    -- the eyebrow at its first texture
    local record = manager:GetAppearanceById(9004):Export()
    record.faceCode = CoreUtil.EncodeFaceData(values)
    local actor = manager:LoadActor(record, 0, 0, nil, nil, 0)
    untilReady(actor)
    say("face: the actor of record 9004 wears its code: " .. pose(actor))
    local decoded = CoreUtil.DecodeFaceData(record.faceCode)
    say("face: its code decodes to group 0 = " .. decoded[1] .. ", group 1 = " .. decoded[2] ..
      ", group 2 = " .. decoded[3] .. ", eyebrow texture index " .. CoreUtil.KneadValueToIndex(decoded[308]))
    -- The editor: group 0 back to the middle, group 2 to its maximum, the eyebrow to index 50.
    actor:ProcessKneadBone(0, 0.5)
    actor:ProcessKneadBone(2, 1)
    actor:ProcessFacePaint(307, CoreUtil.KneadIndexToValue(50))
    decoded[1], decoded[3], decoded[308] = 0.5, 1, CoreUtil.KneadIndexToValue(50)
    say("face: the editor moved groups 0 and 2 and the eyebrow: " .. pose(actor))
    local edited = CoreUtil.EncodeFaceData(decoded)
    say("face: the edited code begins " .. edited:sub(1, 10) .. ", eyebrow texture index " ..
      CoreUtil.KneadValueToIndex(CoreUtil.DecodeFaceData(edited)[308]))
    record.faceCode = nil
    actor:LoadData(record, 0)
    untilReady(actor)
    say("face: a record without a code reset the face: " .. pose(actor))
    manager:UnloadActor(actor, false)
    done()
  end)
end

return face
