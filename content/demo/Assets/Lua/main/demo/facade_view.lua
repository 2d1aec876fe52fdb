-- Cameras, render switches, UI helpers and transforms through the script facade: a small rig
-- placed and layered, the main camera's culling mask switched, emoji in a chat line, and a
-- camera clip that puts the camera back when it ends.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local view = {}

local PLAYER = bit.lshift(1, 10)
local BACKGROUND = bit.bor(bit.lshift(1, 17), bit.lshift(1, 18))

local function fmt(v) return string.format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

local function transforms(rig)
  CoreUtil.SetPositionAndRotationAndScale(rig.transform, 0, 0, 12, 0, 180, 0, 1, 1, 1)
  say("view: the rig stands at " .. fmt(rig.transform.position) .. " turned " .. fmt(rig.transform.eulerAngles))
  local bulb = CoreUtil.FindChild(rig.transform, "Bulb")
  CoreUtil.SetGameObjectLayer(rig.transform:Find("Props").gameObject, 10)
  say("view: FindChild found " .. bulb.name .. "; the props' renderers are on the Player layer now")
end

local function culling(rig)
  -- The rig's camera is the main camera while it is switched on.
  local cam = rig.transform:Find("Cam"):GetComponent("Camera")
  cam.enabled = true
  if Camera.main ~= cam then
    say("view: another camera is the main camera; the culling switches are left alone")
    cam.enabled = false
    return
  end
  local before = cam.cullingMask
  CoreUtil.ToggleActorRender(false)
  CoreUtil.ToggleBgRender(false)
  local hidden = cam.cullingMask
  CoreUtil.ToggleActorRender(true)
  CoreUtil.ToggleBgRender(true)
  say("view: actors and background off: Player " .. tostring(bit.band(hidden, PLAYER) ~= 0) .. ", background "
    .. tostring(bit.band(hidden, BACKGROUND) ~= 0) .. "; on again: Player " .. tostring(bit.band(cam.cullingMask, PLAYER) ~= 0)
    .. ", background " .. tostring(bit.band(cam.cullingMask, BACKGROUND) == BACKGROUND) .. " (the mask was "
    .. before .. ")")
  cam.enabled = false
end

local function emoji()
  Zirvel.ExUIPackage.AddPackage("Emoji")
  Zirvel.ExUIPackage.AddPackage("chat")
  local chat = UIPackage.CreateObject("chat", "Chat")
  local input = chat:GetChild("say")
  CoreUtil.InitTextInputEmoji(input)
  local n = 0
  for _ in pairs(CoreUtil._emojies) do n = n + 1 end
  input.text = "hi "
  CoreUtil.ShowTextInputEmoji(input, "1f602")
  say("view: the emoji table has " .. n .. " pictures; the input reads \"" .. input.text .. "\"")
  local msg = chat:GetChild("msg")
  CoreUtil.ShowMsgText(msg, "再见 [:88] [:cool]")
  say("view: the chat line became " .. msg.text)
  local a = CoreUtil.GuiKitPos2WorldPos(Vector2.New(0, 0))
  local b = CoreUtil.GuiKitPos2WorldPos(Vector2.New(100, 50))
  say("view: the UI points (0, 0) and (100, 50) are the stage camera's world points " .. fmt(a) .. " and " .. fmt(b))
  chat:Dispose()
end

local function cameraClip(rig)
  local cam = rig.transform:Find("Cam"):GetComponent("Camera")
  CoreUtil.LoadAsset("Assets/GameRes/demo/view/sweep.asset", function(clip)
    if not clip then
      say("view: the camera clip is missing")
      return
    end
    say("view: the camera clip " .. clip.name .. " starts with the UI hidden")
    CoreUtil.PlayCameraAnimation(clip, cam, { rig = rig }, function(t)
      say("view: the camera clip ended; the camera is back at " .. fmt(cam.transform.localPosition)
        .. " and the UI shows again")
      CoreUtil.DestroyGameObject(t.rig)
    end, true)
  end)
end

function view.Run()
  CoreUtil.LoadPrefabSync("Assets/GameRes/demo/view/view.prefab", function(rig)
    transforms(rig)
    culling(rig)
    emoji()
    cameraClip(rig)
  end)
end

return view
