-- Assertions for the suites: each failure names the case.
local C = {}
local function show(v)
  if type(v) == "string" then return string.format("%q", v) end
  return tostring(v)
end
function C.eq(got, want, what)
  if got ~= want then error((what or "value") .. ": got " .. show(got) .. ", want " .. show(want), 2) end
end
-- Deep equality of plain tables.
local function same(a, b)
  if type(a) ~= "table" or type(b) ~= "table" then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
C.same = same
local function dump(v)
  if type(v) ~= "table" then return show(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(x, y) return tostring(x) < tostring(y) end)
  local out = {}
  for _, k in ipairs(keys) do out[#out + 1] = "[" .. show(k) .. "]=" .. dump(v[k]) end
  return "{" .. table.concat(out, ",") .. "}"
end
C.dump = dump
function C.deq(got, want, what)
  if not same(got, want) then error((what or "table") .. ": got " .. dump(got) .. ", want " .. dump(want), 2) end
end
-- `f(...)` raises an error containing `text`.
function C.raises(text, f, ...)
  local ok, e = pcall(f, ...)
  if ok then error("no error, want one containing " .. show(text), 2) end
  if not tostring(e):find(text, 1, true) then error("error " .. show(tostring(e)) .. ", want one containing " .. show(text), 2) end
end
function C.hex(s) return pb.tohex(s) end
-- Runs every row through `f(row)`, naming the row on failure.
function C.cases(name, rows, f)
  for i, row in ipairs(rows) do
    local ok, e = pcall(f, row)
    if not ok then error(name .. " case " .. i .. " (" .. dump(row) .. "): " .. tostring(e), 2) end
  end
end
return C
