/*
 * Checks that the ordered map and set iterate in insertion order through erases, reinserts and
 * copies. Most tests flatten a container into a list of strings with Keys or Items and compare it
 * with the expected order. One test instead replays random operations on the map and on a plain
 * vector of pairs, which must stay in step. ErrorCount mutes the console and counts logged errors
 * where a test reads a missing element on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/OrderedMap.h"
#include "engine/base/OrderedSet.h"
#include "engine/base/Random.h"

using namespace engine;

namespace {

template <class M>
std::vector<std::string> Keys(const M& m) {
    std::vector<std::string> out;
    for (const auto& kv : m) out.push_back(kv.first);
    return out;
}

std::vector<std::string> Items(const OrderedSet<std::string>& s) { return std::vector<std::string>(s.begin(), s.end()); }

using Strings = std::vector<std::string>;

// Silences the engine log for a scope and counts its errors.
struct ErrorCount {
    // The handler captures this, so the object must stay at one address until the destructor
    // removes the handler. The console setting is read before it is switched off, so that the
    // destructor can put it back.
    ErrorCount() {
        console = Debug::ConsoleOutput();
        Debug::SetConsoleOutput(false);
        id = Debug::AddLogHandler([this](const std::string&, const std::string&, LogType t) {
            if (t == LogType::Error) ++errors;
        });
    }
    ~ErrorCount() {
        Debug::RemoveLogHandler(id);
        Debug::SetConsoleOutput(console);
    }
    int id;
    bool console;
    int errors = 0;
};

}  // namespace

TEST(OrderedMap, OrderAfterEraseAndReinsert) {
    OrderedMap<std::string, int> m;
    // The right side of the assignment is evaluated first, so the size is read before the key goes
    // in: d gets 0, b 1, a 2 and c 3.
    for (const char* k : {"d", "b", "a", "c"}) m[k] = static_cast<int>(m.size());
    EXPECT_EQ(Keys(m), (Strings{"d", "b", "a", "c"}));

    EXPECT_EQ(m.erase("b"), 1u);
    EXPECT_EQ(m.erase("b"), 0u);
    EXPECT_EQ(Keys(m), (Strings{"d", "a", "c"}));
    m["b"] = 9;  // back, at the end
    EXPECT_EQ(Keys(m), (Strings{"d", "a", "c", "b"}));

    // An existing key keeps its place whichever way it is written.
    auto [it, added] = m.insert("d", 100);
    EXPECT_FALSE(added);
    EXPECT_EQ(it->second, 0);  // insert leaves the value
    m.insert_or_assign("a", 42);
    m["c"] = 7;
    EXPECT_EQ(Keys(m), (Strings{"d", "a", "c", "b"}));
    EXPECT_EQ(m.at("a"), 42);
    EXPECT_EQ(m["c"], 7);
    EXPECT_EQ(m.front().first, "d");
    EXPECT_EQ(m.back().first, "b");
    EXPECT_TRUE(m.contains("c"));
    EXPECT_FALSE(m.contains("zz"));
    EXPECT_EQ(m.find("zz"), m.end());
    EXPECT_EQ(*m.get("b"), 9);
    EXPECT_EQ(m.get("zz"), nullptr);
    std::vector<std::string> backwards;
    for (auto r = m.rbegin(); r != m.rend(); ++r) backwards.push_back(r->first);
    EXPECT_EQ(backwards, (Strings{"b", "c", "a", "d"}));
}

TEST(OrderedMap, IteratorsOfOtherElementsSurviveErase) {
    OrderedMap<std::string, int> m{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    auto a = m.find("a");
    auto d = m.find("d");
    int* cValue = &m["c"];
    // Erasing while walking, through the returned iterator.
    for (auto it = m.begin(); it != m.end();) {
        // The values 2 and 4 go. erase returns the element after the erased one, or end() after d,
        // so the loop must not step forward as well.
        if (it->second % 2 == 0) it = m.erase(it);
        else ++it;
    }
    EXPECT_EQ(Keys(m), (Strings{"a", "c"}));
    EXPECT_EQ(a->first, "a");
    EXPECT_EQ(*cValue, 3);
    (void)d;  // "d" is gone: its iterator is the only one invalidated
    // Inserts invalidate nothing.
    for (int i = 0; i < 1000; ++i) m["k" + std::to_string(i)] = i;
    EXPECT_EQ(a->second, 1);
    // The step from a to c must hold too, after b left from between them and a thousand keys were
    // added behind.
    EXPECT_EQ(std::next(a)->first, "c");
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.begin(), m.end());
}

TEST(OrderedMap, CopiesAreIndependent) {
    OrderedMap<std::string, int> m{{"x", 1}, {"y", 2}, {"z", 3}};
    OrderedMap<std::string, int> c = m;
    c.erase("y");
    c.find("x")->second = 10;  // the copy's index points into the copy
    c["w"] = 4;
    EXPECT_EQ(Keys(m), (Strings{"x", "y", "z"}));
    EXPECT_EQ(m.at("x"), 1);
    EXPECT_EQ(Keys(c), (Strings{"x", "z", "w"}));
    EXPECT_EQ(c.at("x"), 10);
    OrderedMap<std::string, int> moved = std::move(c);
    EXPECT_EQ(Keys(moved), (Strings{"x", "z", "w"}));
    // Erasing by key after the move needs a lookup that points at the elements now held by the new
    // map.
    moved.erase("z");
    EXPECT_EQ(Keys(moved), (Strings{"x", "w"}));
    m = moved;
    EXPECT_EQ(m, moved);
    m.erase("x");
    EXPECT_EQ(Keys(moved), (Strings{"x", "w"}));
}

TEST(OrderedMap, MissingKeyOrEmptyIsReportedNotUndefined) {
    ErrorCount log;
    OrderedMap<std::string, int> m;
    EXPECT_EQ(m.at("none"), 0);
    m.at("none") = 5;  // goes to a scratch value
    EXPECT_EQ(m.at("none"), 0);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.front().second, 0);
    // Three calls to at and one to front, each logging one error; empty() adds none.
    EXPECT_EQ(log.errors, 4);
}

TEST(OrderedMap, MatchesAReferenceModelUnderRandomOperations) {
    RandomGenerator r(5);
    OrderedMap<int, int> m;
    std::vector<std::pair<int, int>> model;  // insertion order by hand
    for (int step = 0; step < 5000; ++step) {
        // The upper bound is exclusive, so keys run from 0 to 59. With so few keys over 5000
        // steps, rewrites, reinserts and erases of present keys all come up often.
        int key = r.Range(0, 60);
        auto pos = std::find_if(model.begin(), model.end(), [&](const auto& kv) { return kv.first == key; });
        // Gives 0, 1 or 2: write, insert if absent, or erase.
        switch (r.Range(0, 3)) {
            case 0:
                m[key] = step;
                if (pos == model.end()) model.emplace_back(key, step);
                else pos->second = step;
                break;
            case 1:
                m.insert(key, step);
                // There is no else branch here: insert must leave a present value alone, unlike
                // the write above.
                if (pos == model.end()) model.emplace_back(key, step);
                break;
            default:
                EXPECT_EQ(m.erase(key), pos == model.end() ? 0u : 1u);
                if (pos != model.end()) model.erase(pos);
                break;
        }
        // Stops at the first difference in size, which also keeps model[i] in the walk below
        // within bounds.
        ASSERT_EQ(m.size(), model.size());
    }
    size_t i = 0;
    for (const auto& kv : m) {
        EXPECT_EQ(kv.first, model[i].first);
        EXPECT_EQ(kv.second, model[i].second);
        ++i;
    }
    // The walk above checked order and values; this checks that lookup by key reaches the same
    // elements.
    for (const auto& kv : model) EXPECT_EQ(m.at(kv.first), kv.second);
}

TEST(OrderedSet, OrderAfterEraseAndReinsert) {
    OrderedSet<std::string> s{"c", "a", "b"};
    EXPECT_EQ(Items(s), (Strings{"c", "a", "b"}));
    EXPECT_FALSE(s.insert("c").second);  // present: stays first
    EXPECT_EQ(Items(s), (Strings{"c", "a", "b"}));
    EXPECT_EQ(s.erase("a"), 1u);
    EXPECT_EQ(s.erase("a"), 0u);
    std::string moved = "a";
    EXPECT_TRUE(s.insert(std::move(moved)).second);
    EXPECT_EQ(Items(s), (Strings{"c", "b", "a"}));
    EXPECT_EQ(s.front(), "c");
    EXPECT_EQ(s.back(), "a");
    EXPECT_TRUE(s.contains("b"));
    EXPECT_EQ(s.count("zz"), 0u);

    auto b = s.find("b");
    auto c = s.find("c");
    auto next = s.erase(c);
    EXPECT_EQ(next, b);  // the element after the erased one
    EXPECT_EQ(*b, "b");
    EXPECT_EQ(Items(s), (Strings{"b", "a"}));

    OrderedSet<std::string> copy = s;
    copy.erase("b");
    copy.insert("z");
    EXPECT_EQ(Items(s), (Strings{"b", "a"}));
    EXPECT_EQ(Items(copy), (Strings{"a", "z"}));
    EXPECT_FALSE(copy == s);

    ErrorCount log;
    OrderedSet<std::string> empty;
    // front() on an empty set logs one error and still returns a string that can be read.
    EXPECT_EQ(empty.front(), "");
    EXPECT_EQ(log.errors, 1);
}
