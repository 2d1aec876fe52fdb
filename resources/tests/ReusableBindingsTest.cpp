// The scripts' view of pooled template instances.

#include <gtest/gtest.h>

#include "engine/lua/Class.h"
#include "engine/lua/State.h"
#include "resources/ReusableBindings.h"
#include "resources/tests/PoolFixture.h"

namespace {

using pooltest::PrefabPath;

class ReusableBindingsTest : public pooltest::PoolFixture {};

TEST_F(ReusableBindingsTest, ScriptsReadTheMarkerAndDisposeIt) {
    Template("a");
    Boot();
    engine::GameObject* go = Sync("a");
    // A handle that turns false once the object is destroyed; the raw pointer go cannot tell and
    // must not be used after Dispose.
    engine::Ref<engine::GameObject> ref(go);
    pool->UnloadPrefab(go);
    pool->LoadPrefabSync(PrefabPath("a"), [](engine::GameObject*) {});
    {
        // The inner block closes the Lua state while the engine and the pool still exist.
        engine::lua::State s;
        engine::lua::Class<engine::Behaviour>(s, "Behaviour");
        zirvel::BindReusable(s);
        s.SetGlobal("m", Marker(go));
        auto r = s.DoString("m:OutPool() m:ReturnToPool() return m.path, m.unusedTime, m:CanDispose()");
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].AsString(), PrefabPath("a"));
        EXPECT_DOUBLE_EQ(r[1].AsNumber(), Marker(go)->unusedTime);
        EXPECT_TRUE(r[2].AsBool());
        ASSERT_EQ(Refs("a"), 1);
        // Disposing destroys the instance within the call and gives back the template's last
        // reference, taking Refs from 1 to 0.
        s.DoString("m:Dispose()");
        EXPECT_FALSE(ref);
        EXPECT_EQ(Refs("a"), 0);
    }
}

}  // namespace
