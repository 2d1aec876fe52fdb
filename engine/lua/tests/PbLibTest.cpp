// The "pb" library: descriptor sets loaded by scripts, encoding and decoding of messages.
#include "engine/lua/NativeLibs.h"
#include "engine/lua/State.h"
#include "engine/lua/tests/TestSupport.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <gtest/gtest.h>

using namespace engine;
namespace gp = google::protobuf;

namespace {

const char* kCommon = R"(
  name: "common.proto" package: "game" syntax: "proto3"
  enum_type { name: "Kind" value { name: "NONE" number: 0 } value { name: "HERO" number: 1 } value { name: "BOSS" number: 5 } }
  message_type { name: "Point"
    field { name: "x" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "y" number: 2 label: LABEL_OPTIONAL type: TYPE_SINT32 } }
)";

const char* kGame = R"(
  name: "game.proto" package: "game" syntax: "proto3" dependency: "common.proto"
  message_type { name: "Player"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "gold" number: 2 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "path" number: 3 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".game.Point" }
    field { name: "kind" number: 4 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".game.Kind" }
    field { name: "kinds" number: 5 label: LABEL_REPEATED type: TYPE_ENUM type_name: ".game.Kind" }
    field { name: "home" number: 6 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".game.Point" }
    field { name: "tags" number: 7 label: LABEL_REPEATED type: TYPE_STRING }
    field { name: "alive" number: 8 label: LABEL_OPTIONAL type: TYPE_BOOL }
    field { name: "ratio" number: 9 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
    field { name: "small" number: 10 label: LABEL_OPTIONAL type: TYPE_UINT32 }
    field { name: "blob" number: 11 label: LABEL_OPTIONAL type: TYPE_BYTES } }
  message_type { name: "Node"
    field { name: "next" number: 1 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".game.Node" }
    field { name: "v" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 } }
)";

gp::FileDescriptorProto Parse(const char* text) {
    gp::FileDescriptorProto f;
    EXPECT_TRUE(gp::TextFormat::ParseFromString(text, &f));
    return f;
}

// The set lists the importing file first: the loader must order the files itself.
std::string DescriptorSet() {
    gp::FileDescriptorSet set;
    *set.add_file() = Parse(kGame);
    *set.add_file() = Parse(kCommon);
    return set.SerializeAsString();
}

class PbLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua::NativeLibs::OpenAll(s, false);
        s.SetGlobal("descriptors", DescriptorSet());
    }
    std::string Error(const std::string& code) {
        std::string e = ErrorOrEmpty([&] { s.DoString(code); });
        return e.empty() ? "(no error)" : e;
    }
    lua::State s;
};

}  // namespace

TEST_F(PbLibTest, RoundTripWithNestedRepeatedAndEnumFields) {
    auto r = s.DoString(R"(
        assert(pb.load(descriptors))
        local bytes = pb.encode('game.Player', {
            name = 'Ayla', gold = 5000000000, path = { { x = 1, y = -2 }, { x = 3 } }, kind = 'BOSS',
            kinds = { 'HERO', 5, 0 }, home = { x = 7, y = 8 }, tags = { 'a', 'b\0c' }, alive = true, ratio = 0.25,
            small = 4294967295, blob = '\0\1\2', unknownKey = 'ignored' })
        local t = pb.decode('game.Player', bytes)
        return bytes, t.name, t.gold, #t.path, t.path[1].x, t.path[1].y, t.path[2].y, t.kind, t.kinds[1], t.kinds[2],
               t.kinds[3], t.home.y, t.tags[2], t.alive, t.ratio, t.small, t.blob
    )");
    ASSERT_EQ(r.size(), 17u);
    EXPECT_EQ(r[1].AsString(), "Ayla");
    EXPECT_EQ(r[2].AsNumber(), 5000000000.0);
    EXPECT_EQ(r[3].AsNumber(), 2);
    EXPECT_EQ(r[4].AsNumber(), 1);
    EXPECT_EQ(r[5].AsNumber(), -2);
    EXPECT_EQ(r[6].AsNumber(), 0);  // unset proto3 scalar reads as its default
    EXPECT_EQ(r[7].AsString(), "BOSS");
    EXPECT_EQ(r[8].AsString(), "HERO");
    EXPECT_EQ(r[9].AsString(), "BOSS");
    EXPECT_EQ(r[10].AsString(), "NONE");
    EXPECT_EQ(r[11].AsNumber(), 8);
    EXPECT_EQ(r[12].AsString(), std::string("b\0c", 3));
    EXPECT_TRUE(r[13].AsBool());
    EXPECT_EQ(r[14].AsNumber(), 0.25);
    EXPECT_EQ(r[15].AsNumber(), 4294967295.0);
    EXPECT_EQ(r[16].AsString(), std::string("\0\1\2", 3));

    // The bytes are the message as protobuf itself reads it.
    gp::DescriptorPool pool;
    ASSERT_NE(pool.BuildFile(Parse(kCommon)), nullptr);
    ASSERT_NE(pool.BuildFile(Parse(kGame)), nullptr);
    gp::DynamicMessageFactory factory(&pool);
    const gp::Descriptor* d = pool.FindMessageTypeByName("game.Player");
    std::unique_ptr<gp::Message> m(factory.GetPrototype(d)->New());
    ASSERT_TRUE(m->ParseFromString(r[0].AsString()));
    const gp::Reflection* refl = m->GetReflection();
    EXPECT_EQ(refl->GetInt64(*m, d->FindFieldByName("gold")), 5000000000ll);
    EXPECT_EQ(refl->FieldSize(*m, d->FindFieldByName("path")), 2);
    EXPECT_EQ(refl->GetEnumValue(*m, d->FindFieldByName("kind")), 5);
    EXPECT_EQ(refl->GetRepeatedString(*m, d->FindFieldByName("tags"), 1), std::string("b\0c", 3));
}

TEST_F(PbLibTest, DecodeShowsEveryFieldOfAnEmptyMessage) {
    auto r = s.DoString(R"(
        pb.load(descriptors)
        local t = pb.decode('game.Player', '')
        return t.name, t.gold, type(t.path), #t.path, t.kind, t.home, t.alive
    )");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].AsString(), "");
    EXPECT_EQ(r[1].AsNumber(), 0);
    EXPECT_EQ(r[2].AsString(), "table");
    EXPECT_EQ(r[3].AsNumber(), 0);
    EXPECT_EQ(r[4].AsString(), "NONE");
    EXPECT_TRUE(r[5].IsNil());  // messages appear only when set
    EXPECT_FALSE(r[6].AsBool());
}

TEST_F(PbLibTest, LoadReportsFailures) {
    auto r = s.DoString(R"(
        local ok1, e1 = pb.load('not a descriptor set \255\255')
        return ok1, e1
    )");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "pb.load: the bytes are not a descriptor set");

    gp::FileDescriptorSet onlyGame;
    *onlyGame.add_file() = Parse(kGame);
    s.SetGlobal("partial", onlyGame.SerializeAsString());
    r = s.DoString("return pb.load(partial)");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "pb.load: import common.proto is neither in the set nor loaded");

    // Loading the same set twice is fine; a changed file of the same name is not.
    r = s.DoString("return pb.load(descriptors), pb.load(descriptors)");
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    gp::FileDescriptorSet changed;
    gp::FileDescriptorProto common = Parse(kCommon);
    common.mutable_message_type(0)->mutable_field(0)->set_type(gp::FieldDescriptorProto::TYPE_STRING);
    *changed.add_file() = common;
    s.SetGlobal("changed", changed.SerializeAsString());
    r = s.DoString("return pb.load(changed)");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("common.proto"), std::string::npos) << r[1].AsString();
    // The loaded types still work.
    EXPECT_EQ(s.DoString("return pb.decode('game.Point', pb.encode('game.Point', { x = 4 })).x")[0].AsNumber(), 4);
}

TEST_F(PbLibTest, EncodeAndDecodeErrorsAreScriptErrors) {
    s.DoString("pb.load(descriptors)");
    struct Row {
        const char* code;
        const char* message;
    };
    const Row rows[] = {
        {"pb.encode('game.Nope', {})", "pb.encode: unknown message type 'game.Nope'"},
        {"pb.encode('game.Player', { gold = 'lots' })", "pb.encode: field 'gold': number expected, got string"},
        {"pb.encode('game.Player', { gold = 1.5 })", "pb.encode: field 'gold': number has no integer representation"},
        {"pb.encode('game.Player', { small = -1 })", "pb.encode: field 'small': number out of range"},
        {"pb.encode('game.Player', { kind = 'KING' })", "pb.encode: field 'kind': unknown enum value 'KING' of game.Kind"},
        {"pb.encode('game.Player', { path = { { x = 1 }, { x = 'a' } } })",
         "pb.encode: field 'path[2].x': number expected, got string"},
        {"pb.encode('game.Player', { alive = 1 })", "pb.encode: field 'alive': boolean expected, got number"},
        {"pb.encode('game.Player', { home = 3 })", "pb.encode: field 'home': table expected, got number"},
        {"local n = {} n.next = n pb.encode('game.Node', n)", "message nesting too deep"},
        {"pb.decode('game.Player', '\\255\\255\\255')", "pb.decode: cannot parse a game.Player from the bytes"},
        {"pb.decode('game.Nope', '')", "pb.decode: unknown message type 'game.Nope'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string e = Error(row.code);
        EXPECT_NE(e.find(row.message), std::string::npos) << e;
    }
}

TEST_F(PbLibTest, EachStateHasItsOwnPool) {
    s.DoString("pb.load(descriptors)");
    lua::State other;
    lua::NativeLibs::OpenAll(other, false);
    EXPECT_NE(std::string("(no error)"), [&] {
        try {
            other.DoString("pb.encode('game.Point', {})");
        } catch (const lua::LuaError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    }());
}
