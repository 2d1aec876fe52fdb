-- Quaternion as a script value with the engine's conventions: Euler angles in degrees applied
-- about Z, then X, then Y, reported in 0..360; q * p applies p first.
local M = require "runebind.valuemath"
local Vector3 = require "Vector3"
local sqrt, sin, cos, acos, atan2, abs, min = math.sqrt, math.sin, math.cos, math.acos, math.atan2, math.abs, math.min
local type, setmetatable = type, setmetatable
local format = string.format

local Quaternion, get, statics = M.Class("Quaternion")

local function new(x, y, z, w)
  return setmetatable({ x = x, y = y, z = z, w = w }, Quaternion)
end

-- New() is the identity.
function Quaternion.New(x, y, z, w)
  if x == nil and y == nil and z == nil and w == nil then return new(0, 0, 0, 1) end
  return new(x or 0, y or 0, z or 0, w or 0)
end

function Quaternion:Set(x, y, z, w)
  self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0
  return self
end

function Quaternion:Get()
  return self.x, self.y, self.z, self.w
end

function Quaternion:Clone()
  return new(self.x, self.y, self.z, self.w)
end

function Quaternion:Equals(o)
  return self.x == o.x and self.y == o.y and self.z == o.z and self.w == o.w
end

local function dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
Quaternion.Dot = dot

-- A (nearly) zero quaternion becomes the identity.
local function normalize(q)
  local m = sqrt(dot(q, q))
  if m < 1e-20 then return new(0, 0, 0, 1) end
  return new(q.x / m, q.y / m, q.z / m, q.w / m)
end
Quaternion.Normalize = normalize
get.normalized = normalize

function Quaternion:SetNormalize()
  local n = normalize(self)
  self.x, self.y, self.z, self.w = n.x, n.y, n.z, n.w
  return self
end

-- Euler(x, y, z) or Euler(vector), degrees.
function Quaternion.Euler(ex, ey, ez)
  if type(ex) == "table" then ex, ey, ez = ex.x, ex.y, ex.z end
  local hx, hy, hz = ex * M.Deg2Rad * 0.5, ey * M.Deg2Rad * 0.5, ez * M.Deg2Rad * 0.5
  local cx, sx = cos(hx), sin(hx)
  local cy, sy = cos(hy), sin(hy)
  local cz, sz = cos(hz), sin(hz)
  return new(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
             cy * cx * cz + sy * sx * sz)
end

get.eulerAngles = function(q)
  local qx, qy, qz, qw = q.x, q.y, q.z, q.w
  local n = qx * qx + qy * qy + qz * qz + qw * qw
  if n == 0 then return Vector3.New(0, 0, 0) end
  local s = 2 / n
  local m00 = 1 - s * (qy * qy + qz * qz)
  local m02 = s * (qx * qz + qw * qy)
  local m10 = s * (qx * qy + qw * qz)
  local m11 = 1 - s * (qx * qx + qz * qz)
  local m12 = s * (qy * qz - qw * qx)
  local m20 = s * (qx * qz - qw * qy)
  local m22 = 1 - s * (qx * qx + qy * qy)
  local cosX = sqrt(m02 * m02 + m22 * m22)
  local ax = atan2(-m12, cosX)
  local ay, az
  if cosX > 1e-6 then
    ay = atan2(m02, m22)
    az = atan2(m10, m11)
  else
    -- Looking straight up or down: Y and Z turn about the same axis; all of it goes to Y.
    ay = atan2(-m20, m00)
    az = 0
  end
  return Vector3.New(M.WrapDegrees(ax * M.Rad2Deg), M.WrapDegrees(ay * M.Rad2Deg), M.WrapDegrees(az * M.Rad2Deg))
end

function Quaternion:SetEuler(x, y, z)
  local q = Quaternion.Euler(x, y, z)
  self.x, self.y, self.z, self.w = q.x, q.y, q.z, q.w
  return self
end

function Quaternion.AngleAxis(angle, axis)
  local len = sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z)
  if len < 1e-6 then return new(0, 0, 0, 1) end
  local half = angle * M.Deg2Rad * 0.5
  local s = sin(half) / len
  return new(axis.x * s, axis.y * s, axis.z * s, cos(half))
end

-- Angle in degrees (0..360) and unit axis; the axis is (1, 0, 0) for no rotation.
function Quaternion:ToAngleAxis()
  local q = normalize(self)
  local qw = M.Clamp(q.w, -1, 1)
  local angle = 2 * acos(qw) * M.Rad2Deg
  local s = sqrt(1 - qw * qw)
  if s < 1e-6 then return angle, Vector3.New(1, 0, 0) end
  return angle, Vector3.New(q.x / s, q.y / s, q.z / s)
end

-- Quaternion of a rotation matrix given by its rows.
local function fromMatrix(m00, m01, m02, m10, m11, m12, m20, m21, m22)
  local qx, qy, qz, qw
  local trace = m00 + m11 + m22
  if trace > 0 then
    local s = sqrt(trace + 1) * 2
    qw, qx, qy, qz = 0.25 * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s
  elseif m00 > m11 and m00 > m22 then
    local s = sqrt(1 + m00 - m11 - m22) * 2
    qw, qx, qy, qz = (m21 - m12) / s, 0.25 * s, (m01 + m10) / s, (m02 + m20) / s
  elseif m11 > m22 then
    local s = sqrt(1 + m11 - m00 - m22) * 2
    qw, qx, qy, qz = (m02 - m20) / s, (m01 + m10) / s, 0.25 * s, (m12 + m21) / s
  else
    local s = sqrt(1 + m22 - m00 - m11) * 2
    qw, qx, qy, qz = (m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25 * s
  end
  local n = sqrt(qx * qx + qy * qy + qz * qz + qw * qw)
  return new(qx / n, qy / n, qz / n, qw / n)
end

function Quaternion.FromToRotation(from, to)
  local a, b = Vector3.Normalize(from), Vector3.Normalize(to)
  if a.sqrMagnitude == 0 or b.sqrMagnitude == 0 then return new(0, 0, 0, 1) end
  local d = Vector3.Dot(a, b)
  if d >= 1 - 1e-7 then return new(0, 0, 0, 1) end
  if d <= -1 + 1e-7 then
    -- Opposite: half a turn about any axis normal to `from`.
    local axis = Vector3.Cross(Vector3.New(1, 0, 0), a)
    if axis.sqrMagnitude < 1e-6 then axis = Vector3.Cross(Vector3.New(0, 1, 0), a) end
    axis = Vector3.Normalize(axis)
    return new(axis.x, axis.y, axis.z, 0)
  end
  local c = Vector3.Cross(a, b)
  return normalize(new(c.x, c.y, c.z, 1 + d))
end

-- Forward (Z) along `forward`, up (Y) as close to `upwards` as it can be. A zero forward gives
-- the identity; an up parallel to forward turns the shortest way.
function Quaternion.LookRotation(forward, upwards)
  upwards = upwards or Vector3.New(0, 1, 0)
  local f = Vector3.Normalize(forward)
  if f.sqrMagnitude == 0 then return new(0, 0, 0, 1) end
  local r = Vector3.Cross(upwards, f)
  local rLen = r.magnitude
  if rLen < 1e-6 then return Quaternion.FromToRotation(Vector3.New(0, 0, 1), f) end
  r = r / rLen
  local u = Vector3.Cross(f, r)
  return fromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z)
end

function Quaternion:SetLookRotation(view, up)
  local q = Quaternion.LookRotation(view, up)
  self.x, self.y, self.z, self.w = q.x, q.y, q.z, q.w
  return self
end

function Quaternion:SetFromToRotation(from, to)
  local q = Quaternion.FromToRotation(from, to)
  self.x, self.y, self.z, self.w = q.x, q.y, q.z, q.w
  return self
end

function Quaternion.SlerpUnclamped(a, b, t)
  local cosTheta = dot(a, b)
  local sign = 1
  if cosTheta < 0 then
    cosTheta, sign = -cosTheta, -1
  end
  local wa, wb
  if cosTheta > 0.9999 then
    wa, wb = 1 - t, t
  else
    local theta = acos(min(cosTheta, 1))
    local sinTheta = sin(theta)
    wa, wb = sin((1 - t) * theta) / sinTheta, sin(t * theta) / sinTheta
  end
  wb = wb * sign
  return normalize(new(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w))
end

function Quaternion.Slerp(a, b, t)
  return Quaternion.SlerpUnclamped(a, b, M.Clamp01(t))
end

function Quaternion.LerpUnclamped(a, b, t)
  local wa = 1 - t
  local wb = dot(a, b) < 0 and -t or t
  return normalize(new(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w))
end

function Quaternion.Lerp(a, b, t)
  return Quaternion.LerpUnclamped(a, b, M.Clamp01(t))
end

-- Angle in degrees (0..180) between two rotations.
function Quaternion.Angle(a, b)
  local d = min(abs(dot(a, b)), 1)
  if d > 1 - 1e-6 then return 0 end
  return acos(d) * 2 * M.Rad2Deg
end

function Quaternion.RotateTowards(from, to, maxDegreesDelta)
  local angle = Quaternion.Angle(from, to)
  if angle == 0 then return new(to.x, to.y, to.z, to.w) end
  return Quaternion.SlerpUnclamped(from, to, min(1, maxDegreesDelta / angle))
end

function Quaternion.Inverse(q)
  local n = dot(q, q)
  if n == 0 then return new(0, 0, 0, 0) end
  return new(-q.x / n, -q.y / n, -q.z / n, q.w / n)
end

-- Rotates a vector.
function Quaternion.MulVec3(q, v)
  local ux, uy, uz = q.x, q.y, q.z
  local tx, ty, tz = 2 * (uy * v.z - uz * v.y), 2 * (uz * v.x - ux * v.z), 2 * (ux * v.y - uy * v.x)
  return Vector3.New(v.x + tx * q.w + (uy * tz - uz * ty), v.y + ty * q.w + (uz * tx - ux * tz),
                     v.z + tz * q.w + (ux * ty - uy * tx))
end

statics.identity = function() return new(0, 0, 0, 1) end

Quaternion.__mul = function(a, b)
  if getmetatable(b) == Quaternion then
    return new(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
               a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
  end
  if type(b) == "table" and b.z ~= nil then return Quaternion.MulVec3(a, b) end
  error("Quaternion multiplies with a Quaternion or a Vector3 only", 2)
end
-- The same rotation within the engine's tolerance; q and -q are not equal here.
Quaternion.__eq = function(a, b) return dot(a, b) > 1 - 1e-6 end
Quaternion.__tostring = function(q)
  return format("(%.1f, %.1f, %.1f, %.1f)", q.x, q.y, q.z, q.w)
end

return Quaternion
