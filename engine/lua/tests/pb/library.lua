-- Loading, type information, defaults by mode, states, clear, hooks, pack and unpack, and the
-- small helpers.
local C = require "check"
local pc = require "minipc"
pb.clear()
pc.reload()
local function set(files) return pb.encode(".google.protobuf.FileDescriptorSet", { file = files }) end

-- ---- loading ----
C.deq({ pb.load "" }, { true, 1 })
local good = pc.compile "message Lost { optional int32 a = 1; }"
C.deq({ pb.load(good) }, { true, #good + 1 })
C.deq({ pb.load(good) }, { true, #good + 1 }, "loading twice is harmless")
pb.clear "Lost"
local damaged = good .. "\10\200"
local ok, pos = pb.load(damaged)
C.eq(ok, false)
C.eq(type(pos) == "number" and pos >= 1 and pos <= #damaged + 1, true, "a position within the data")
C.eq(pb.type "Lost", nil, "a malformed set loads nothing")
C.eq((pb.load "\10\5\1"), false)

-- a damaged set answers the byte where reading stopped, at whatever depth of the set it is
C.cases("stopped at", {
  { "\255", 2 },                                      -- a tag running past the end
  { "\10\5\1", 3 },                                   -- a file longer than the set
  { "\10\6\34\4\18\2\24\128", 9 },                    -- a field number running past its field
  { "\10\6\34\4\18\2\8\1", 8 },                       -- a field name given as a varint
  { "\10\8\34\6\18\4\66\2\16\128", 11 },              -- a packed option running past its options
  { "\10\6\42\4\18\5\16\1", 7 },                      -- an enum value longer than its enum
  { "\10\6\34\4\66\2\10\5", 9 },                      -- a oneof name longer than its oneof
  { "\10\6\34\4\58\2\56\128", 9 },                    -- a map entry option running past its end
  { "\10\6\34\4\26\2\26\9", 9 },                      -- a nested message longer than its parent
}, function(r) C.deq({ pb.load(r[1]) }, { false, r[2] }) end)

-- refused fields stop the load after the earlier types are in
C.cases("refused", {
  { { name = "NoName", field = { { number = 1, label = 1, type = 5 } } } },
  { { name = "NoTypeName", field = { { name = "m", number = 1, label = 1, type = 11 } } } },
}, function(row)
  local bytes = set { { name = "<input>", message_type = { { name = "Before" }, row[1] } } }
  C.eq((pb.load(bytes)), false)
  C.eq(pb.type "Before", ".Before")
end)
C.eq((pb.load(set { { name = "<input>", extension = { { name = "x", number = 5, label = 1, type = 5 } } } })), false,
  "an extension without extendee")

-- a field of no valid type loads, and says so when used
C.eq((pb.load(set { { name = "<input>", message_type = { { name = "Odd", field = { { name = "w", number = 1, label = 1, type = 99 } } } } } })), true)
C.raises("unknown type <unknown>", pb.encode, "Odd", { w = 1 })
C.raises("<unknown> expected for type <unknown>", pb.decode, "Odd", "\8\1")

-- any load order: placeholders filled later, many "<input>" files in turn
pc.load [[ message User { optional Later later = 1; optional int32 id = 2; } ]]
C.deq({ pb.type ".Later" }, { ".Later", "Later", "message" }, "a placeholder")
C.deq(pb.decode("User", pb.encode("User", { id = 1, later = {} })), { id = 1, later = {} })
pc.load [[ message Later { optional string s = 1; } ]]
C.deq(pb.decode("User", pb.encode("User", { later = { s = "now" } })).later, { s = "now" })

-- reloads merge by full name
pc.load [[ message Merge { optional int32 a = 1; optional int32 b = 2; } ]]
pc.load [[ message Merge { optional string a = 1; optional int32 c = 3; optional int32 d = 2; } ]]
C.deq({ pb.field("Merge", "a") }, { "a", 1, "string", nil, "optional" }, "same name and number: updated")
C.deq({ pb.field("Merge", 3) }, { "c", 3, "int32", nil, "optional" }, "a new field")
C.deq({ pb.field("Merge", 2) }, { "d", 2, "int32", nil, "optional" }, "the number went to the newer field")
C.deq(pb.decode("Merge", "\16\7"), { d = 7 })
pb.clear "Merge"
pc.load [[ message Merge { optional int32 z = 9; } ]]
C.eq(pb.field("Merge", "a"), nil, "cleared first, the old fields are gone")

-- extensions are fields of their extendee
pc.load [[
  message Item { optional int32 id = 1; }
  extend Item { optional string tag = 100; }
  extend Absent { optional int32 more = 1; }
]]
C.deq(pb.decode("Item", pb.encode("Item", { id = 1, tag = "t" })), { id = 1, tag = "t" })
C.deq({ pb.type "Absent" }, { ".Absent", "Absent", "message" })

-- enum aliases: the number gives the name declared last
pc.load [[ enum Al { option allow_alias = true; A = 1; B = 1; NEGA = -3; } message HasAl { optional Al v = 1; } ]]
C.eq(pb.decode("HasAl", "\8\1").v, "B")
C.eq(pb.enum("Al", "A"), 1)
C.eq(pb.enum("Al", 1), "B")
C.eq(pb.enum("Al", "-3"), -3, "an integer string is looked up as a number and returned")
C.eq(pb.enum("Al", -3), "NEGA")
C.eq(pb.enum("Al", "nope"), nil)
C.eq(pb.enum("Nope", 1), nil)

-- ---- type information ----
pc.load [[
  syntax = "proto3";
  package info;
  enum Kind { K0 = 0; K1 = 1; }
  message Box {
    Kind kind = 3;
    repeated int32 nums = 4;
    repeated int32 loose = 5 [packed = false];
    map<string, int32> attrs = 6;
    oneof pick { int32 gold = 7; string note = 8; }
    Box inner = 9;
  }
]]
C.cases("type", {
  { "info.Box", { ".info.Box", "Box", "message" } }, { ".info.Box", { ".info.Box", "Box", "message" } },
  { "info.Kind", { ".info.Kind", "Kind", "enum" } }, { ".info.Box.AttrsEntry", { ".info.Box.AttrsEntry", "AttrsEntry", "map" } },
  { "Box", {} }, { "", {} }, { "info.None", {} },
}, function(row) C.deq({ pb.type(row[1]) }, row[2]) end)
C.cases("field", {
  { 3, { "kind", 3, ".info.Kind", nil, "optional" } }, { "nums", { "nums", 4, "int32", nil, "packed" } },
  { "loose", { "loose", 5, "int32", nil, "repeated" } }, { 6, { "attrs", 6, ".info.Box.AttrsEntry", nil, "repeated" } },
  { "note", { "note", 8, "string", nil, "optional", "pick", 0 } }, { "inner", { "inner", 9, ".info.Box", nil, "optional" } },
  { "none", {} }, { 99, {} },
}, function(row) C.deq({ pb.field("info.Box", row[1]) }, row[2]) end)
C.deq({ pb.field("info.None", 1) }, {})
local names = {}
for name, number, type in pb.fields "info.Box" do names[#names + 1] = name .. "=" .. number .. ":" .. type end
table.sort(names)
C.eq(table.concat(names, " "), "attrs=6:.info.Box.AttrsEntry gold=7:int32 inner=9:.info.Box kind=3:.info.Kind loose=5:int32 note=8:string nums=4:int32")
local values = {}
for name, number in pb.fields "info.Kind" do values[#values + 1] = name .. "=" .. number end
table.sort(values)
C.eq(table.concat(values, " "), "K0=0 K1=1")
C.eq(select("#", pb.fields "info.None"), 0)
local seen = {}
for name, basename, kind in pb.types() do seen[name] = basename .. ":" .. kind end
C.eq(seen[".info.Box"], "Box:message")
C.eq(seen[".info.Box.AttrsEntry"], "AttrsEntry:map")
C.eq(seen[".info.Kind"], "Kind:enum")
C.eq(seen[".google.protobuf.FileDescriptorSet"], "FileDescriptorSet:message")
C.eq(select("#", pb.types()(nil, ".not.There")), 0)

C.cases("typefmt", {
  { "F", "double" }, { "i", "int32" }, { "J", "sint64" }, { "S", "message" }, { "t", "string" },
  { "info.Box", "message" }, { "int32", "i" }, { "sfixed64", "Y" }, { "bool", "b" },
  { "varint", "v" }, { "64bit", "q" }, { "bytes", "s" }, { "32bit", "d" }, { "gstart", "!" }, { "gend", "!" },
  { "what", "!" }, { "z", "!" },
}, function(row) C.eq((pb.typefmt(row[1])), row[2]) end)

-- ---- helpers ----
C.cases("hex", {
  { pb.tohex, { "\10\3\1" }, "0A 03 01" }, { pb.tohex, { "" }, "" }, { pb.tohex, { "abc", 2 }, "62 63" },
  { pb.tohex, { "abc", -1 }, "63" }, { pb.tohex, { "abc", 2, 1 }, "" },
  { pb.fromhex, { "0A 03 01" }, "\10\3\1" }, { pb.fromhex, { "0a-zz-3" }, "\10" }, { pb.fromhex, { "ABC" }, "\171" },
  { pb.fromhex, { "0A0B", 3 }, "\11" },
  { pb.result, { "abcdef", 2, 4 }, "bcd" }, { pb.result, { "abcdef", -2 }, "ef" }, { pb.result, { "abc", 5 }, "" },
}, function(row) C.eq(row[1](unpack(row[2])), row[3]) end)

-- ---- defaults by mode ----
pc.load [[
  syntax = "proto2";
  enum Colour { RED = 0; BLUE = 2; }
  message Two {
    optional int32 n = 1 [default = 42];
    optional string s = 2 [default = hi];
    optional bool b = 3 [default = true];
    optional Colour c = 4 [default = BLUE];
    optional int32 plain = 5;
    repeated int32 r = 6;
    optional Two sub = 7;
    optional double d = 8 [default = 2.5];
    optional int32 bad = 9 [default = x1];
  }
]]
pc.load [[
  syntax = "proto3";
  message Leaf { int32 v = 1; }
  message Three { int32 n = 1; string s = 2; repeated int32 r = 3; Leaf sub = 4; map<int32, int32> m = 5; oneof o { int32 one = 6; } }
]]
local function reset()
  for _, o in ipairs { "auto_default_values", "no_decode_default_array", "no_decode_default_message", "enum_as_name" } do pb.option(o) end
  pb.defaults("Two", nil)
  pb.defaults("Three", nil)
end
local function plain(t) local out = {} for k, v in pairs(t) do out[k] = v end return out end
C.cases("modes", {
  { {}, "Two", {} },
  { {}, "Three", { n = 0, s = "", r = {}, m = {} } },
  { { "use_default_values" }, "Two", { n = 42, s = "hi", b = true, c = "BLUE", d = 2.5 } },
  { { "use_default_values", "decode_default_array" }, "Two", { n = 42, s = "hi", b = true, c = "BLUE", d = 2.5, r = {} } },
  { { "use_default_values", "enum_as_value" }, "Two", { n = 42, s = "hi", b = true, c = 2, d = 2.5 } },
  { { "use_default_values" }, "Three", { n = 0, s = "", r = {}, m = {} } },
  { { "no_default_values" }, "Three", {} },
  { { "no_default_values", "decode_default_array" }, "Two", { r = {} } },
  { { "no_default_values", "decode_default_array" }, "Three", { r = {}, m = {} } },
  { { "no_default_values", "decode_default_message" }, "Three", { r = {}, m = {}, sub = {} } },
  { { "use_default_metatable" }, "Three", { r = {}, m = {} } },
}, function(row)
  reset()
  for _, o in ipairs(row[1]) do pb.option(o) end
  C.deq(plain(pb.decode(row[2], "")), row[3])
end)
reset()
pb.option "use_default_metatable"
local t = pb.decode("Two", "\8\5")
C.eq(rawget(t, "n"), 5)
C.eq(rawget(t, "s"), nil)
C.eq(t.s, "hi", "through the metatable")
C.eq(getmetatable(t), pb.defaults "Two")
C.eq(t.plain, nil, "a proto2 field without default has none")
reset()
local function fields(t) local out = plain(t); out.__index = nil; return out end
C.deq(fields(pb.defaults "Two"), { n = 42, s = "hi", b = true, c = "BLUE", d = 2.5 })
C.eq(pb.defaults("Two").__index, pb.defaults "Two")
C.deq(fields(pb.defaults "Three"), { n = 0, s = "" })
-- declared integer defaults read as a leading decimal integer, signed types keeping the sign
local declared = { { "a", 17, "-3", -3 }, { "b", 18, "-5", -5 }, { "c", 13, "7", 7 }, { "d", 3, "-9", -9 },
  { "e", 15, "-2", -2 }, { "g", 17, "-12abc", -12 }, { "h", 4, "+8", 8 }, { "i", 5, "x", nil } }
local declaredFields = {}
for k, row in ipairs(declared) do
  declaredFields[k] = { name = row[1], number = k, label = 1, type = row[2], default_value = row[3] }
end
assert(pb.load(set { { name = "<input>", message_type = { { name = "Ints", field = declaredFields } } } }))
C.cases("declared", declared, function(row) C.eq(pb.defaults("Ints")[row[1]], row[4]) end)
C.eq(pb.decode("Ints", "").a, nil, "proto2 tables get no defaults by default")
pb.option "use_default_values"
C.deq(plain(pb.decode("Ints", "")), { a = -3, b = -5, c = 7, d = -9, e = -2, g = -12, h = 8 })
pb.option "auto_default_values"
local mine = { n = 1 }
local old = pb.defaults("Two", mine)
C.eq(old.n, 42)
C.eq(pb.defaults "Two", mine)
pb.option "enum_as_value"
C.eq(pb.defaults("Two", nil), mine)
C.eq(pb.defaults("Two").c, 2, "rebuilt with the options then in force")
reset()
C.raises("type not found", pb.defaults, "Nope")
-- a self-containing type under decode_default_message stops at the nesting limit
pb.option "decode_default_message"
C.raises("message nesting too deep", pb.decode, "Two", "")
reset()
-- metatables of decoded maps and arrays
local arr = pb.defaults "*array"
C.eq(type(arr), "table")
C.eq(getmetatable(pb.decode("Three", "\26\1\1").r), arr)
local mapmt = {}
C.eq(pb.defaults("*map", mapmt), nil)
C.eq(getmetatable(pb.decode("Three", "").m), mapmt)
C.eq(pb.defaults("*arr", nil), arr)
C.eq(getmetatable(pb.decode("Three", "").r), nil)
pb.defaults("*map", nil)
C.eq(getmetatable(pb.decode("Three", "").m), nil)
pb.defaults "*array"
local own = {}
local into = pb.decode("Three", "\26\1\1", { r = setmetatable({ 5 }, own) })
C.eq(getmetatable(into.r), own, "a table given keeps its metatable")
C.deq(plain(into.r), { 5, 1 })
pb.defaults("*array", nil)

-- ---- pack and unpack ----
pc.load [[ syntax = "proto3"; message P { int32 id = 1; string title = 2; repeated int32 list = 3; P sub = 4; } ]]
C.eq(pb.tohex(pb.pack("P", 7, "x")), "08 07 12 01 78")
C.eq(pb.tohex(pb.pack("P", nil, "x")), "12 01 78")
C.raises("bad argument #2 to 'pack' (string expected for field 'title', got number)", function() local _ = pb.pack("P", nil, 7) end)
local buf = require("pb.buffer").new("\0")
C.eq(pb.pack("P", buf, 1), buf)
C.eq(buf:tohex(), "00 08 01")
local id, title, list, sub = pb.unpack("P", pb.pack("P", 3, "t", { 1, 2 }, { id = 9 }))
C.eq(id, 3)
C.eq(title, "t")
C.deq(list, { 1, 2 })
C.deq(sub, { id = 9, title = "", list = {} })
C.eq(select("#", pb.unpack("P", "")), 4)
local id0, title0 = pb.unpack("P", "")
C.eq(id0, 0, "proto3 defaults under auto")
C.eq(title0, "")
C.deq({ pb.unpack("Two", "") }, {}, "proto2: nil for what is absent")
C.eq(select("#", pb.unpack("Two", "")), 9)

-- ---- hooks ----
pc.load [[ syntax = "proto3"; enum Mood { CALM = 0; WILD = 1; } message Pet { string name = 1; Mood mood = 2; Pet child = 3; } ]]
local order = {}
C.eq(pb.hook("Pet", function(t) order[#order + 1] = t.name; t.hooked = true end), nil)
C.eq(type(pb.hook "Pet"), "function")
local bytes = pb.encode("Pet", { name = "outer", child = { name = "inner" } })
C.eq(pb.decode("Pet", bytes).hooked, nil, "off until enabled")
pb.option "enable_hooks"
local got = pb.decode("Pet", bytes)
C.eq(got.hooked, true)
C.eq(table.concat(order, ","), "inner,outer", "inner ones first")
pb.hook("Mood", function(v) return v == "WILD" and "wild!" or nil end)
C.eq(pb.decode("Pet", pb.encode("Pet", { mood = 1 })).mood, "wild!")
pb.hook("Pet", function() return "replaced" end)
C.eq(pb.decode("Pet", bytes), "replaced")
C.eq(pb.decode("Pet", bytes, nil), "replaced")
C.eq(pb.hook("Pet", nil) ~= nil, true)
pb.hook("Pet", function() error("hook broke") end)
C.raises("hook broke", pb.decode, "Pet", bytes)
pb.hook("Pet", nil)
pb.hook("Mood", nil)
pb.option "disable_hooks"
C.raises("type not found", pb.hook, "Nope")
C.raises("function expected, got boolean", pb.hook, "Pet", true)
-- encode hooks run before the type checks
pb.encode_hook("Pet", function(v) if type(v) == "string" then return { name = v } end end)
C.raises("table expected", pb.encode, "Pet", "Rex")
pb.option "enable_enchooks"
C.deq(pb.decode("Pet", pb.encode("Pet", "Rex")), { name = "Rex", mood = "CALM" })
C.deq(pb.decode("Pet", pb.encode("Pet", { child = "Pup" })).child.name, "Pup")
pb.encode_hook("Mood", function(v) if v == "loud" then return 1 end end)
C.eq(pb.decode("Pet", pb.encode("Pet", { mood = "loud" })).mood, "WILD")
pb.option "disable_enchooks"

-- ---- clear ----
pb.clear("Pet", "mood")
C.eq(pb.field("Pet", "mood"), nil)
C.deq(pb.decode("Pet", pb.encode("Pet", { name = "a", mood = 1 })), { name = "a" }, "the cleared field is gone both ways")
pb.clear("Pet", 1)
C.eq(pb.field("Pet", "name"), nil)
pb.clear("Pet", "no such field")
pb.clear("No.Such.Type")
pc.load [[ message Owner { optional Pet pet = 1; optional int32 n = 2; } ]]
pb.clear "Pet"
C.eq(pb.type "Pet", nil)
C.eq(pb.tohex(pb.encode("Owner", { pet = {}, n = 1 })), "10 01", "fields of a cleared type are skipped")
C.deq(pb.decode("Owner", "\10\0\16\1"), { n = 1 })
pb.clear()
C.eq(pb.type "Owner", nil)
C.eq(pb.type ".google.protobuf.FileDescriptorSet", nil)
pc.reload()
pc.load [[ syntax = "proto3"; message Pet { string name = 1; } ]]
C.eq(pb.encode_hook "Pet", nil, "clear drops the hooks")
C.eq(pb.decode("Pet", "").name, "", "options stay: still auto defaults")

-- ---- states ----
pb.option "int64_as_string"
local first = pb.state()
C.eq(type(first), "userdata")
C.eq(pb.state(), first)
C.eq(pb.state(nil), first)
C.eq(pb.type "Pet", nil, "a fresh state has no types")
C.eq(pb.type ".google.protobuf.FileDescriptorSet", nil)
pc.reload()
pc.load [[ syntax = "proto3"; message Only { int64 v = 1; } ]]
C.eq(pb.decode("Only", "\8\255\255\255\255\255\255\255\255\255\1").v, -1, "default options in the fresh state")
local second = pb.state(first)
C.eq(pb.type "Only", nil)
C.eq(pb.type "Pet", ".Pet")
C.eq(pb.decode(".google.protobuf.FieldDescriptorProto", "\24\255\255\255\255\255\255\255\255\255\1").number, -1)
pc.load [[ syntax = "proto3"; message Wide { uint64 v = 1; } ]]
C.eq(pb.decode("Wide", "\8\255\255\255\255\255\255\255\255\255\1").v, "#18446744073709551615", "options belong to the state")
second:setdefault()
C.eq(pb.type "Only", ".Only")
pb.state(first)
C.raises("pb.State expected, got table", pb.state, {})
pb.option "int64_as_number"
C.raises("invalid option 'nope'", pb.option, "nope")
second = nil
collectgarbage()
collectgarbage()
C.eq(pb.type "Pet", ".Pet")
return true
