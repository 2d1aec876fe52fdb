// The native libraries as the state opens them.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(NativeLibs, OpenedLibrariesAreReachable) {
    lua::State s;
    lua::NativeLibs::OpenAll(s, true);
    auto r = s.DoString(R"(
        local cjson = require 'cjson'
        local safe = require 'cjson.safe'
        local text = cjson.encode({ a = { 1, 2, 3 } })
        local back = cjson.decode(text)
        local bad, err = safe.decode('{ broken')
        local lpeg = require 'lpeg'
        local digits = lpeg.C(lpeg.R('09') ^ 1)
        return text, back.a[3], bad, type(err), digits:match('abc', 1) == nil and lpeg.match(digits, '123x'),
               rawequal(lpeg, _G.lpeg), type(struct), type(pb), rawequal(require 'struct', struct)
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsString(), "{\"a\":[1,2,3]}");
    EXPECT_EQ(r[1].AsNumber(), 3);
    // The cjson.safe decoder answers broken text with nil and a message; the plain one would raise
    // an error and end the chunk.
    EXPECT_TRUE(r[2].IsNil());
    EXPECT_EQ(r[3].AsString(), "string");
    // The "and" chain yields '123' only if the pattern first fails on 'abc'; a match there would
    // make this result false.
    EXPECT_EQ(r[4].AsString(), "123");
    // Here require has to hand back the very table stored in the global, not a second instance of
    // the library.
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsString(), "table");
    EXPECT_EQ(r[7].AsString(), "table");
    EXPECT_TRUE(r[8].AsBool());
}

TEST(NativeLibs, SocketAndMimeLoadWhenFirstRequired) {
    lua::State s;
    lua::NativeLibs::OpenAll(s, true);
    // package.loaded is read before the first require, because require fills it in; read later, it
    // could not show that the library had stayed unloaded.
    auto r = s.DoString(R"(
        local before = package.loaded['socket.core']
        local socket = require 'socket.core'
        local mime = require 'mime.core'
        local encoded = mime.b64('hello')
        local tcp = socket.tcp()
        local kind = tostring(tcp):match('^tcp{master}') ~= nil
        tcp:close()
        return before == nil, type(socket.gettime()), encoded, kind, type(socket.dns.gethostname())
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "number");
    EXPECT_EQ(r[2].AsString(), "aGVsbG8=");
    // The text of a new TCP object goes on with an address that changes from run to run, so the
    // script matches only its start.
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "string");
}

TEST(NativeLibs, SocketStaysClosedWithoutTheSwitch) {
    lua::State s;
    lua::NativeLibs::OpenAll(s, false);
    // With the switch off, neither preload entry may exist, so mime follows the same switch as
    // socket.
    EXPECT_TRUE(s.DoString("return package.preload['socket.core'] == nil and package.preload['mime.core'] == nil")[0].AsBool());
}
