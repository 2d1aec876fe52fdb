#include "resources/ReusableBindings.h"

#include "engine/lua/Class.h"
#include "engine/scene/Behaviour.h"
#include "resources/Reusable.h"

namespace zirvel {

// Behaviour must be bound before: pooled items are components, and scripts reach their scene
// object through the engine's members.
void BindReusable(engine::lua::State& state) {
    engine::lua::Class<Reusable>(state, "Zirvel.Reusable")
        .Base<engine::Behaviour>()
        .Method("OutPool", [](Reusable& r) { r.OutPool(); })
        .Method("ReturnToPool", [](Reusable& r) { r.ReturnToPool(); })
        .Method("Dispose", [](Reusable& r) { r.Dispose(); })
        .Method("CanDispose", [](Reusable& r) { return r.CanDispose(); })
        .Property("unusedTime", [](const Reusable& r) { return r.unusedTime; });
    engine::lua::Class<ReusableGameObject>(state, "Zirvel.ReusableGameObject")
        .Base<Reusable>()
        .Property("path", [](const ReusableGameObject& r) { return r.path; });
    engine::lua::Class<ReusablePrefab>(state, "Zirvel.ReusablePrefab")
        .Base<ReusableGameObject>()
        .Property("instance", [](const ReusablePrefab& r) { return r.instance.get(); });
}

}  // namespace zirvel
