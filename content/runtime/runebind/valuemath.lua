-- Shared helpers of the script value types: the engine's scalar rules and the class maker.
local floor, sqrt = math.floor, math.sqrt
local rawget, setmetatable = rawget, setmetatable

local M = {}

M.Deg2Rad = math.pi / 180
M.Rad2Deg = 180 / math.pi
-- The smallest positive float: below it a squared length counts as zero for projections.
M.FloatEpsilon = 1.401298464324817e-45
M.Infinity = math.huge
-- Time step of the current frame, the default of the SmoothDamp functions.
M.deltaTime = 0

function M.Clamp(v, lo, hi)
  if v < lo then return lo end
  if v > hi then return hi end
  return v
end

function M.Clamp01(v)
  if v < 0 then return 0 end
  if v > 1 then return 1 end
  return v
end

-- 1 for zero and positive values.
function M.Sign(v)
  if v >= 0 then return 1 end
  return -1
end

function M.Repeat(t, length)
  return M.Clamp(t - floor(t / length) * length, 0, length)
end

function M.DeltaAngle(current, target)
  local delta = M.Repeat(target - current, 360)
  if delta > 180 then delta = delta - 360 end
  return delta
end

-- Degrees brought into [0, 360), without -0.
function M.WrapDegrees(d)
  d = d % 360
  if d >= 360 or d == 0 then return 0 end
  return d
end

-- Spring parameters shared by the SmoothDamp functions.
function M.Spring(smoothTime, deltaTime)
  if smoothTime < 0.0001 then smoothTime = 0.0001 end
  local omega = 2 / smoothTime
  local x = omega * deltaTime
  return smoothTime, omega, 1 / (1 + x + 0.48 * x * x + 0.235 * x * x * x)
end

M.sqrt = sqrt

-- A value class: instances are tables of components with the class as metatable. `get` holds
-- computed properties (v.magnitude), `statics` values made fresh on each read (Vector3.zero).
function M.Class(name)
  local class = { __name = name }
  local get, statics = {}, {}
  class.__index = function(t, k)
    local v = rawget(class, k)
    if v ~= nil then return v end
    local g = get[k]
    if g ~= nil then return g(t) end
    return nil
  end
  setmetatable(class, {
    __call = function(_, ...) return class.New(...) end,
    __index = function(_, k)
      local s = statics[k]
      if s ~= nil then return s() end
      return nil
    end,
  })
  return class, get, statics
end

return M
