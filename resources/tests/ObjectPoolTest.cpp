#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/ObjectPool.h"
#include "testkit/LogCapture.h"

using zirvel::ObjectPool;
using zirvel::ObjectPoolManager;
using zirvel::PoolableObject;

namespace pooltest {

// Each test takes its own record type: the shared pools are per type and live for the run.
template <int N>
struct Record : PoolableObject {
    void OnGetObject() override { ++gets; }
    void OnReturnObject() override { ++returns; }
    int gets = 0;
    int returns = 0;
    int payload = 0;
};

TEST(ObjectPoolTest, OwnPoolOfCapacityZeroHoldsOneSharedHoldsTen) {
    using R = Record<1>;
    ObjectPool<R> own(0);
    EXPECT_EQ(own.Count(), 1);
    EXPECT_EQ(own.capacity, 1);
    EXPECT_EQ(own.addNumInterval, 10);
    EXPECT_EQ(ObjectPool<R>::instance().Count(), 10);
    EXPECT_EQ(ObjectPool<R>::instance().capacity, 10);
    ObjectPool<R> five(5);
    EXPECT_EQ(five.Count(), 5);
}

TEST(ObjectPoolTest, EleventhTakeGrowsByTen) {
    using R = Record<2>;
    std::vector<R*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(ObjectPool<R>::GetObject());
    auto& pool = ObjectPool<R>::instance();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.capacity, 10);
    taken.push_back(ObjectPool<R>::GetObject());
    EXPECT_EQ(pool.capacity, 20);
    EXPECT_EQ(pool.Count(), 9);
    for (R* r : taken) {
        EXPECT_EQ(r->gets, 1);
        EXPECT_TRUE(r->returnObjectHandler);
    }
    for (R* r : taken) r->Dispose();
    EXPECT_EQ(pool.Count(), 20);
    EXPECT_EQ(pool.capacity, 20);
}

TEST(ObjectPoolTest, DoubleDisposeQueuesOnce) {
    using R = Record<3>;
    auto& pool = ObjectPool<R>::instance();
    R* r = ObjectPool<R>::GetObject();
    EXPECT_EQ(pool.Count(), 9);
    r->Dispose();
    EXPECT_EQ(pool.Count(), 10);
    EXPECT_FALSE(r->returnObjectHandler);
    r->Dispose();
    EXPECT_EQ(pool.Count(), 10);
    EXPECT_EQ(r->returns, 1);
    // A record never handed out has no handler: Dispose does nothing.
    R loose;
    loose.Dispose();
    EXPECT_EQ(loose.returns, 0);
    EXPECT_EQ(pool.Count(), 10);
}

TEST(ObjectPoolTest, OldestRecordFirstReturnedGoesToTheBack) {
    using R = Record<4>;
    R* first = ObjectPool<R>::GetObject();
    first->payload = 7;
    first->Dispose();
    std::vector<R*> next;
    for (int i = 0; i < 9; ++i) next.push_back(ObjectPool<R>::GetObject());
    for (R* r : next) EXPECT_NE(r, first);
    R* tenth = ObjectPool<R>::GetObject();
    EXPECT_EQ(tenth, first);
    EXPECT_EQ(tenth->payload, 7);  // records are reused as they are; OnGetObject resets if it wants
    EXPECT_EQ(tenth->gets, 2);
}

TEST(ObjectPoolTest, ReleaseEmptiesTheQueueAndOutRecordsStillComeBack) {
    using R = Record<5>;
    auto& pool = ObjectPool<R>::instance();
    R* out = ObjectPool<R>::GetObject();
    ObjectPoolManager::Instance().ReleaseObjectPool(zirvel::TypeFullName(typeid(R)));
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.capacity, 0);
    out->Dispose();
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.capacity, 0);
    // The next takes use the returned record, then grow again.
    EXPECT_EQ(ObjectPool<R>::GetObject(), out);
    ObjectPool<R>::GetObject();
    EXPECT_EQ(pool.capacity, 10);
    EXPECT_EQ(pool.Count(), 9);
}

TEST(ObjectPoolTest, ReleasedRecordsStayValidAndAreTakenAgainBeforeNewOnes) {
    using R = Record<11>;
    auto& pool = ObjectPool<R>::instance();
    R* r = ObjectPool<R>::GetObject();
    r->payload = 42;
    r->Dispose();
    ObjectPoolManager::Instance().ReleaseAllObjectPool();
    EXPECT_EQ(pool.Count(), 0);
    // The record a holder still points at is alive; a second Dispose does nothing.
    r->Dispose();
    EXPECT_EQ(r->returns, 1);
    EXPECT_EQ(r->payload, 42);
    EXPECT_EQ(pool.Count(), 0);
    // Growing again takes the released records first, oldest first: the first nine were
    // queued before r, which went to the back when it came home.
    std::vector<R*> again;
    for (int i = 0; i < 10; ++i) again.push_back(ObjectPool<R>::GetObject());
    EXPECT_EQ(again.back(), r);
    EXPECT_EQ(pool.capacity, 10);
    for (R* a : again) a->Dispose();
}

TEST(ObjectPoolTest, RegistryKeepsTheSharedPoolUnderTheTypeName) {
    using R = Record<6>;
    const std::string name = zirvel::TypeFullName(typeid(R));
    EXPECT_EQ(name, "pooltest::Record<6>");
    {
        ObjectPool<R> own(3);
        ObjectPool<>** registered = ObjectPoolManager::Instance().opDict.get(name);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(*registered, &ObjectPool<R>::instance());
    }
    // An own pool going away leaves the shared one registered.
    ObjectPool<>** registered = ObjectPoolManager::Instance().opDict.get(name);
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(*registered, &ObjectPool<R>::instance());
    ObjectPoolManager::Instance().ReleaseObjectPool("no such pool");
}

TEST(ObjectPoolTest, ReleaseAllReachesEveryPool) {
    using A = Record<7>;
    using B = Record<8>;
    auto& a = ObjectPool<A>::instance();
    auto& b = ObjectPool<B>::instance();
    ObjectPoolManager::Instance().ReleaseAllObjectPool();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.capacity, 0);
}

TEST(ObjectPoolTest, RecordOfAnotherTypeIsRefused) {
    using A = Record<9>;
    using B = Record<10>;
    testkit::LogCapture log;
    auto& a = ObjectPool<A>::instance();
    B* b = ObjectPool<B>::GetObject();
    b->SetPoolHandler(a.returnObjectHandler);
    b->Dispose();
    EXPECT_EQ(a.Count(), 10);
    EXPECT_EQ(log.Count(engine::LogType::Error, "pooltest::Record<9>"), 1u) << log.Dump();
}

}  // namespace pooltest
