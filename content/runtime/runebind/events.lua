-- Event lists: handlers (a function, or a function with its self) called in the order they
-- were added. Handlers removed during a dispatch are not called any more in it; handlers added
-- during a dispatch are called from the next one. An error in one handler is logged and the
-- others still run.
local native = require "runebind.native"
local xpcall, traceback, setmetatable = xpcall, debug.traceback, setmetatable

local Event = {}
Event.__index = Event

local function new(name)
  return setmetatable({ name = name, list = {}, dispatching = 0, dirty = false }, Event)
end

local function find(self, func, obj)
  local list = self.list
  for i = 1, #list do
    local h = list[i]
    if not h.removed and h.func == func and h.obj == obj then return i, h end
  end
  return nil
end

local function compact(self)
  local list, j = self.list, 0
  for i = 1, #list do
    local h = list[i]
    if not h.removed then
      j = j + 1
      list[j] = h
    end
  end
  for i = #list, j + 1, -1 do list[i] = nil end
  self.dirty = false
end

function Event:Add(func, obj)
  if type(func) ~= "function" then error("event " .. self.name .. ": a handler must be a function", 2) end
  local list = self.list
  list[#list + 1] = { func = func, obj = obj }
end

-- Removes the earliest matching handler; false when there is none.
function Event:Remove(func, obj)
  local i, h = find(self, func, obj)
  if not i then return false end
  h.removed = true
  if self.dispatching > 0 then self.dirty = true else compact(self) end
  return true
end

function Event:Count()
  local n, list = 0, self.list
  for i = 1, #list do
    if not list[i].removed then n = n + 1 end
  end
  return n
end

function Event:Clear()
  local list = self.list
  for i = 1, #list do list[i].removed = true end
  if self.dispatching > 0 then self.dirty = true else compact(self) end
end

local function report(self, err)
  native.logException("event " .. self.name .. ": " .. tostring(err.message), err.traceback)
end

local function handlerError(e)
  return { message = e, traceback = traceback(nil, 2) }
end

Event.__call = function(self, ...)
  local list = self.list
  local n = #list
  self.dispatching = self.dispatching + 1
  for i = 1, n do
    local h = list[i]
    if not h.removed then
      local ok, err
      if h.obj ~= nil then
        ok, err = xpcall(h.func, handlerError, h.obj, ...)
      else
        ok, err = xpcall(h.func, handlerError, ...)
      end
      if not ok then report(self, err) end
    end
  end
  self.dispatching = self.dispatching - 1
  if self.dispatching == 0 and self.dirty then compact(self) end
end

return { New = new }
