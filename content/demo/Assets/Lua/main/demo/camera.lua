-- The player camera: the rig follows a walking object, a swipe on the camera area turns it, a
-- wall between the walker and the camera pulls the camera in, and a pinch zooms into the close-up
-- and back out. The touches come from the host's recorded input (content/demo-input.txt).
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local camera = {}

local modes = { [0] = "None", [1] = "FreeLook", [2] = "Auto", [3] = "DetailLook" }
local path = "Assets/GameRes/demo/camera/CameraDemo.prefab"
local frames = 175

local function round(x) return math.floor(x * 10 + 0.5) / 10 end

function camera.Run(next)
  CoreUtil.LoadPrefab(path, function(root)
    local rig = Zirvel.CameraControl.Get(root.transform:Find("Rig").gameObject)
    local walker = root.transform:Find("Player")
    rig:SetTarget(walker)
    rig:SwitchCameraMode(1)
    rig:UpdateCameraPosImmediate()
    local mode, dist, yaw = nil, nil, rig.transform.eulerAngles.y
    say("the camera rig follows the walker in " .. modes[rig.cameraMode] .. " mode, "
      .. round(-rig.MyCamera.localPosition.z) .. " behind its pivot")
    coroutine.start(function()
      for _ = 1, frames do
        coroutine.step(1)
        local m = rig.cameraMode
        local d = round(-rig.MyCamera.localPosition.z)
        local y = rig.transform.eulerAngles.y
        if m ~= mode then
          say("camera mode " .. modes[m] .. " at distance " .. d)
          mode, dist = m, d
        elseif math.abs(d - dist) >= 1 then
          say("camera distance " .. d .. " (walker at z " .. round(walker.position.z) .. ")")
          dist = d
        end
        if math.abs(y - yaw) >= 10 then
          say("the swipe turned the rig to " .. round(y) .. " degrees")
          yaw = y
        end
      end
      CoreUtil.UnloadPrefab(root)
      say("the camera step is over")
      next()
    end)
  end, 0)
end

return camera
