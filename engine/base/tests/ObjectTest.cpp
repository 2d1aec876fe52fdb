/*
 * Checks how engine objects are destroyed and what a Ref reads afterwards. Destroy puts an object
 * on a queue shared by the whole program, FlushPendingDestroys is given a game time and ends the
 * objects that are due, and DestroyImmediate skips the queue. Small subclasses override the
 * destroy hooks and the name. Since the queue is shared, the tests that count it rely on earlier
 * ones leaving it empty.
 */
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

namespace {

class Refusing : public Object {
public:
    using Object::Object;
    bool allow = false;

protected:
    bool AllowDestroy() const override { return allow; }
};

// Destroying it queues the destruction of another object.
class Chained : public Object {
public:
    Chained(std::string name, Object* next) : Object(std::move(name)), m_next(next) {}

protected:
    void OnDestroyObject() override { Object::Destroy(m_next); }

private:
    // Plain pointer: the next object must still exist when this one is destroyed.
    Object* m_next;
};

class Renamed : public Object {
public:
    const std::string& name() const override { return m_fixed; }

private:
    std::string m_fixed = "fixed";
};

}  // namespace

TEST(Object, DelayedDestroyWaitsForItsGameTime) {
    auto* obj = new Object("later");
    Ref<Object> r(obj);
    Object::Destroy(obj, 1.0f);  // the clock is at 0
    // 0.5 is short of the due time of 1.0, so the entry stays queued; at exactly 1.0 it runs.
    Object::FlushPendingDestroys(0.5);
    EXPECT_TRUE(r);
    EXPECT_EQ(Object::PendingDestroyCount(), 1u);
    Object::FlushPendingDestroys(1.0);
    EXPECT_FALSE(r);
    EXPECT_EQ(Object::PendingDestroyCount(), 0u);
}

TEST(Object, DestroysQueuedByADestroyRunInTheSameFlush) {
    auto* last = new Object("last");
    auto* first = new Chained("first", last);
    Ref<Object> rl(last);
    Object::Destroy(first);
    // Destroying the first object queues the last one while the flush is running, and this single
    // call must reach that new entry too.
    Object::FlushPendingDestroys(0.0);
    EXPECT_FALSE(rl);
}

TEST(Object, ATypeMayRefuseDestruction) {
    auto* obj = new Refusing("stays");
    Ref<Object> r(obj);
    Object::Destroy(obj);
    Object::DestroyImmediate(obj);
    // The refusal shows at once: no pending mark and no queue entry, without any flush.
    EXPECT_FALSE(obj->destroyPending());
    EXPECT_EQ(Object::PendingDestroyCount(), 0u);
    EXPECT_TRUE(r);
    obj->allow = true;
    Object::DestroyImmediate(obj);
    EXPECT_FALSE(r);
}

TEST(Object, ClearedPendingDestroysLeaveObjectsAlive) {
    Object obj("kept");
    Object::Destroy(&obj);
    Object::ClearPendingDestroys();
    // Time 100 is well past the due time, so only the clearing can have kept the object.
    Object::FlushPendingDestroys(100.0);
    EXPECT_TRUE(obj.alive());
}

TEST(Object, NameIsVirtual) {
    Renamed r;
    const Object& base = r;
    EXPECT_EQ(base.name(), "fixed");
}
