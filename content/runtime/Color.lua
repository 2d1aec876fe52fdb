-- Color as a script value: r, g, b, a in 0..1 (unclamped), equal within the vector tolerance.
local M = require "runebind.valuemath"
local max, type, setmetatable = math.max, type, setmetatable
local format = string.format

local Color, get, statics = M.Class("Color")

local function new(r, g, b, a)
  return setmetatable({ r = r, g = g, b = b, a = a }, Color)
end

-- New() is clear black (all zero); New(r, g, b) is opaque.
function Color.New(r, g, b, a)
  if r == nil and g == nil and b == nil and a == nil then return new(0, 0, 0, 0) end
  return new(r or 0, g or 0, b or 0, a or 1)
end

function Color:Set(r, g, b, a)
  self.r, self.g, self.b, self.a = r or 0, g or 0, b or 0, a or 1
  return self
end

function Color:Get()
  return self.r, self.g, self.b, self.a
end

function Color:Clone()
  return new(self.r, self.g, self.b, self.a)
end

function Color:Equals(o)
  return self.r == o.r and self.g == o.g and self.b == o.b and self.a == o.a
end

local function gammaToLinear(v)
  if v <= 0.04045 then return v / 12.92 end
  if v < 1 then return ((v + 0.055) / 1.055) ^ 2.4 end
  return v ^ 2.2
end

local function linearToGamma(v)
  if v <= 0 then return 0 end
  if v <= 0.0031308 then return v * 12.92 end
  if v < 1 then return 1.055 * v ^ (1 / 2.4) - 0.055 end
  return v ^ 0.45454545
end

get.grayscale = function(c) return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b end
get.maxColorComponent = function(c) return max(max(c.r, c.g), c.b) end
get.linear = function(c) return new(gammaToLinear(c.r), gammaToLinear(c.g), gammaToLinear(c.b), c.a) end
get.gamma = function(c) return new(linearToGamma(c.r), linearToGamma(c.g), linearToGamma(c.b), c.a) end

function Color.LerpUnclamped(x, y, t)
  return new(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t)
end

function Color.Lerp(x, y, t)
  return Color.LerpUnclamped(x, y, M.Clamp01(t))
end

statics.red = function() return new(1, 0, 0, 1) end
statics.green = function() return new(0, 1, 0, 1) end
statics.blue = function() return new(0, 0, 1, 1) end
statics.white = function() return new(1, 1, 1, 1) end
statics.black = function() return new(0, 0, 0, 1) end
statics.yellow = function() return new(1, 0.921568632, 0.0156862754, 1) end
statics.cyan = function() return new(0, 1, 1, 1) end
statics.magenta = function() return new(1, 0, 1, 1) end
statics.gray = function() return new(0.5, 0.5, 0.5, 1) end
statics.grey = statics.gray
statics.clear = function() return new(0, 0, 0, 0) end

Color.__add = function(x, y) return new(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a) end
Color.__sub = function(x, y) return new(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a) end
-- With a number, or channel by channel.
Color.__mul = function(x, y)
  if type(y) == "number" then return new(x.r * y, x.g * y, x.b * y, x.a * y) end
  if type(x) == "number" then return new(y.r * x, y.g * x, y.b * x, y.a * x) end
  return new(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a)
end
Color.__div = function(x, d)
  if type(d) ~= "number" then error("Color divides by a number only", 2) end
  return new(x.r / d, x.g / d, x.b / d, x.a / d)
end
Color.__eq = function(x, y)
  local dr, dg, db, da = x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a
  return dr * dr + dg * dg + db * db + da * da < 1e-10
end
Color.__tostring = function(c)
  return format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a)
end

return Color
