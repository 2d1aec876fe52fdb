-- Vector3 as a script value with the engine's semantics: left-handed, Y up, Z forward; lengths
-- below 1e-5 normalise to zero; equality within a squared distance of 1e-10.
local M = require "runebind.valuemath"
local sqrt, acos, min, max, type, setmetatable = math.sqrt, math.acos, math.min, math.max, type, setmetatable
local format = string.format

local Vector3, get, statics = M.Class("Vector3")

local function new(x, y, z)
  return setmetatable({ x = x, y = y, z = z }, Vector3)
end

function Vector3.New(x, y, z)
  return new(x or 0, y or 0, z or 0)
end

function Vector3:Set(x, y, z)
  self.x, self.y, self.z = x or 0, y or 0, z or 0
  return self
end

function Vector3:Get()
  return self.x, self.y, self.z
end

function Vector3:Clone()
  return new(self.x, self.y, self.z)
end

function Vector3:Equals(o)
  return self.x == o.x and self.y == o.y and self.z == o.z
end

local function sqrMagnitude(v) return v.x * v.x + v.y * v.y + v.z * v.z end

local function normalized(v)
  local m = sqrt(sqrMagnitude(v))
  if m > 1e-5 then return new(v.x / m, v.y / m, v.z / m) end
  return new(0, 0, 0)
end

get.sqrMagnitude = sqrMagnitude
get.magnitude = function(v) return sqrt(sqrMagnitude(v)) end
get.normalized = normalized

-- In place (the engine's v.Normalize()); Vector3.Normalize(v) gives a new value instead.
function Vector3:SetNormalize()
  local n = normalized(self)
  self.x, self.y, self.z = n.x, n.y, n.z
  return self
end

function Vector3.Magnitude(v) return sqrt(sqrMagnitude(v)) end
function Vector3.SqrMagnitude(v) return sqrMagnitude(v) end

function Vector3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end

function Vector3.Cross(a, b)
  return new(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end

function Vector3.Distance(a, b)
  local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
  return sqrt(dx * dx + dy * dy + dz * dz)
end

function Vector3.Scale(a, b) return new(a.x * b.x, a.y * b.y, a.z * b.z) end
function Vector3.Min(a, b) return new(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z)) end
function Vector3.Max(a, b) return new(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z)) end

function Vector3.LerpUnclamped(a, b, t)
  return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end

function Vector3.Lerp(a, b, t)
  return Vector3.LerpUnclamped(a, b, M.Clamp01(t))
end

function Vector3.MoveTowards(current, target, maxDistanceDelta)
  local dx, dy, dz = target.x - current.x, target.y - current.y, target.z - current.z
  local sqrDist = dx * dx + dy * dy + dz * dz
  if sqrDist == 0 or (maxDistanceDelta >= 0 and sqrDist <= maxDistanceDelta * maxDistanceDelta) then
    return new(target.x, target.y, target.z)
  end
  local s = maxDistanceDelta / sqrt(sqrDist)
  return new(current.x + dx * s, current.y + dy * s, current.z + dz * s)
end

function Vector3.ClampMagnitude(v, maxLength)
  local sqrLen = sqrMagnitude(v)
  if sqrLen > maxLength * maxLength then
    local s = maxLength / sqrt(sqrLen)
    return new(v.x * s, v.y * s, v.z * s)
  end
  return new(v.x, v.y, v.z)
end

-- Zero when onNormal is zero.
function Vector3.Project(v, onNormal)
  local sqrLen = Vector3.Dot(onNormal, onNormal)
  if sqrLen < M.FloatEpsilon then return new(0, 0, 0) end
  local s = Vector3.Dot(v, onNormal) / sqrLen
  return new(onNormal.x * s, onNormal.y * s, onNormal.z * s)
end

function Vector3.ProjectOnPlane(v, planeNormal)
  local p = Vector3.Project(v, planeNormal)
  return new(v.x - p.x, v.y - p.y, v.z - p.z)
end

function Vector3.Reflect(direction, normal)
  local s = -2 * Vector3.Dot(normal, direction)
  return new(direction.x + normal.x * s, direction.y + normal.y * s, direction.z + normal.z * s)
end

-- Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
function Vector3.Angle(from, to)
  local denominator = sqrt(sqrMagnitude(from) * sqrMagnitude(to))
  if denominator < 1e-15 then return 0 end
  return acos(M.Clamp(Vector3.Dot(from, to) / denominator, -1, 1)) * M.Rad2Deg
end

function Vector3.SignedAngle(from, to, axis)
  return Vector3.Angle(from, to) * M.Sign(Vector3.Dot(axis, Vector3.Cross(from, to)))
end

function Vector3.Normalize(v)
  return normalized(v)
end

-- Returns the new value; `velocity` is updated in place (and returned second).
function Vector3.SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime)
  maxSpeed = maxSpeed or M.Infinity
  deltaTime = deltaTime or M.deltaTime
  local omega, decay
  smoothTime, omega, decay = M.Spring(smoothTime, deltaTime)
  local cx, cy, cz = current.x - target.x, current.y - target.y, current.z - target.z
  local maxChange = maxSpeed * smoothTime
  local sqrLen = cx * cx + cy * cy + cz * cz
  if sqrLen > maxChange * maxChange then
    local s = maxChange / sqrt(sqrLen)
    cx, cy, cz = cx * s, cy * s, cz * s
  end
  local tx, ty, tz = current.x - cx, current.y - cy, current.z - cz
  local px, py, pz = (velocity.x + cx * omega) * deltaTime, (velocity.y + cy * omega) * deltaTime,
                     (velocity.z + cz * omega) * deltaTime
  velocity.x, velocity.y, velocity.z = (velocity.x - px * omega) * decay, (velocity.y - py * omega) * decay,
                                       (velocity.z - pz * omega) * decay
  local ox, oy, oz = tx + (cx + px) * decay, ty + (cy + py) * decay, tz + (cz + pz) * decay
  local ax, ay, az = target.x - current.x, target.y - current.y, target.z - current.z
  if ax * (ox - target.x) + ay * (oy - target.y) + az * (oz - target.z) > 0 then
    ox, oy, oz = target.x, target.y, target.z
    velocity.x, velocity.y, velocity.z = 0, 0, 0
  end
  return new(ox, oy, oz), velocity
end

statics.zero = function() return new(0, 0, 0) end
statics.one = function() return new(1, 1, 1) end
statics.up = function() return new(0, 1, 0) end
statics.down = function() return new(0, -1, 0) end
statics.left = function() return new(-1, 0, 0) end
statics.right = function() return new(1, 0, 0) end
statics.forward = function() return new(0, 0, 1) end
statics.back = function() return new(0, 0, -1) end
statics.positiveInfinity = function() return new(M.Infinity, M.Infinity, M.Infinity) end
statics.negativeInfinity = function() return new(-M.Infinity, -M.Infinity, -M.Infinity) end

Vector3.__add = function(a, b) return new(a.x + b.x, a.y + b.y, a.z + b.z) end
Vector3.__sub = function(a, b) return new(a.x - b.x, a.y - b.y, a.z - b.z) end
Vector3.__unm = function(a) return new(-a.x, -a.y, -a.z) end
Vector3.__mul = function(a, b)
  if type(b) == "number" then return new(a.x * b, a.y * b, a.z * b) end
  if type(a) == "number" then return new(b.x * a, b.y * a, b.z * a) end
  error("Vector3 multiplies with a number only", 2)
end
Vector3.__div = function(a, d)
  if type(d) ~= "number" then error("Vector3 divides by a number only", 2) end
  return new(a.x / d, a.y / d, a.z / d)
end
Vector3.__eq = function(a, b)
  local dx, dy, dz = a.x - b.x, a.y - b.y, a.z - b.z
  return dx * dx + dy * dy + dz * dz < 1e-10
end
Vector3.__tostring = function(v)
  return format("(%.1f, %.1f, %.1f)", v.x, v.y, v.z)
end

return Vector3
