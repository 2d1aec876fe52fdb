-- Script coroutines stepped by the frame ticks: coroutine.start, wait, step and stop. Waits
-- count the frames' scaled time and start counting on the frame after the one they were
-- made in.
local native = require "runebind.native"
local create, resume, running, yield, status = coroutine.create, coroutine.resume, coroutine.running,
                                                coroutine.yield, coroutine.status
local traceback = debug.traceback

local M = {}

local waits = {}      -- coroutine -> { time = seconds left | frames = frames left, since = frame }
local order = {}      -- coroutines with a wait, in the order they began waiting
local frame = 0

local function report(co, err)
  native.logException(tostring(err), traceback(co))
end

local function run(co, ...)
  local ok, err = resume(co, ...)
  if not ok then report(co, err) end
  return ok
end

local function setWait(co, w)
  if waits[co] == nil then order[#order + 1] = co end
  w.since = frame
  waits[co] = w
end

-- Creates a coroutine of f and runs it at once up to its first wait.
function coroutine.start(f, ...)
  local co = create(f)
  run(co, ...)
  return co
end

-- Suspends the running coroutine (or `co`, which must be the running one) for `t` seconds.
function coroutine.wait(t, co, ...)
  co = co or running()
  if co == nil or co ~= running() then error("coroutine.wait must be called inside its coroutine", 2) end
  setWait(co, { time = t })
  return yield(...)
end

-- Suspends the running coroutine for `n` frames (default 1).
function coroutine.step(n, co, ...)
  co = co or running()
  if co == nil or co ~= running() then error("coroutine.step must be called inside its coroutine", 2) end
  setWait(co, { frames = n or 1 })
  return yield(...)
end

M.stopped = setmetatable({}, { __mode = "k" })

-- Drops the wait of `co` and keeps it from being resumed by the ticks.
function M.Forget(co)
  waits[co] = nil
  M.stopped[co] = true
end

-- Stops a coroutine: it is never resumed by the ticks or by the engine's waits again.
function coroutine.stop(co)
  if co == nil then return end
  M.Forget(co)
  local stopEngineWait = rawget(_G, "StopCoroutine")
  if stopEngineWait then stopEngineWait(co) end
end

-- Per frame, after UpdateBeat.
function M.Tick(deltaTime)
  frame = frame + 1
  local due, keep = {}, {}
  for i = 1, #order do
    local co = order[i]
    local w = waits[co]
    if w ~= nil then
      if w.since < frame then
        if w.time ~= nil then
          w.time = w.time - deltaTime
          if w.time <= 0 then due[#due + 1] = co else keep[#keep + 1] = co end
        else
          w.frames = w.frames - 1
          if w.frames <= 0 then due[#due + 1] = co else keep[#keep + 1] = co end
        end
      else
        keep[#keep + 1] = co
      end
    end
  end
  order = keep
  for i = 1, #due do
    local co = due[i]
    waits[co] = nil
    if status(co) == "suspended" and not M.stopped[co] then run(co) end
  end
end

M.run = run
return M
