-- Runs the cases of a suite as coroutines: a case yields a number of frames to have the host
-- step them, and records what it found wrong instead of stopping at the first fault.
local Runner = {}

local suites = {}
local current

function Runner.Suite(name)
    local suite = { name = name, cases = {} }
    suites[name] = suite
    function suite.case(caseName, fn) table.insert(suite.cases, { name = caseName, fn = fn }) end
    return suite
end

local T = {}
Runner.T = T

local function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    return tostring(v)
end

function T.fail(msg)
    table.insert(current.failures, msg .. "\n" .. debug.traceback("", 3))
end
function T.ok(cond, msg)
    if not cond then T.fail("expected true: " .. (msg or "")) end
end
function T.eq(actual, expected, msg)
    if actual ~= expected then
        T.fail(string.format("%s: got %s, expected %s", msg or "", show(actual), show(expected)))
    end
end
function T.near(actual, expected, msg, eps)
    eps = eps or 1e-4
    if type(actual) ~= "number" or math.abs(actual - expected) > eps then
        T.fail(string.format("%s: got %s, expected %s", msg or "", show(actual), show(expected)))
    end
end
function T.vec(v, x, y, z, msg)
    T.near(v.x, x, (msg or "") .. " x")
    T.near(v.y, y, (msg or "") .. " y")
    T.near(v.z, z, (msg or "") .. " z")
end
-- The call must raise a script error whose text holds `pattern` (plain text).
function T.raises(fn, pattern, msg)
    local ok, err = pcall(fn)
    if ok then
        T.fail("expected an error: " .. (msg or ""))
    elseif pattern and not string.find(tostring(err), pattern, 1, true) then
        T.fail(string.format("%s: error %s does not hold %s", msg or "", show(tostring(err)), show(pattern)))
    end
end
-- Lets the host run `frames` frames.
function T.wait(frames) coroutine.yield(frames or 1) end

function Runner.Cases(suiteName)
    local suite = suites[suiteName] or require("viewtest." .. suiteName)
    local names = {}
    for _, c in ipairs(suite.cases) do table.insert(names, c.name) end
    return table.concat(names, "\n")
end

local function step(...)
    local ok, frames = coroutine.resume(current.co, ...)
    if not ok then
        table.insert(current.failures, "error: " .. tostring(frames) .. "\n" .. debug.traceback(current.co))
        return 0, table.concat(current.failures, "\n")
    end
    if coroutine.status(current.co) == "dead" then return 0, table.concat(current.failures, "\n") end
    return frames, ""
end

-- Starts a case; returns the frames it waits for (0: finished) and its failures.
function Runner.Start(suiteName, caseName)
    local suite = suites[suiteName] or require("viewtest." .. suiteName)
    for _, c in ipairs(suite.cases) do
        if c.name == caseName then
            current = { failures = {}, co = coroutine.create(function() c.fn(T) end) }
            return step()
        end
    end
    return 0, "no case " .. caseName
end

function Runner.Resume() return step() end

return Runner
