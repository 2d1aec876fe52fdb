#include "core/lua/BattleBindings.h"

#include <string>
#include <vector>

#include "actor/Actor.h"
#include "actor/BattleCom.h"
#include "core/lua/LuaManager.h"
#include "core/root/GameZirvel.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaError.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void BindBattle(engine::lua::State& state) {
    // The battle script is required through the root's script manager, whose state is the one
    // of this run.
    BattleCom::services().require = [](const std::string& name) {
        GameZirvel* root = GameZirvel::existing();
        LuaManager* lua = root ? root->luaManager.get() : nullptr;
        if (!lua) return engine::lua::LuaTableRef();
        // A module that is missing or fails to load is no module: the component says so.
        try {
            return lua->Require<engine::lua::LuaTableRef>(name);
        } catch (const engine::lua::LuaError&) {
            return engine::lua::LuaTableRef();
        }
    };
    engine::lua::Class<Actor>(state, "Zirvel.Actor")
        .Method("SetBattlePoint", [](Actor& a, engine::Transform* point) { a.SetBattlePoint(point); })
        .Method("GetBattlePoint", [](const Actor& a) { return a.GetBattlePoint(); })
        .Method("ActorHitTarget",
                [](Actor& a, const std::string& onHitConfig, Actor* target, int32_t hitCount) {
                    a.ActorHitTarget(onHitConfig, target, hitCount);
                })
        .Method("ActorHitSelf", [](Actor& a, int32_t hitCount) { a.ActorHitSelf(hitCount); })
        .Method("PlayAttack",
                [](Actor& a, const std::string& skillConfigName, engine::lua::LuaTableRef context,
                   const std::vector<Actor*>& target) { a.PlayAttack(skillConfigName, std::move(context), target); })
        .Method("SkipTimeline", [](Actor& a) { a.SkipTimeline(); })
        .Method("IsInSkillTimeline", [](const Actor& a) {
            BattleCom* b = a.battleCom();
            return b && b->IsInSkillTimeline();
        });
}

}  // namespace zirvel
