// The dialogue system's subject-lookup hook.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/dialogue/SubjectLookup.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

namespace {

using engine::dialogue::SubjectLookup;

// Gives each test a fresh harness to create scene objects in, and empties the resolver list
// afterwards. That list is static, so a resolver left behind would answer in the next test.
class SubjectLookupTest : public ::testing::Test {
public:
    void SetUp() override { harness = std::make_unique<testkit::GameHarness>(); }
    void TearDown() override {
        // Goes before the harness: the resolvers hold plain Transform pointers to objects created
        // while it was running.
        SubjectLookup::Clear();
        harness.reset();
    }
    // A resolver that knows the given names, each a new scene object.
    SubjectLookup::Handle AddKnowing(std::vector<std::string> names) {
        // std::less<> lets find take the string_view directly, without building a std::string for
        // each lookup.
        std::map<std::string, engine::Transform*, std::less<>> known;
        for (auto& n : names) known[n] = engine::GameObject::Create(n)->transform();
        made.push_back(known);
        // The lambda captures its own copy of the map, so it stays usable after this function
        // returns; made keeps another copy for the tests to compare with.
        return SubjectLookup::Add([known](std::string_view name) -> engine::Transform* {
            auto it = known.find(name);
            return it == known.end() ? nullptr : it->second;
        });
    }
    std::unique_ptr<testkit::GameHarness> harness;
    // What each registration knows, in registration order.
    std::vector<std::map<std::string, engine::Transform*, std::less<>>> made;
};

TEST_F(SubjectLookupTest, TheLastRegisteredResolverThatKnowsTheNameAnswers) {
    AddKnowing({"door", "lamp"});
    AddKnowing({"door"});
    AddKnowing({"cup"});
    struct Case {
        const char* name;
        bool found;
        size_t resolver;  // which registration answers (0 = first)
    };
    const std::vector<Case> cases = {
        {"door", true, 1},  // both know it: the later one
        {"lamp", true, 0},  // only the first knows it, although later ones were asked first
        {"cup", true, 2},
        {"none", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For lamp the walk asks resolver 2, then 1, and gets null from both before resolver 0
        // answers. For door it stops at 1 and never reaches 0.
        engine::Transform* t = SubjectLookup::Find(c.name);
        if (!c.found) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        EXPECT_EQ(t, made[c.resolver].at(c.name));
    }
}

TEST_F(SubjectLookupTest, ARemovedResolverIsNoLongerAsked) {
    SubjectLookup::Handle first = AddKnowing({"door"});
    SubjectLookup::Handle second = AddKnowing({"door", "cup"});
    // Two objects named door exist by now; the test relies on the scene search returning the one
    // created first.
    engine::Transform* firstDoor = engine::GameObject::Find("door")->transform();
    SubjectLookup::Remove(second);
    EXPECT_EQ(SubjectLookup::Find("door"), firstDoor);
    EXPECT_EQ(SubjectLookup::Find("cup"), nullptr);
    SubjectLookup::Remove(second);  // unknown now: ignored
    SubjectLookup::Remove(12345);
    EXPECT_EQ(SubjectLookup::Count(), 1u);
    SubjectLookup::Remove(first);
    // The door objects were not destroyed; the name is unknown because no resolver is left to ask.
    EXPECT_EQ(SubjectLookup::Find("door"), nullptr);
    EXPECT_EQ(SubjectLookup::Count(), 0u);
}

TEST_F(SubjectLookupTest, AnEmptyResolverIsRefused) {
    // nullptr converts to an empty std::function, which Add turns away before it takes a handle
    // number.
    EXPECT_EQ(SubjectLookup::Add(nullptr), 0);
    EXPECT_EQ(SubjectLookup::Count(), 0u);
}

}  // namespace
