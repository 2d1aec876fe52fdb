/*
 * Checks Recursion::FindChild on small scene trees built by the Child helper: the search order,
 * the inclusion of the start node, inactive and destroyed objects, and very deep nesting. The last
 * test covers the separate static cache, which it fills by hand and then clears.
 */
#include <gtest/gtest.h>

#include "core/base/Recursion.h"
#include "engine/scene/GameObject.h"
#include "testkit/GameHarness.h"

using engine::GameObject;
using engine::Transform;
using zirvel::Recursion;

namespace {

Transform* Child(Transform* parent, const char* name) { return GameObject::Create(name, parent)->transform(); }

TEST(RecursionTest, DepthFirstFirstMatchWins) {
    testkit::GameHarness h;
    // root
    //   b
    //     d
    //       x   <- found: b's whole subtree comes before c
    //   x       (shallower, but after b's subtree)
    //   c
    //     x
    Transform* root = GameObject::Create("root")->transform();
    Transform* b = Child(root, "b");
    Transform* d = Child(b, "d");
    Transform* deep = Child(d, "x");
    Transform* shallow = Child(root, "x");
    Transform* c = Child(root, "c");
    Child(c, "x");

    EXPECT_EQ(Recursion::FindChild(root, "x"), deep);
    // The start node itself is a candidate, not only its descendants.
    EXPECT_EQ(Recursion::FindChild(root, "root"), root);
    EXPECT_EQ(Recursion::FindChild(root, "c"), c);
    // Names are compared with case, so "X" does not match "x".
    EXPECT_EQ(Recursion::FindChild(root, "X"), nullptr);
    EXPECT_EQ(Recursion::FindChild(root, "missing"), nullptr);
    EXPECT_EQ(Recursion::FindChild(nullptr, "x"), nullptr);

    // Inactive objects are searched too.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Recursion::FindChild(root, "x"), deep);
    // Destroying b at once takes its subtree along, so the next "x" in order is the one directly
    // under root.
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(Recursion::FindChild(root, "x"), shallow);
}

TEST(RecursionTest, DeepChainDoesNotExhaustTheStack) {
    testkit::GameHarness h;
    Transform* root = GameObject::Create("root")->transform();
    Transform* t = root;
    // Each pass hangs a new node under the last, so t ends 20000 levels down. A search with one
    // call per level would need as many stack frames.
    for (int i = 0; i < 20000; ++i) t = Child(t, "link");
    t->gameObject()->set_name("end");
    EXPECT_EQ(Recursion::FindChild(root, "end"), t);
}

TEST(RecursionTest, CacheClears) {
    testkit::GameHarness h;
    Transform* root = GameObject::Create("root")->transform();
    Recursion::cache().insert("root", engine::Ref<Transform>(root));
    Recursion::ClearRecursionFindTransform();
    EXPECT_TRUE(Recursion::cache().empty());
}

}  // namespace
