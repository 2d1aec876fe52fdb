-- Scalar values both ways: the coercions of each type, 64-bit forms and their options.
local C = require "check"
local pc = require "minipc"
pb.clear()
pc.reload()
pc.load [[
  syntax = "proto2";
  message S {
    optional int32 i32 = 1; optional sint32 s32 = 2; optional sfixed32 sf32 = 3; optional uint32 u32 = 4;
    optional fixed32 f32 = 5; optional int64 i64 = 6; optional sint64 s64 = 7; optional sfixed64 sf64 = 8;
    optional uint64 u64 = 9; optional fixed64 f64 = 10; optional double d = 11; optional float f = 12;
    optional bool b = 13; optional string s = 14; optional bytes y = 15;
  }
]]

-- field, value given, hex written, value read back
C.cases("encode", {
  { "i32", 1, "08 01", 1 }, { "i32", 1.7, "08 01", 1 }, { "i32", -1.5, "08 FF FF FF FF FF FF FF FF FF 01", -1 },
  { "i32", 2^32 + 5, "08 05", 5 }, { "i32", "30", "08 1E", 30 }, { "i32", " 12", "08 0C", 12 },
  { "i32", "1e3", "08 E8 07", 1000 }, { "i32", "0x10", "08 10", 16 }, { "i32", "#-5", "08 FB FF FF FF FF FF FF FF FF 01", -5 },
  { "i32", "#0xFF", "08 FF 01", 255 }, { "i32", "-#5", "08 FB FF FF FF FF FF FF FF FF 01", -5 },
  { "i32", 0, "08 00", 0 },
  { "s32", -1, "10 01", -1 }, { "s32", 1, "10 02", 1 }, { "s32", -2^31, "10 FF FF FF FF 0F", -2^31 },
  { "sf32", -2, "1D FE FF FF FF", -2 }, { "u32", -1, "20 FF FF FF FF 0F", 4294967295 },
  { "f32", 4294967295, "2D FF FF FF FF", 4294967295 },
  { "i64", 5000000000, "30 80 E4 97 D0 12", 5000000000 }, { "i64", -1, "30 FF FF FF FF FF FF FF FF FF 01", -1 },
  { "s64", -3, "38 05", -3 }, { "sf64", -1, "41 FF FF FF FF FF FF FF FF", -1 },
  { "u64", "#18446744073709551615", "48 FF FF FF FF FF FF FF FF FF 01", -1 },
  { "u64", -1, "48 FF FF FF FF FF FF FF FF FF 01", -1 },
  { "f64", 2^53, "51 00 00 00 00 00 00 20 00", 2^53 },
  { "d", 0.25, "59 00 00 00 00 00 00 D0 3F", 0.25 }, { "d", "1.5", "59 00 00 00 00 00 00 F8 3F", 1.5 },
  { "f", 0.1, "65 CD CC CC 3D", 0.10000000149011612 },
  { "b", true, "68 01", true }, { "b", false, "68 00", false }, { "b", 0, "68 01", true }, { "b", "", "68 01", true },
  { "s", "a\0b", "72 03 61 00 62", "a\0b" }, { "y", "\255\254", "7A 02 FF FE", "\255\254" },
}, function(r)
  local bytes = pb.encode("S", { [r[1]] = r[2] })
  C.eq(pb.tohex(bytes), r[3], "bytes")
  C.eq(pb.decode(".S", bytes)[r[1]], r[4], "decoded")
end)

-- exact 64-bit values through strings
C.eq(pb.tohex(pb.encode("S", { i64 = "#9007199254740993" })), "30 81 80 80 80 80 80 80 10")
pb.option "int64_as_string"
C.cases("int64_as_string", {
  { "i64", "#9007199254740993", "#9007199254740993" }, { "u64", -1, "#18446744073709551615" },
  { "i64", -1, -1 }, { "i64", -2^31 - 1, "#-2147483649" }, { "i64", 2^32 - 1, 4294967295 }, { "i64", 2^32, "#4294967296" },
  { "i32", -1, -1 }, { "u32", -1, 4294967295 }, { "s64", "#-9223372036854775808", "#-9223372036854775808" },
}, function(r) C.eq(pb.decode("S", pb.encode("S", { [r[1]] = r[2] }))[r[1]], r[3]) end)
pb.option "int64_as_hexstring"
C.cases("int64_as_hexstring", {
  { "u64", -1, "#0xFFFFFFFFFFFFFFFF" }, { "i64", -2^40, "#-0x10000000000" }, { "i64", 7, 7 },
}, function(r) C.eq(pb.decode("S", pb.encode("S", { [r[1]] = r[2] }))[r[1]], r[3]) end)
pb.option "int64_as_number"
C.eq(pb.decode("S", pb.encode("S", { u64 = "#18446744073709551615" })).u64, -1)
C.eq(pb.decode("S", pb.encode("S", { u64 = "#0x8000000000000000" })).u64, -2^63)

-- The 64-bit values just below 2^63 read as the number 2^63, which no 64-bit integer holds: that
-- number is refused on the way back, the string forms keep the value exactly.
C.cases("just below 2^63", {
  { "i64", "#9223372036854775807" }, { "u64", "#9223372036854775807" }, { "f64", "#9223372036854775296" },
  { "sf64", "#0x7FFFFFFFFFFFFE00" }, { "s64", "#9223372036854775807" },
}, function(r)
  local bytes = pb.encode("S", { [r[1]] = r[2] })
  local t = pb.decode("S", bytes)
  C.eq(t[r[1]], 2^63, "read as a number")
  C.raises("number has no integer representation", pb.encode, "S", t)
  for _, mode in ipairs { "int64_as_string", "int64_as_hexstring" } do
    pb.option(mode)
    local exact = pb.decode("S", bytes)
    pb.option "int64_as_number"
    C.eq(type(exact[r[1]]), "string", mode)
    C.eq(pb.encode("S", exact), bytes, mode .. " back")
  end
end)
C.eq(pb.decode("S", pb.encode("S", { i64 = "#9223372036854775295" })).i64, 2^63 - 1024)

-- refused values
C.cases("refused", {
  { "i32", {}, "number/'#number' expected for field 'i32', got table" },
  { "i32", "abc", "number/'#number' expected for field 'i32', got string" },
  { "i64", "#", "number/'#number' expected for field 'i64', got string" },
  { "d", "#5", "expected for field 'd', got string" },
  { "s", 5, "string expected for field 's', got number" },
  { "i32", 2^63, "number has no integer representation" },
  { "u64", -2^64, "number has no integer representation" },
  { "i32", 0/0, "number has no integer representation" },
}, function(r) C.raises(r[3], pb.encode, "S", { [r[1]] = r[2] }) end)
C.raises("bad argument #2 to 'encode' (string expected for field 's', got number)", function() pb.encode("S", { s = 5 }) end)
