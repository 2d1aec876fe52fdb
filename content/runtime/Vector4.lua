-- Vector4 as a script value with the engine's semantics (see Vector3).
local M = require "runebind.valuemath"
local sqrt, min, max, type, setmetatable = math.sqrt, math.min, math.max, type, setmetatable
local format = string.format

local Vector4, get, statics = M.Class("Vector4")

local function new(x, y, z, w)
  return setmetatable({ x = x, y = y, z = z, w = w }, Vector4)
end

function Vector4.New(x, y, z, w)
  return new(x or 0, y or 0, z or 0, w or 0)
end

function Vector4:Set(x, y, z, w)
  self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0
  return self
end

function Vector4:Get()
  return self.x, self.y, self.z, self.w
end

function Vector4:Clone()
  return new(self.x, self.y, self.z, self.w)
end

function Vector4:Equals(o)
  return self.x == o.x and self.y == o.y and self.z == o.z and self.w == o.w
end

local function dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end

local function normalized(v)
  local m = sqrt(dot(v, v))
  if m > 1e-5 then return new(v.x / m, v.y / m, v.z / m, v.w / m) end
  return new(0, 0, 0, 0)
end

get.sqrMagnitude = function(v) return dot(v, v) end
get.magnitude = function(v) return sqrt(dot(v, v)) end
get.normalized = normalized

function Vector4:SetNormalize()
  local n = normalized(self)
  self.x, self.y, self.z, self.w = n.x, n.y, n.z, n.w
  return self
end

function Vector4.Normalize(v) return normalized(v) end
function Vector4.Magnitude(v) return sqrt(dot(v, v)) end
function Vector4.SqrMagnitude(v) return dot(v, v) end
Vector4.Dot = dot

function Vector4.Distance(a, b)
  local dx, dy, dz, dw = a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w
  return sqrt(dx * dx + dy * dy + dz * dz + dw * dw)
end

function Vector4.Scale(a, b) return new(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w) end
function Vector4.Min(a, b) return new(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z), min(a.w, b.w)) end
function Vector4.Max(a, b) return new(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z), max(a.w, b.w)) end

function Vector4.LerpUnclamped(a, b, t)
  return new(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
end

function Vector4.Lerp(a, b, t)
  return Vector4.LerpUnclamped(a, b, M.Clamp01(t))
end

function Vector4.MoveTowards(current, target, maxDistanceDelta)
  local dx, dy, dz, dw = target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w
  local sqrDist = dx * dx + dy * dy + dz * dz + dw * dw
  if sqrDist == 0 or (maxDistanceDelta >= 0 and sqrDist <= maxDistanceDelta * maxDistanceDelta) then
    return new(target.x, target.y, target.z, target.w)
  end
  local s = maxDistanceDelta / sqrt(sqrDist)
  return new(current.x + dx * s, current.y + dy * s, current.z + dz * s, current.w + dw * s)
end

-- Zero when b is zero.
function Vector4.Project(a, b)
  local sqrLen = dot(b, b)
  if sqrLen < M.FloatEpsilon then return new(0, 0, 0, 0) end
  local s = dot(a, b) / sqrLen
  return new(b.x * s, b.y * s, b.z * s, b.w * s)
end

statics.zero = function() return new(0, 0, 0, 0) end
statics.one = function() return new(1, 1, 1, 1) end
statics.positiveInfinity = function() return new(M.Infinity, M.Infinity, M.Infinity, M.Infinity) end
statics.negativeInfinity = function() return new(-M.Infinity, -M.Infinity, -M.Infinity, -M.Infinity) end

Vector4.__add = function(a, b) return new(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
Vector4.__sub = function(a, b) return new(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
Vector4.__unm = function(a) return new(-a.x, -a.y, -a.z, -a.w) end
Vector4.__mul = function(a, b)
  if type(b) == "number" then return new(a.x * b, a.y * b, a.z * b, a.w * b) end
  if type(a) == "number" then return new(b.x * a, b.y * a, b.z * a, b.w * a) end
  error("Vector4 multiplies with a number only", 2)
end
Vector4.__div = function(a, d)
  if type(d) ~= "number" then error("Vector4 divides by a number only", 2) end
  return new(a.x / d, a.y / d, a.z / d, a.w / d)
end
Vector4.__eq = function(a, b)
  local dx, dy, dz, dw = a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w
  return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10
end
Vector4.__tostring = function(v)
  return format("(%.1f, %.1f, %.1f, %.1f)", v.x, v.y, v.z, v.w)
end

return Vector4
