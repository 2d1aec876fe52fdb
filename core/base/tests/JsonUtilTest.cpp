/*
 * Checks JsonUtil in both directions on two nested record types, comparing the written text
 * exactly, so field order and number format are part of what is fixed here. Reading returns an
 * optional: it is empty for null, malformed text or a field of the wrong type, and filled when
 * fields are merely absent or unknown.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/JsonUtil.h"
#include "testkit/GameHarness.h"

using zirvel::JsonUtil;

namespace jsontest {

struct Item {
    std::string name;
    int id = 0;
    // The default is not zero, so a field that kept its default can be told from one that was
    // zeroed.
    float weight = 1.5f;
    std::vector<int> tags;
    friend bool operator==(const Item&, const Item&) = default;
};
// The order of the names here is the order of the keys in the written text.
ZIRVEL_JSON_RECORD(Item, name, id, weight, tags)

struct Holder {
    std::string title = "none";
    std::vector<Item> items;
};
ZIRVEL_JSON_RECORD(Holder, title, items)

TEST(JsonUtilTest, ListIsWrittenAsTheBareArrayAndReadBack) {
    std::vector<Item> list = {{"a", 1, 2.0f, {1, 2}}, {"b", 2, 0.25f, {}}};
    std::string text = JsonUtil::ToJson(list);
    // A whole float keeps its decimal part, so 2.0f is written as 2.0 and not as 2.
    EXPECT_EQ(text, R"([{"name":"a","id":1,"weight":2.0,"tags":[1,2]},{"name":"b","id":2,"weight":0.25,"tags":[]}])");
    EXPECT_EQ(text.front(), '[');
    EXPECT_EQ(text.back(), ']');

    std::optional<std::vector<Item>> back = JsonUtil::FromJson<std::vector<Item>>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, list);

    EXPECT_EQ(JsonUtil::ToJson(std::vector<Item>{}), "[]");
    EXPECT_EQ(JsonUtil::FromJson<std::vector<int>>("[3,4]"), (std::vector<int>{3, 4}));
}

TEST(JsonUtilTest, RecordsInFieldOrderMissingFieldsKeepDefaults) {
    Holder h{"t", {{"x", 7, 1.5f, {}}}};
    std::string text = JsonUtil::ToJson(h);
    EXPECT_EQ(text, R"({"title":"t","items":[{"name":"x","id":7,"weight":1.5,"tags":[]}]})");

    std::optional<Item> partial = JsonUtil::FromJson<Item>(R"({"id":9,"unknown":true})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->id, 9);
    EXPECT_EQ(partial->name, "");
    EXPECT_FLOAT_EQ(partial->weight, 1.5f);

    std::optional<Holder> read = JsonUtil::FromJson<Holder>(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "t");
    ASSERT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->items[0], h.items[0]);
}

TEST(JsonUtilTest, NothingIsNull) {
    EXPECT_EQ(JsonUtil::ToJson(nullptr), "null");
    EXPECT_EQ(JsonUtil::ToJson(std::optional<Item>{}), "null");
    // A typed null pointer writes null, while a pointer to a record writes the record it points
    // to.
    const Item* none = nullptr;
    EXPECT_EQ(JsonUtil::ToJson(none), "null");
    Item one{"p", 3, 1.5f, {}};
    EXPECT_EQ(JsonUtil::ToJson(&one), R"({"name":"p","id":3,"weight":1.5,"tags":[]})");
    EXPECT_FALSE(JsonUtil::FromJson<Item>("null"));
    EXPECT_FALSE(JsonUtil::FromJson<std::vector<Item>>("null"));
}

TEST(JsonUtilTest, TextThatIsNotARecordGivesNothingAndLogs) {
    testkit::GameHarness h;
    EXPECT_FALSE(JsonUtil::FromJson<Item>("{not json"));
    EXPECT_FALSE(JsonUtil::FromJson<Item>(R"({"id":"seven"})"));
    EXPECT_FALSE(JsonUtil::FromJson<std::vector<Item>>("[1,2"));
    // Each of the three failed reads logs one error; the dump is printed only if the count
    // differs.
    EXPECT_EQ(h.log().Count(engine::LogType::Error, "JsonUtil.FromJson"), 3u) << h.log().Dump();
}

}  // namespace jsontest
