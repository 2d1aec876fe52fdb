-- The submodules: pb.buffer, pb.slice, pb.conv, pb.io, pb.unsafe, and buffers and slices as
-- bytes arguments.
local C = require "check"
local pc = require "minipc"
local buffer = require "pb.buffer"
local slice = require "pb.slice"
local conv = require "pb.conv"
local pio = require "pb.io"
local unsafe = require "pb.unsafe"
pb.clear()
pb.option "int64_as_number"
pc.reload()
pc.load [[
  syntax = "proto3";
  package game;
  message Point { int32 x = 1; sint32 y = 2; string tag = 3; }
]]

-- ---- pb.buffer ----
local b = buffer.new("ab", "cd")
C.eq(#b, 4)
C.eq(tostring(b):sub(1, 11), "pb.Buffer: ")
C.eq(b:result(), "abcd")
C.eq(b:result(2, 3), "bc")
C.eq(b:tohex(-2), "63 64")
C.eq(buffer("x", buffer.new("y")):result(), "xy", "called module")
C.eq(b:reset("z", "w"), b)
C.eq(b:result(), "zw")
C.eq(b:reset(b, "!"):result(), "zw!", "reset from its own bytes")
b:delete()
C.eq(#b, 0)
C.eq(b:pack("v", 1):result(), "\1", "usable after delete")

-- format, values, bytes written
C.cases("pack", {
  { "v", { 300 }, "AC 02" }, { "(vv)", { 5, 300 }, "03 05 AC 02" }, { "((v))", { 1 }, "02 01 01" },
  { "d", { 1 }, "01 00 00 00" }, { "q", { "#0x0102030405060708" }, "08 07 06 05 04 03 02 01" },
  { "i", { -1 }, "FF FF FF FF FF FF FF FF FF 01" }, { "i", { 2^32 + 3 }, "03" }, { "u", { -1 }, "FF FF FF FF 0F" },
  { "j", { -1 }, "01" }, { "J", { -2 }, "03" }, { "I", { "#-1" }, "FF FF FF FF FF FF FF FF FF 01" },
  { "U", { "5" }, "05" }, { "v", { 1.9 }, "01" },
  { "b", { 0 }, "01" }, { "b", { false }, "00" }, { "b", { nil }, "00" },
  { "s", { "hi" }, "02 68 69" }, { "t", { "hi" }, "02 68 69" }, { "c", { "hi" }, "68 69" },
  { "s", { buffer.new("ab") }, "02 61 62" }, { "c", { slice.new("xyz", 2) }, "79 7A" },
  { "x", { -1 }, "FF FF FF FF" }, { "y", { -2 }, "FE FF FF FF" }, { "X", { 1 }, "01 00 00 00 00 00 00 00" },
  { "Y", { -1 }, "FF FF FF FF FF FF FF FF" },
  { "F", { 1.5 }, "00 00 00 00 00 00 F8 3F" }, { "f", { "1.5" }, "00 00 C0 3F" },
}, function(row)
  C.eq(pb.tohex(buffer.pack(row[1], unpack(row[2], 1, math.max(1, table.maxn(row[2]))))), row[3])
  C.eq(buffer.new():pack(row[1], unpack(row[2], 1, math.max(1, table.maxn(row[2])))):tohex(), row[3], "into a buffer")
end)
C.eq(buffer.new("\8\150\1"):pack("#", 0):tohex(), "03 08 96 01")
C.eq(buffer.new("\1\8\150\1"):pack("#", 1):tohex(), "01 03 08 96 01")
local own = buffer.new("ab")
C.eq(own:pack("sc", own, own):tohex(), "61 62 02 61 62 61 62 02 61 62", "a buffer appended to itself")

-- format, values, error text; a failed pack leaves the buffer as it was
C.cases("pack errors", {
  { "(v", { 1 }, "unmatch '(' in format" }, { "v)", { 1 }, "unexpected ')' in format" },
  { "!", {}, "invalid formater: '!'" }, { "i", { "x" }, "number/'#number' expected for type 'int32', got string" },
  { "u", { {} }, "number/'#number' expected for type 'uint32', got table" },
  { "S", { {} }, "unknown type message" }, { "g", { 1 }, "unknown type group" },
  { "v", { "foo" }, "integer format error: 'foo'" }, { "d", { 2^64 }, "number has no integer representation" },
  { "q", { true }, "number/string expected, got boolean" }, { "#", { 10 }, "encode bytes failed" },
  { "F", { "#1" }, "number expected for type 'double', got string" }, { "s", { 1 }, "string/buffer/slice expected, got number" },
  { "v", {}, "number/string expected, got nil" },
  { ("("):rep(101), {}, "format nesting too deep" },
}, function(row)
  local kept = buffer.new("k")
  C.raises(row[3], kept.pack, kept, row[1], unpack(row[2]))
  C.eq(kept:result(), "k", "buffer unchanged")
  C.raises(row[3], buffer.pack, row[1], unpack(row[2]))
end)

-- ---- pb.slice ----
local s = slice.new "\2\7\8\9"
C.eq(tostring(s):sub(1, 10), "pb.Slice: ")
C.eq(s:level(), 1)
C.deq({ s:level(-1) }, { 1, 1, 4 })
C.eq(s:enter(), s)
C.eq(s:level(), 2)
C.deq({ s:level(-1) }, { 2, 2, 3 })
C.deq({ s:level(1) }, { 4, 1, 4 })
C.deq({ s:level(3) }, {}, "past the top")
C.eq(#s, 2)
C.raises("level (3) exceed max level 2", s.leave, s, 3)
C.deq({ s:unpack("vv") }, { 7, 8 })
C.deq({ s:unpack("v") }, { nil }, "at the end")
C.eq(select("#", s:unpack("v")), 1)
local again, level = s:leave()
C.eq(again, s)
C.eq(level, 1)
C.deq({ s:unpack("v@") }, { 9, 5 })
C.deq({ select(2, s:leave()) }, { 1 }, "leaving level 1 keeps the whole bytes")
C.deq({ s:unpack("vv") }, { 2, 7 })
C.eq(s:reset("xy"), s)
C.eq(s:result(), "xy")
C.eq(s:tohex(), "78 79")
C.eq(#s:reset(), 0)
s:reset("abcdef", 2)
C.eq(s:result(), "bcdef")
s:enter(2, 3)
C.eq(s:result(), "cd")
C.deq({ s:level(1) }, { 5, 2, 6 }, "the outer cursor is past the entered part")
s:delete()
C.eq(#s, 0)
C.eq(slice("\1\2", 2):unpack("v"), 2, "called module")

-- a slice keeps its bytes when the buffer it came from changes
local src = buffer.new("\1\2")
local held = slice.new(src)
src:reset("\9")
C.deq({ held:unpack("vv") }, { 1, 2 })

-- packing then reading back every letter
C.cases("unpack", {
  { "v", { 300 } }, { "d", { 4294967295 } }, { "q", { 2^40 } }, { "i", { -1 } }, { "u", { 4294967295 } },
  { "j", { -5 } }, { "J", { -2^40 } }, { "I", { -7 } }, { "U", { 2^52 } }, { "b", { true } }, { "s", { "hi" } },
  { "t", { "" } }, { "x", { 4294967295 } }, { "y", { -2 } }, { "X", { 2^50 } }, { "Y", { -3 } }, { "F", { -0.25 } },
  { "f", { 1.5 } }, { "ivsb", { 1, 2, "x", false } },
}, function(row)
  C.deq({ slice.unpack(buffer.pack(row[1], unpack(row[2])), row[1]) }, row[2])
end)
C.eq(slice.unpack(buffer.pack("v", -1), "v"), -1, "uint64 max reads as -1")
C.deq({ slice.unpack("\1\2\3", "v@v") }, { 1, 2, 2 })
C.deq({ slice.unpack("\1\2\3", "*v", 3) }, { 3 })
C.deq({ slice.unpack("\1\2\3", "*v", -2) }, { 2 })
C.deq({ slice.unpack("\1\2\3", "v+v", 1) }, { 1, 3 })
C.deq({ slice.unpack("abc", "cc", 2, 1) }, { "ab", "c" })
C.deq({ slice.unpack("\1", "vv") }, { 1, nil })
C.eq(select("#", slice.unpack("\1", "vvv")), 2, "stops at the first missing value")
pb.option "int64_as_string"
C.eq(slice.unpack(buffer.pack("v", -1), "v"), "#18446744073709551615")
pb.option "int64_as_hexstring"
C.eq(slice.unpack(buffer.pack("J", -2^40), "J"), "#-0x10000000000")
pb.option "int64_as_number"

-- bytes, format, error text
C.cases("unpack errors", {
  { "\128", "v", "invalid varint value at offset 1" }, { "\1\128", "vv", "invalid varint value at offset 2" },
  { "\5a", "s", "invalid bytes value at offset 1" }, { "\1\2", "d", "invalid fixed32 value at offset 1" },
  { "\1", "q", "invalid fixed64 value at offset 1" }, { "\1", "F", "invalid fixed64 value at offset 1" },
  { "ab", "c", "invalid sub string at offset 1", 5 }, { "ab", "c", "invalid sub string at offset 1", -1 },
  { "ab", "!", "invalid formater: '!'" }, { "ab", "S", "unknown type message" },
  { string.rep("\255", 11), "v", "invalid varint value at offset 1" },
}, function(row)
  C.raises(row[3], slice.unpack, row[1], row[2], row[4])
  C.raises(row[3], slice.new(row[1]).unpack, slice.new(row[1]), row[2], row[4])
end)
C.raises("bytes wireformat expected at offset 1", function() slice.new("\5a"):enter() end)
C.raises("bytes wireformat expected at offset 1", function() slice.new(""):enter() end)

-- buffers and slices wherever bytes go
local point = pb.encode("game.Point", { x = 3, y = -1, tag = "t" })
local wrapped = slice.new(buffer.pack("s", point) .. "tail")
wrapped:enter()
C.deq(pb.decode("game.Point", wrapped), { x = 3, y = -1, tag = "t" })
C.deq(pb.decode("game.Point", buffer.new(point)), { x = 3, y = -1, tag = "t" })
C.eq(pb.tohex(wrapped), pb.tohex(point))
C.eq(pb.result(buffer.new("abc"), 2), "bc")
C.eq(pb.encode("game.Point", { x = 1 }, buffer.new("\0")):tohex(), "00 08 01")
C.deq({ pb.unpack("game.Point", buffer.new(point)) }, { 3, -1, "t" })
local extra = pc.compile "message Extra { optional int32 a = 1; }"
C.deq({ pb.load(buffer.new(extra)) }, { true, #extra + 1 })
C.eq(pb.type "Extra", ".Extra")
C.eq(pb.decode("game.Point", slice.new(point, 1, 0)).x, 0, "an empty view")
C.raises("string/buffer/slice expected, got boolean", pb.decode, "game.Point", true)

-- ---- pb.conv ----
C.cases("conv", {
  { "encode_int32", -1, -1 }, { "encode_int32", 2^32 + 5, 5 }, { "decode_int32", 4294967295, -1 },
  { "encode_int32", "#0x80000000", -2^31 }, { "encode_uint32", -1, 4294967295 }, { "decode_uint32", 2^32 + 1, 1 },
  { "encode_sint32", -1, 1 }, { "encode_sint32", 1, 2 }, { "decode_sint32", 1, -1 }, { "decode_sint32", 4294967295, -2^31 },
  { "encode_sint64", -1, 1 }, { "encode_sint64", -2^40, 2^41 - 1 }, { "decode_sint64", 3, -2 },
  { "encode_float", 1.5, 0x3FC00000 }, { "decode_float", 0x3FC00000, 1.5 },
  { "encode_double", 1.5, 0x3FF8 * 2^48 }, { "decode_double", "#0x3FF8000000000000", 1.5 },
  { "encode_int32", "12", 12 },
}, function(row) C.eq(conv[row[1]](row[2]), row[3]) end)
pb.option "int64_as_string"
C.eq(conv.encode_int32(-1), "#18446744073709551615")
C.eq(conv.encode_uint32(-1), 4294967295)
pb.option "int64_as_number"
C.raises("integer format error: 'foo'", conv.encode_int32, "foo")
C.raises("number/string expected, got boolean", conv.decode_sint64, true)
C.raises("number has no integer representation", conv.encode_uint32, 2^64)

-- ---- pb.io ----
local path = os.tmpname()
C.eq(not not pio.dump(path, "ab", buffer.new("cd"), slice.new("xef", 2)), true)
C.eq(pio.read(path), "abcdef")
C.eq(not not pio.write(), true)
local set = pc.compile "message FromFile { optional int32 v = 1; }"
pio.dump(path, set)
C.deq({ pb.loadfile(path) }, { true, #set + 1 })
C.eq(pb.type "FromFile", ".FromFile")
os.remove(path)
local none, msg, errno = pio.read(path)
C.eq(none, nil)
C.eq(msg, path .. ": No such file or directory")
C.eq(type(errno), "number")
none, msg = pb.loadfile(path)
C.eq(none, nil)
C.eq(msg, path .. ": No such file or directory")
none, msg = pio.dump("/nonexistent-folder/x", "a")
C.eq(none, nil)
C.eq(msg, "/nonexistent-folder/x: No such file or directory")
C.raises("string/buffer/slice expected, got table", pio.dump, path, {})

-- ---- pb.unsafe ----
local p, n = unsafe.touserdata(point)
C.eq(type(p), "userdata")
C.eq(n, #point)
C.deq(pb.decode("game.Point", buffer.new(point)), unsafe.decode("game.Point", p, n))
local into = {}
C.eq(unsafe.decode("game.Point", p, n, into), into)
C.eq(into.tag, "t")
local fixed = "\8\3"
local raw = unsafe.slice(unsafe.touserdata(fixed))
C.deq({ raw:unpack("vv") }, { 8, 3 })
C.raises("unsupport operation for raw mode slice", raw.level, raw)
C.raises("unsupport operation for raw mode slice", raw.enter, raw)
C.raises("unsupport operation for raw mode slice", raw.leave, raw)
local set2 = pc.compile "message ByPointer { optional int32 v = 1; }"
local sp, sn = unsafe.touserdata(set2)
C.deq({ unsafe.load(sp, sn) }, { true, #set2 + 1 })
C.eq(pb.type "ByPointer", ".ByPointer")
local nullp, zero = unsafe.touserdata(5)
C.eq(zero, 0)
C.raises("userdata expected, got boolean", unsafe.load, true, 1)
C.raises("userdata expected, got userdata", unsafe.load, nullp, 0)
C.raises("userdata expected, got userdata", unsafe.decode, "game.Point", nullp, 0)
C.raises("type 'Nope' does not exists", unsafe.decode, "Nope", p, n)
-- lookups through the state that last loaded
local mine = pb.state(nil)
C.eq(pb.type "game.Point", nil)
C.eq(unsafe.use "global", true)
C.eq(pb.type "game.Point", ".game.Point")
C.eq(unsafe.use "local", true)
C.eq(pb.type "game.Point", nil)
pb.state(mine)
C.eq(pb.type "game.Point", ".game.Point")
C.raises("invalid option 'both'", unsafe.use, "both")
return true
