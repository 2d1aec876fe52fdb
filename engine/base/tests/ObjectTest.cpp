#include "engine/base/Object.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Ref;

TEST(Object, RefReadsNullAfterImmediateDestroy) {
    auto* obj = new Object("a");
    Ref<Object> r(obj);
    Ref<Object> copy = r;
    EXPECT_EQ(r.get(), obj);
    Object::DestroyImmediate(obj);
    EXPECT_FALSE(r);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(r == nullptr);
}

TEST(Object, DeferredDestroyStaysAliveUntilFlush) {
    auto* obj = new Object("b");
    Ref<Object> r(obj);
    Object::Destroy(obj);
    EXPECT_TRUE(r);
    EXPECT_TRUE(obj->alive());
    EXPECT_TRUE(obj->destroyPending());
    Object::FlushPendingDestroys(0.0);
    EXPECT_FALSE(r);
}

TEST(Object, InstanceIdsAreUnique) {
    Object a, b;
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
}
