-- A small schema compiler for the tests, used the way game scripts use theirs: proto text in,
-- a serialized FileDescriptorSet out (written with pb.encode over the descriptor types it loads
-- first, which it writes by hand). It knows messages, enums, nested types, oneofs, maps,
-- options in brackets, extensions, packages and syntax; names resolve from the innermost scope
-- out, over everything compiled so far; an unknown name is taken as a full name.
local pb = require "pb"

local M = { known = {} }

local LABEL = { optional = 1, required = 2, repeated = 3 }
local TYPE = { double = 1, float = 2, int64 = 3, uint64 = 4, int32 = 5, fixed64 = 6, fixed32 = 7, bool = 8,
  string = 9, group = 10, bytes = 12, uint32 = 13, sfixed32 = 15, sfixed64 = 16, sint32 = 17, sint64 = 18 }

-- ---- the hand writer (for the descriptor types themselves) ----
local function varint(n)
  local out = {}
  if n < 0 then n = n + 2^64 end
  repeat
    local b = n % 128
    n = (n - b) / 128
    out[#out + 1] = string.char(n > 0 and b + 128 or b)
  until n == 0
  return table.concat(out)
end
local function vfield(num, n) return varint(num * 8) .. varint(n) end
local function sfield(num, s) return varint(num * 8 + 2) .. varint(#s) .. s end

local function wfield(f)
  local out = { sfield(1, f.name), vfield(3, f.number), vfield(4, f.label), vfield(5, f.type) }
  if f.type_name then out[#out + 1] = sfield(6, f.type_name) end
  if f.extendee then out[#out + 1] = sfield(2, f.extendee) end
  if f.default_value then out[#out + 1] = sfield(7, f.default_value) end
  if f.oneof_index then out[#out + 1] = vfield(9, f.oneof_index) end
  if f.options and f.options.packed ~= nil then out[#out + 1] = sfield(8, vfield(2, f.options.packed and 1 or 0)) end
  return table.concat(out)
end
local function wenum(e)
  local out = { sfield(1, e.name) }
  for _, v in ipairs(e.value or {}) do out[#out + 1] = sfield(2, sfield(1, v.name) .. vfield(2, v.number)) end
  return table.concat(out)
end
local function wmessage(m)
  local out = { sfield(1, m.name) }
  for _, f in ipairs(m.field or {}) do out[#out + 1] = sfield(2, wfield(f)) end
  for _, n in ipairs(m.nested_type or {}) do out[#out + 1] = sfield(3, wmessage(n)) end
  for _, e in ipairs(m.enum_type or {}) do out[#out + 1] = sfield(4, wenum(e)) end
  for _, f in ipairs(m.extension or {}) do out[#out + 1] = sfield(6, wfield(f)) end
  if m.options and m.options.map_entry then out[#out + 1] = sfield(7, vfield(7, 1)) end
  for _, o in ipairs(m.oneof_decl or {}) do out[#out + 1] = sfield(8, sfield(1, o.name)) end
  return table.concat(out)
end
function M.rawset(set)
  local out = {}
  for _, f in ipairs(set.file) do
    local parts = { sfield(1, f.name or "<input>") }
    if f.package then parts[#parts + 1] = sfield(2, f.package) end
    for _, m in ipairs(f.message_type or {}) do parts[#parts + 1] = sfield(4, wmessage(m)) end
    for _, e in ipairs(f.enum_type or {}) do parts[#parts + 1] = sfield(5, wenum(e)) end
    for _, x in ipairs(f.extension or {}) do parts[#parts + 1] = sfield(7, wfield(x)) end
    if f.syntax then parts[#parts + 1] = sfield(12, f.syntax) end
    out[#out + 1] = sfield(1, table.concat(parts))
  end
  return table.concat(out)
end

-- ---- the parser ----
local function lexer(text)
  local toks, i = {}, 1
  while i <= #text do
    local c = text:sub(i, i)
    if c:match("%s") then i = i + 1
    elseif text:sub(i, i + 1) == "//" then i = (text:find("\n", i) or #text) + 1
    elseif c == '"' then
      local j = text:find('"', i + 1, true)
      toks[#toks + 1] = { s = text:sub(i + 1, j - 1) }
      i = j + 1
    elseif c:match("[%w_%.%-]") then
      local j = select(2, text:find("^[%w_%.%-]+", i))
      toks[#toks + 1] = text:sub(i, j)
      i = j + 1
    else
      toks[#toks + 1] = c
      i = i + 1
    end
  end
  local p = 0
  local L = {}
  function L.peek() return toks[p + 1] end
  function L.next() p = p + 1 return toks[p] end
  function L.expect(t) local got = L.next() assert(got == t, "expected " .. t .. ", got " .. tostring(got)) end
  function L.accept(t) if toks[p + 1] == t then p = p + 1 return true end end
  return L
end

local function value(tok) if type(tok) == "table" then return tok.s end return tok end

local parseMessage

local function parseOptions(L, f)
  if not L.accept("[") then return end
  repeat
    local name = L.next()
    L.expect("=")
    local v = value(L.next())
    if name == "default" then f.default_value = v
    elseif name == "packed" then f.options = f.options or {}; f.options.packed = v == "true"
    else
      -- a custom or unread option: the field still gets an options record, and (as the
      -- scripts' compiler does) "nil" stands for a default it was not given
      f.options = f.options or {}
      if f.default_value == nil then f.default_value = "nil" end
    end
  until not L.accept(",")
  L.expect("]")
end

local function parseEnum(L)
  local e = { name = L.next(), value = {} }
  L.expect("{")
  while not L.accept("}") do
    if L.accept("option") then
      while L.next() ~= ";" do end
    else
      local name = L.next()
      L.expect("=")
      e.value[#e.value + 1] = { name = name, number = tonumber(L.next()) }
      if L.accept("[") then while L.next() ~= "]" do end end
      L.expect(";")
    end
  end
  return e
end

local function parseField(L, msg, label, pending, oneof)
  local f = {}
  local t = L.next()
  if t == "map" then
    L.expect("<")
    local k = L.next()
    L.expect(",")
    local v = L.next()
    L.expect(">")
    f.name = L.next()
    local entryName = f.name:gsub("^%l", string.upper):gsub("_(%l)", string.upper) .. "Entry"
    local entry = { name = entryName, field = {}, options = { map_entry = true } }
    local kf = { name = "key", number = 1, label = 1 }
    local vf = { name = "value", number = 2, label = 1 }
    pending[#pending + 1] = { field = kf, tname = k, scope = msg }
    pending[#pending + 1] = { field = vf, tname = v, scope = msg }
    entry.field = { kf, vf }
    msg.nested_type = msg.nested_type or {}
    msg.nested_type[#msg.nested_type + 1] = entry
    f.label = 3
    f.type = 11
    f.type_name = entryName
    pending[#pending + 1] = { field = f, tname = entryName, scope = msg }
  else
    f.label = label
    f.name = L.next()
    pending[#pending + 1] = { field = f, tname = t, scope = msg }
  end
  L.expect("=")
  f.number = tonumber(L.next())
  parseOptions(L, f)
  L.expect(";")
  if oneof then f.oneof_index = oneof end
  return f
end

function parseMessage(L, pending, scope)
  local m = { name = L.next(), field = {} }
  m.scope = scope
  L.expect("{")
  while not L.accept("}") do
    local t = L.peek()
    if t == "message" then
      L.next()
      m.nested_type = m.nested_type or {}
      m.nested_type[#m.nested_type + 1] = parseMessage(L, pending, m)
    elseif t == "enum" then
      L.next()
      m.enum_type = m.enum_type or {}
      m.enum_type[#m.enum_type + 1] = parseEnum(L)
    elseif t == "oneof" then
      L.next()
      m.oneof_decl = m.oneof_decl or {}
      m.oneof_decl[#m.oneof_decl + 1] = { name = L.next() }
      L.expect("{")
      while not L.accept("}") do
        m.field[#m.field + 1] = parseField(L, m, 1, pending, #m.oneof_decl - 1)
      end
    elseif t == "extend" then
      L.next()
      local extendee = L.next()
      L.expect("{")
      m.extension = m.extension or {}
      while not L.accept("}") do
        local label = LABEL[L.next()]
        local f = parseField(L, m, label, pending)
        f.extendee_name = extendee
        m.extension[#m.extension + 1] = f
      end
    elseif t == "option" or t == "reserved" then
      while L.next() ~= ";" do end
    else
      local label = LABEL[t]
      if label then L.next() else label = 1 end
      if label == 1 and not LABEL[t] and m.proto3 == false then end
      local f = parseField(L, m, label, pending)
      if not LABEL[t] then f.implicit = true end
      m.field[#m.field + 1] = f
    end
  end
  return m
end

-- The full name of `m` (dotted), given the package.
local function fullname(m, package)
  local parts = {}
  while m do
    table.insert(parts, 1, m.name)
    m = m.scope
  end
  return (package ~= "" and "." .. package or "") .. "." .. table.concat(parts, ".")
end

local function index(list, m, package, kinds)
  local full = fullname(m, package)
  kinds[full] = "message"
  for _, e in ipairs(m.enum_type or {}) do kinds[full .. "." .. e.name] = "enum" end
  for _, n in ipairs(m.nested_type or {}) do
    n.scope = n.scope or m
    index(list, n, package, kinds)
  end
end

local function resolve(name, scope, package)
  if name:sub(1, 1) == "." then return name end
  local prefix = scope and fullname(scope, package) or (package ~= "" and "." .. package or "")
  while true do
    local try = prefix .. "." .. name
    if M.known[try] then return try, M.known[try] end
    if prefix == "" then break end
    prefix = prefix:match("^(.*)%.[^%.]*$") or ""
  end
  return "." .. name
end

local function strip(m)
  m.scope = nil
  for _, f in ipairs(m.field or {}) do f.implicit = nil end
  for _, n in ipairs(m.nested_type or {}) do strip(n) end
  for _, f in ipairs(m.extension or {}) do f.implicit = nil end
end

-- proto text -> the descriptor set as a table
function M.parse(text, name)
  local L = lexer(text)
  local file = { name = name or "<input>", message_type = {}, enum_type = {}, extension = {} }
  local pending = {}
  local package, syntax = "", "proto2"
  while L.peek() do
    local t = L.next()
    if t == "syntax" then
      L.expect("=")
      syntax = value(L.next())
      file.syntax = syntax
      L.expect(";")
    elseif t == "package" then
      package = L.next()
      file.package = package
      L.expect(";")
    elseif t == "import" or t == "option" then
      while L.next() ~= ";" do end
    elseif t == "message" then
      file.message_type[#file.message_type + 1] = parseMessage(L, pending, nil)
    elseif t == "enum" then
      file.enum_type[#file.enum_type + 1] = parseEnum(L)
    elseif t == "extend" then
      local extendee = L.next()
      L.expect("{")
      while not L.accept("}") do
        local label = LABEL[L.next()]
        local f = parseField(L, nil, label, pending)
        f.extendee_name = extendee
        file.extension[#file.extension + 1] = f
      end
    else
      error("unexpected " .. tostring(t))
    end
  end
  local kinds = {}
  for _, m in ipairs(file.message_type) do index(file.message_type, m, package, kinds) end
  for _, e in ipairs(file.enum_type) do kinds[(package ~= "" and "." .. package or "") .. "." .. e.name] = "enum" end
  for k, v in pairs(kinds) do M.known[k] = v end
  local function fixExtendee(f, scope)
    if f.extendee_name then
      f.extendee = resolve(f.extendee_name, scope, package)
      f.extendee_name = nil
    end
  end
  for _, p in ipairs(pending) do
    local f = p.field
    if TYPE[p.tname] then
      f.type = TYPE[p.tname]
    else
      local full, kind = resolve(p.tname, p.scope, package)
      f.type_name = full
      f.type = kind == "enum" and 14 or 11
    end
    if syntax == "proto3" and f.implicit and f.label == 1 then f.label = 1 end
    fixExtendee(f, p.scope)
  end
  for _, m in ipairs(file.message_type) do strip(m) end
  return { file = { file } }
end

-- The descriptor types this compiler encodes with, loaded into the current state.
M.descriptor = M.rawset({ file = { {
  name = "google/protobuf/descriptor.proto", package = "google.protobuf",
  message_type = {
    { name = "FileDescriptorSet", field = { { name = "file", number = 1, label = 3, type = 11, type_name = ".google.protobuf.FileDescriptorProto" } } },
    { name = "FileDescriptorProto", field = {
      { name = "name", number = 1, label = 1, type = 9 }, { name = "package", number = 2, label = 1, type = 9 },
      { name = "dependency", number = 3, label = 3, type = 9 },
      { name = "message_type", number = 4, label = 3, type = 11, type_name = ".google.protobuf.DescriptorProto" },
      { name = "enum_type", number = 5, label = 3, type = 11, type_name = ".google.protobuf.EnumDescriptorProto" },
      { name = "extension", number = 7, label = 3, type = 11, type_name = ".google.protobuf.FieldDescriptorProto" },
      { name = "syntax", number = 12, label = 1, type = 9 } } },
    { name = "DescriptorProto", field = {
      { name = "name", number = 1, label = 1, type = 9 },
      { name = "field", number = 2, label = 3, type = 11, type_name = ".google.protobuf.FieldDescriptorProto" },
      { name = "nested_type", number = 3, label = 3, type = 11, type_name = ".google.protobuf.DescriptorProto" },
      { name = "enum_type", number = 4, label = 3, type = 11, type_name = ".google.protobuf.EnumDescriptorProto" },
      { name = "extension", number = 6, label = 3, type = 11, type_name = ".google.protobuf.FieldDescriptorProto" },
      { name = "options", number = 7, label = 1, type = 11, type_name = ".google.protobuf.MessageOptions" },
      { name = "oneof_decl", number = 8, label = 3, type = 11, type_name = ".google.protobuf.OneofDescriptorProto" } } },
    { name = "FieldDescriptorProto", field = {
      { name = "name", number = 1, label = 1, type = 9 }, { name = "extendee", number = 2, label = 1, type = 9 },
      { name = "number", number = 3, label = 1, type = 5 },
      { name = "label", number = 4, label = 1, type = 14, type_name = ".google.protobuf.FieldDescriptorProto.Label" },
      { name = "type", number = 5, label = 1, type = 14, type_name = ".google.protobuf.FieldDescriptorProto.Type" },
      { name = "type_name", number = 6, label = 1, type = 9 }, { name = "default_value", number = 7, label = 1, type = 9 },
      { name = "options", number = 8, label = 1, type = 11, type_name = ".google.protobuf.FieldOptions" },
      { name = "oneof_index", number = 9, label = 1, type = 5 }, { name = "json_name", number = 10, label = 1, type = 9 } },
      enum_type = {
        { name = "Label", value = { { name = "LABEL_OPTIONAL", number = 1 }, { name = "LABEL_REQUIRED", number = 2 }, { name = "LABEL_REPEATED", number = 3 } } },
        { name = "Type", value = { { name = "TYPE_DOUBLE", number = 1 }, { name = "TYPE_INT32", number = 5 }, { name = "TYPE_STRING", number = 9 },
          { name = "TYPE_MESSAGE", number = 11 }, { name = "TYPE_ENUM", number = 14 } } } } },
    { name = "OneofDescriptorProto", field = { { name = "name", number = 1, label = 1, type = 9 } } },
    { name = "EnumDescriptorProto", field = {
      { name = "name", number = 1, label = 1, type = 9 },
      { name = "value", number = 2, label = 3, type = 11, type_name = ".google.protobuf.EnumValueDescriptorProto" },
      { name = "options", number = 3, label = 1, type = 11, type_name = ".google.protobuf.EnumOptions" } } },
    { name = "EnumValueDescriptorProto", field = {
      { name = "name", number = 1, label = 1, type = 9 }, { name = "number", number = 2, label = 1, type = 5 },
      { name = "options", number = 3, label = 1, type = 11, type_name = ".google.protobuf.EnumValueOptions" } } },
    { name = "MessageOptions", field = { { name = "map_entry", number = 7, label = 1, type = 8 } } },
    { name = "FieldOptions", field = { { name = "packed", number = 2, label = 1, type = 8 } } },
    { name = "EnumOptions", field = { { name = "allow_alias", number = 2, label = 1, type = 8 } } },
    { name = "EnumValueOptions", field = {} },
  } } } })

function M.reload() assert(pb.load(M.descriptor)) end

function M.compile(text, name)
  return pb.encode(".google.protobuf.FileDescriptorSet", M.parse(text, name))
end

function M.load(text, name)
  local ok, pos = pb.load(M.compile(text, name))
  if not ok then error("load failed at offset " .. tostring(pos)) end
  return true
end

M.reload()
return M
