-- A small scene the script builds from the engine's own types alone: scene objects under one
-- root, their transforms, a camera that looks at the hero, an animator on the hero with the
-- actors' state machine and an audio source that plays a chime; then the scene goes away.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local scene = {}

local function v3(v) return string.format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

local function build()
  local root = GameObject.New("DemoScene")
  local eye = GameObject.New("SceneCamera")
  local hero = GameObject.New("SceneHero")
  eye.transform:SetParent(root.transform, false)
  hero.transform:SetParent(root.transform, false)
  root.transform.position = Vector3.New(100, 0, 0)
  eye.transform.localPosition = Vector3.New(0, 2, -6)
  hero.transform.localPosition = Vector3.New(0, 0, 4)
  hero.transform.localEulerAngles = Vector3.New(0, 180, 0)
  eye.transform:LookAt(hero.transform)
  say("scene: " .. root.name .. " holds " .. root.transform.childCount .. " objects; the hero stands at "
    .. v3(hero.transform.position) .. " facing " .. v3(hero.transform.forward))
  local cam = eye:AddComponent("Camera")
  cam.fieldOfView = 50
  local seen = cam:WorldToViewportPoint(hero.transform.position)
  say(string.format("scene: the camera at %s looks at the hero: viewport (%.2f, %.2f) at depth %.2f",
    v3(eye.transform.position), seen.x, seen.y, seen.z))
  local back = hero.transform:TransformPoint(Vector3.New(0, 0, -1))
  say("scene: one step behind the hero is " .. v3(back) .. ", locally "
    .. v3(root.transform:InverseTransformPoint(back)) .. " in the scene")
  return root, hero
end

function scene.Run(next)
  local root, hero = build()
  CoreUtil.LoadAsset("Assets/GameRes/animator/demo/actor.controller", function(controller)
    local animator = hero:AddComponent("Animator")
    animator.runtimeAnimatorController = controller
    animator:Play("walk")
    animator:Update(0)
    say("scene: the hero's animator plays walk: " .. tostring(animator:GetCurrentAnimatorStateInfo(0):IsName("walk")))
    CoreUtil.LoadAsset("Assets/GameRes/demo/scene/chime.wav", function(clip)
      local source = hero:AddComponent("AudioSource")
      source.clip = clip
      source.volume = 0.8
      source:Play()
      say(string.format("scene: the audio source plays %s (%.1f s) at volume %.1f: %s", clip.name, clip.length,
        source.volume, tostring(source.isPlaying)))
      local found = root.transform:Find("SceneHero")
      say("scene: the hero found by path has " .. #found.gameObject:GetComponentsInChildren("Behaviour")
        .. " behaviours: an animator and an audio source")
      Object.Destroy(root)
      CoreUtil.UnloadAsset("Assets/GameRes/demo/scene/chime.wav")
      CoreUtil.UnloadAsset("Assets/GameRes/animator/demo/actor.controller")
      say("scene: the scene is destroyed at the end of the frame")
      if next then next() end
    end)
  end)
end

return scene
