-- Messages: nesting, repeated and packed fields, maps both ways, oneofs, enums, unknown data.
local C = require "check"
local pc = require "minipc"
pb.clear()
pc.reload()
pc.load [[
  syntax = "proto3";
  package game;
  enum Kind { NONE = 0; HERO = 1; BOSS = 5; NEG = -2; }
  message Point { int32 x = 1; sint32 y = 2; }
  message Player {
    string name = 1;
    repeated Point path = 2;
    Point home = 3;
    map<string, int32> attrs = 4;
    map<int32, Point> slots = 5;
    repeated int32 nums = 6;
    repeated int32 loose = 7 [packed = false];
    Kind kind = 8;
    repeated Kind kinds = 9;
    oneof pick { int32 gold = 10; string note = 11; }
    map<bool, string> flags = 12;
  }
]]

-- maps are tables keyed by the map key, both ways
local bytes = pb.encode("game.Player", { attrs = { hp = 1 } })
C.eq(pb.tohex(bytes), "22 06 0A 02 68 70 10 01")
C.deq(pb.decode(".game.Player", bytes).attrs, { hp = 1 })
local t = pb.decode("game.Player", pb.encode("game.Player", {
  slots = { [3] = { x = 1 }, [-4] = {} }, flags = { [true] = "yes", [false] = "" } }))
C.eq(t.slots[3].x, 1)
C.eq(t.slots[3].y, 0, "map message values get defaults")
C.deq(t.slots[-4], { x = 0, y = 0 })
C.eq(t.flags[true], "yes")
C.eq(t.flags[false], "")
-- an entry lacking key or value gets the zero value
C.deq(pb.decode("game.Player", "\34\0").attrs, { [""] = 0 })
C.raises("string expected for field 'key', got number", pb.encode, "game.Player", { attrs = { [1] = 2 } })
C.raises("number/'#number' expected for field 'value', got boolean", pb.encode, "game.Player", { attrs = { a = true } })
C.raises("string expected for field 'key', got number", pb.encode, "game.Player", { attrs = { { key = "a", value = 1 } } })

-- repeated: packed in proto3 unless packed=false; both forms read
C.eq(pb.tohex(pb.encode("game.Player", { nums = { 1, 2, 300 } })), "32 04 01 02 AC 02")
C.eq(pb.tohex(pb.encode("game.Player", { loose = { 1, 2 } })), "38 01 38 02")
C.eq(pb.tohex(pb.encode("game.Player", { nums = {} })), "")
C.deq(pb.decode("game.Player", "\48\1\48\2\50\1\3").nums, { 1, 2, 3 })
C.deq(pb.decode("game.Player", "\58\2\1\2").loose, { 1, 2 })
C.deq(pb.decode("game.Player", pb.encode("game.Player", { nums = { 1, 2, nil, 4 } })).nums, { 1, 2 })
C.raises("table expected at field 'nums', got number", pb.encode, "game.Player", { nums = 1 })

-- nested and repeated messages
t = pb.decode("game.Player", pb.encode("game.Player", { name = "Ayla", path = { { x = 1, y = -2 }, { x = 3 } }, home = {} }))
C.eq(t.name, "Ayla")
C.deq(t.path, { { x = 1, y = -2 }, { x = 3, y = 0 } })
C.deq(t.home, { x = 0, y = 0 })
C.eq(pb.tohex(pb.encode("game.Player", { home = {} })), "1A 00")
C.raises("table expected at field 'home', got string", pb.encode, "game.Player", { home = "x" })
-- a message met twice is replaced
C.deq(pb.decode("game.Player", "\26\2\8\1\26\2\16\2").home, { x = 0, y = 1 })

-- oneof: the member is written even when zero, and the table names it
C.eq(pb.tohex(pb.encode("game.Player", { gold = 0 })), "50 00")
t = pb.decode("game.Player", pb.encode("game.Player", { gold = 7 }))
C.eq(t.gold, 7)
C.eq(t.pick, "gold")
t = pb.decode("game.Player", "\80\7\90\1a")
C.eq(t.pick, "note", "last member read wins")
C.eq(t.note, "a")
C.eq(rawget(pb.decode("game.Player", ""), "gold"), nil, "members never get defaults")
C.eq(#pb.encode("game.Player", { pick = "gold", _x = 1, stray = {} }), 0)

-- enums by name or number, unknown numbers kept both ways
C.cases("enums", {
  { "HERO", "40 01", "HERO" }, { 5, "40 05", "BOSS" }, { 7, "40 07", 7 }, { "5", "40 05", "BOSS" }, { 1.9, "40 01", "HERO" },
  { "NEG", "40 FE FF FF FF FF FF FF FF FF 01", "NEG" }, { 0, "", "NONE" },
}, function(r)
  local b = pb.encode("game.Player", { kind = r[1] })
  C.eq(pb.tohex(b), r[2])
  C.eq(pb.decode("game.Player", b).kind, r[3])
end)
C.deq(pb.decode("game.Player", pb.encode("game.Player", { kinds = { "HERO", 5, 0, 9 } })).kinds, { "HERO", "BOSS", "NONE", 9 })
C.raises("can not encode unknown enum 'foo' at field 'kind'", pb.encode, "game.Player", { kind = "foo" })
C.raises("number/string expected at enum field 'kind', got boolean", pb.encode, "game.Player", { kind = true })
pb.option "enum_as_value"
C.eq(pb.decode("game.Player", "\64\5").kind, 5)
C.eq(pb.decode("game.Player", "").kind, 0)
pb.option "enum_as_name"

-- unknown fields are skipped; damaged unknown data never raises
C.eq(pb.decode("game.Player", "\200\6\1\10\1a").name, "a")
C.eq(pb.decode("game.Player", "\202\6\127\10\1a").name, "a", "a failed skip reads on as tags")
C.eq(pb.decode("game.Player", "\10\1a\203\6").name, "a")

-- encode_order gives equal bytes for equal tables
pb.option "encode_order"
local a = pb.encode("game.Player", { name = "n", gold = 1, home = { y = 2, x = 1 }, nums = { 1 } })
C.eq(pb.tohex(a), "0A 01 6E 1A 04 08 01 10 04 32 01 01 50 01")
pb.option "no_encode_order"
-- encode_default_values writes proto3 zeros
pb.option "encode_default_values"
C.eq(pb.tohex(pb.encode("game.Point", { x = 0 })), "08 00")
pb.option "no_encode_default_values"
C.eq(pb.tohex(pb.encode("game.Point", { x = 0 })), "")

-- proto2: values present are written, zeros too; packed arrays only when asked
pc.load [[
  syntax = "proto2";
  message Old { optional int32 a = 1; repeated int32 r = 2; repeated int32 p = 3 [packed=true]; required string q = 4; }
]]
C.eq(pb.tohex(pb.encode("Old", { a = 0 })), "08 00")
C.eq(pb.tohex(pb.encode("Old", { r = { 1, 2 } })), "10 01 10 02")
C.eq(pb.tohex(pb.encode("Old", { p = {} })), "1A 00")
C.deq(pb.decode("Old", pb.encode("Old", {})), {}, "required is not checked")

