-- Start-up of the script runtime: the value types, the frame events and script coroutines.
-- Returns the tick functions the engine's looper calls.
local valuemath = require "runebind.valuemath"
local events = require "runebind.events"

Vector2 = require "Vector2"
Vector3 = require "Vector3"
Vector4 = require "Vector4"
Quaternion = require "Quaternion"
Color = require "Color"

UpdateBeat = events.New("UpdateBeat")
LateUpdateBeat = events.New("LateUpdateBeat")
FixedUpdateBeat = events.New("FixedUpdateBeat")

local coroutines = require "runebind.coroutines"

local runtime = {
  Vector2 = Vector2, Vector3 = Vector3, Vector4 = Vector4, Quaternion = Quaternion, Color = Color,
  coroutines = coroutines,
}

function runtime.Update(deltaTime, unscaledDeltaTime)
  valuemath.deltaTime = deltaTime
  UpdateBeat(deltaTime, unscaledDeltaTime)
  coroutines.Tick(deltaTime)
end

function runtime.LateUpdate()
  LateUpdateBeat()
end

function runtime.FixedUpdate(fixedDeltaTime)
  FixedUpdateBeat(fixedDeltaTime)
end

return runtime
