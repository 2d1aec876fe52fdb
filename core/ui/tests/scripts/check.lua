-- Checks for the script suites: each raises an error naming what differed.
local M = {}

local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end

function M.eq(actual, expected, what)
  if actual ~= expected then
    error((what or "value") .. ": expected " .. show(expected) .. ", got " .. show(actual), 2)
  end
end

function M.near(actual, expected, what, eps)
  eps = eps or 1e-4
  if type(actual) ~= "number" or math.abs(actual - expected) > eps then
    error((what or "value") .. ": expected about " .. show(expected) .. ", got " .. show(actual), 2)
  end
end

function M.truthy(v, what)
  if not v then error((what or "condition") .. " does not hold", 2) end
end

-- `f` must raise an error whose text holds `fragment`.
function M.raises(f, fragment, what)
  local ok, err = pcall(f)
  if ok then error((what or "call") .. ": no error raised", 2) end
  err = tostring(err)
  if fragment and not string.find(err, fragment, 1, true) then
    error((what or "call") .. ": error " .. show(err) .. " does not hold " .. show(fragment), 2)
  end
end

-- The argument error of the bindings for `member` ("Class.Name").
function M.argError(f, member)
  M.raises(f, "invalid arguments to method: " .. member, member)
end

-- The argument error of the bindings for a constructor ("Class.New").
function M.ctorError(f, member)
  M.raises(f, "invalid arguments to ctor method: " .. member, member)
end

-- Runs `f(case)` for each case; a failure names the case.
function M.cases(list, f)
  for i, c in ipairs(list) do
    local ok, err = pcall(f, c)
    if not ok then error("case " .. i .. " (" .. tostring(c[1]) .. "): " .. tostring(err), 2) end
  end
end

-- Inside a suite's coroutine: lets `n` frames pass.
function M.frames(n) coroutine.step(n or 1) end

-- Inside a suite's coroutine: plays finger actions ({"begin", x, y}, {"move", x, y}, {"end"}, at
-- screen points), one a frame, and lets two more frames pass.
function M.fingers(actions)
  for _, a in ipairs(actions) do fingerQueue[#fingerQueue + 1] = a end
  while #fingerQueue > 0 do coroutine.step(1) end
  coroutine.step(2)
end

return M
