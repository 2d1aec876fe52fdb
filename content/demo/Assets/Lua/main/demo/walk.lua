-- Walking: an actor steps forward by scripted stick input, then walks to a tapped point on a
-- baked navigation mesh and stops at a door, whose reaction calls the scripts once.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local walk = {}
local dir = "Assets/GameRes/demo/walk/"
local used = 0

ApiUtils = ApiUtils or {}
local previous = ApiUtils.OnLuaReaction
function ApiUtils.OnLuaReaction(name)
  if name ~= "demo_door" then
    if previous then previous(name) end
    return
  end
  used = used + 1
  say("walk: the door was used (" .. name .. "), " .. used .. " time(s)")
end

local function at(actor)
  local p = actor.transform.position
  return string.format("(%.2f, %.2f)", p.x, p.z)
end

local function spawn(file)
  local made
  CoreUtil.LoadPrefabSync(dir .. file, function(go) made = go end)
  return made
end

function walk.Run(done)
  coroutine.start(function()
    local mesh
    CoreUtil.LoadAsset(dir .. "floor.navmesh", function(asset) mesh = asset end)
    while not mesh do coroutine.step(1) end
    NavMesh.AddNavMeshData(mesh)
    spawn("floor.prefab")
    spawn("door.prefab")
    local manager = Zirvel.ActorManager.Instance
    local hero = manager:LoadActor(manager:GetAppearanceById(9001):Export(), 0, 0, nil, nil, 0)
    while not hero:IsActorReady() do coroutine.step(1) end
    hero.isPlayer = true
    hero:Relocate(Vector3.New(-4, 0, -4), Quaternion.identity)
    hero:SetupCollider()
    hero:EnableMobileControl()
    local character = hero.gameObject:GetComponent("Character")
    coroutine.step(1)
    say("walk: the actor stands at " .. at(hero) .. " with mobile control")

    -- Half a second of full stick forward, then released.
    for _ = 1, 15 do
      character:Move(Vector3.New(0, 0, 1), true)
      coroutine.step(1)
    end
    say(string.format("walk: the stick moved it forward to %s at speed %.1f", at(hero), hero.moveSpeed))
    character:Move(Vector3.zero, false)
    say("walk: the stick was released: speed " .. hero.moveSpeed)

    -- A tap off the mesh is refused; the actor stays.
    character:MoveToDestination(Vector3.New(40, 0, 40))
    say("walk: a tap at (40, 40) is off the navigation mesh; the actor stays at " .. at(hero))

    -- A tap on the door: sampled onto the mesh, then walked to.
    local ok, hit = NavMesh.SamplePosition(Vector3.New(4, 0, 4), NavMeshHit.New(), 1, NavMesh.AllAreas)
    character:MoveToDestination(hit.position)
    say("walk: a tap at (4, 4) found the mesh: " .. tostring(ok) .. "; walking: " .. tostring(character:IsAutoMoving()))
    local frames = 0
    while character:IsAutoMoving() and frames < 600 do
      frames = frames + 1
      coroutine.step(1)
    end
    say("walk: it arrived at " .. at(hero) .. " and stands (speed " .. hero.moveSpeed .. ")")
    coroutine.step(30)
    say("walk: one arrival, the door used " .. used .. " time(s)")
    hero:DisableMobileControl()
    manager:UnloadActor(hero, false)
    done()
  end)
end

return walk
