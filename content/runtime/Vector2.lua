-- Vector2 as a script value with the engine's semantics (see Vector3).
local M = require "runebind.valuemath"
local sqrt, acos, min, max, type, setmetatable = math.sqrt, math.acos, math.min, math.max, type, setmetatable
local format = string.format

local Vector2, get, statics = M.Class("Vector2")

local function new(x, y)
  return setmetatable({ x = x, y = y }, Vector2)
end

function Vector2.New(x, y)
  return new(x or 0, y or 0)
end

function Vector2:Set(x, y)
  self.x, self.y = x or 0, y or 0
  return self
end

function Vector2:Get()
  return self.x, self.y
end

function Vector2:Clone()
  return new(self.x, self.y)
end

function Vector2:Equals(o)
  return self.x == o.x and self.y == o.y
end

local function sqrMagnitude(v) return v.x * v.x + v.y * v.y end

local function normalized(v)
  local m = sqrt(sqrMagnitude(v))
  if m > 1e-5 then return new(v.x / m, v.y / m) end
  return new(0, 0)
end

get.sqrMagnitude = sqrMagnitude
get.magnitude = function(v) return sqrt(sqrMagnitude(v)) end
get.normalized = normalized

function Vector2:SetNormalize()
  local n = normalized(self)
  self.x, self.y = n.x, n.y
  return self
end

function Vector2.Normalize(v) return normalized(v) end
function Vector2.Magnitude(v) return sqrt(sqrMagnitude(v)) end
function Vector2.SqrMagnitude(v) return sqrMagnitude(v) end
function Vector2.Dot(a, b) return a.x * b.x + a.y * b.y end

function Vector2.Distance(a, b)
  local dx, dy = a.x - b.x, a.y - b.y
  return sqrt(dx * dx + dy * dy)
end

function Vector2.Scale(a, b) return new(a.x * b.x, a.y * b.y) end
function Vector2.Min(a, b) return new(min(a.x, b.x), min(a.y, b.y)) end
function Vector2.Max(a, b) return new(max(a.x, b.x), max(a.y, b.y)) end

function Vector2.LerpUnclamped(a, b, t)
  return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t)
end

function Vector2.Lerp(a, b, t)
  return Vector2.LerpUnclamped(a, b, M.Clamp01(t))
end

function Vector2.MoveTowards(current, target, maxDistanceDelta)
  local dx, dy = target.x - current.x, target.y - current.y
  local sqrDist = dx * dx + dy * dy
  if sqrDist == 0 or (maxDistanceDelta >= 0 and sqrDist <= maxDistanceDelta * maxDistanceDelta) then
    return new(target.x, target.y)
  end
  local s = maxDistanceDelta / sqrt(sqrDist)
  return new(current.x + dx * s, current.y + dy * s)
end

function Vector2.ClampMagnitude(v, maxLength)
  local sqrLen = sqrMagnitude(v)
  if sqrLen > maxLength * maxLength then
    local s = maxLength / sqrt(sqrLen)
    return new(v.x * s, v.y * s)
  end
  return new(v.x, v.y)
end

function Vector2.Perpendicular(v) return new(-v.y, v.x) end

function Vector2.Reflect(direction, normal)
  local s = -2 * Vector2.Dot(normal, direction)
  return new(direction.x + normal.x * s, direction.y + normal.y * s)
end

function Vector2.Angle(from, to)
  local denominator = sqrt(sqrMagnitude(from) * sqrMagnitude(to))
  if denominator < 1e-15 then return 0 end
  return acos(M.Clamp(Vector2.Dot(from, to) / denominator, -1, 1)) * M.Rad2Deg
end

-- Positive counter-clockwise.
function Vector2.SignedAngle(from, to)
  return Vector2.Angle(from, to) * M.Sign(from.x * to.y - from.y * to.x)
end

function Vector2.SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime)
  maxSpeed = maxSpeed or M.Infinity
  deltaTime = deltaTime or M.deltaTime
  local omega, decay
  smoothTime, omega, decay = M.Spring(smoothTime, deltaTime)
  local cx, cy = current.x - target.x, current.y - target.y
  local maxChange = maxSpeed * smoothTime
  local sqrLen = cx * cx + cy * cy
  if sqrLen > maxChange * maxChange then
    local s = maxChange / sqrt(sqrLen)
    cx, cy = cx * s, cy * s
  end
  local tx, ty = current.x - cx, current.y - cy
  local px, py = (velocity.x + cx * omega) * deltaTime, (velocity.y + cy * omega) * deltaTime
  velocity.x, velocity.y = (velocity.x - px * omega) * decay, (velocity.y - py * omega) * decay
  local ox, oy = tx + (cx + px) * decay, ty + (cy + py) * decay
  if (target.x - current.x) * (ox - target.x) + (target.y - current.y) * (oy - target.y) > 0 then
    ox, oy = target.x, target.y
    velocity.x, velocity.y = 0, 0
  end
  return new(ox, oy), velocity
end

statics.zero = function() return new(0, 0) end
statics.one = function() return new(1, 1) end
statics.up = function() return new(0, 1) end
statics.down = function() return new(0, -1) end
statics.left = function() return new(-1, 0) end
statics.right = function() return new(1, 0) end
statics.positiveInfinity = function() return new(M.Infinity, M.Infinity) end
statics.negativeInfinity = function() return new(-M.Infinity, -M.Infinity) end

Vector2.__add = function(a, b) return new(a.x + b.x, a.y + b.y) end
Vector2.__sub = function(a, b) return new(a.x - b.x, a.y - b.y) end
Vector2.__unm = function(a) return new(-a.x, -a.y) end
-- With a number, or component by component.
Vector2.__mul = function(a, b)
  if type(b) == "number" then return new(a.x * b, a.y * b) end
  if type(a) == "number" then return new(b.x * a, b.y * a) end
  return new(a.x * b.x, a.y * b.y)
end
Vector2.__div = function(a, b)
  if type(b) == "number" then return new(a.x / b, a.y / b) end
  return new(a.x / b.x, a.y / b.y)
end
Vector2.__eq = function(a, b)
  local dx, dy = a.x - b.x, a.y - b.y
  return dx * dx + dy * dy < 1e-10
end
Vector2.__tostring = function(v)
  return format("(%.1f, %.1f)", v.x, v.y)
end

return Vector2
