/*
 * Turns a list of named outlets into entries of a script's instance table. WriteInto takes each
 * outlet's object and stores the object itself, its transform or the component FindComponent picks
 * by type name. Register makes the type and its record known to the type registry.
 */
#include "core/lua/LuaOutlet.h"

#include "engine/base/Debug.h"
#include "engine/lua/Value.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

namespace {

constexpr std::string_view kEnginePrefix = "engine.";

const std::string& TypeNameOf(const engine::Object& obj) {
    // Static because the function returns a reference, which has to outlive the call when the
    // object has no registered type.
    static const std::string none;
    const engine::TypeInfo* type = engine::TypeRegistry::Get().TypeOf(obj);
    return type ? type->name() : none;
}

engine::Component* FindComponent(engine::GameObject* go, const std::string& typeName) {
    // A registered name matches by instance, so a component of a derived type counts too; the
    // first in the object's component order wins.
    if (const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(typeName)) {
        for (engine::Component* c : go->components())
            if (type->IsInstance(c)) return c;
    }
    // Engine types may be named with their namespace ("engine.Camera"); the UI toolkit's are
    // not looked up this way.
    if (typeName.starts_with(kEnginePrefix)) {
        // Here the name has to match exactly: "engine.Camera" leaves "Camera", which finds no
        // derived type, while a rest starting with "UI" ends without a result.
        std::string_view rest = std::string_view(typeName).substr(kEnginePrefix.size());
        if (!rest.starts_with("UI")) {
            for (engine::Component* c : go->components())
                if (TypeNameOf(*c) == rest) return c;
        }
    }
    return nullptr;
}

}  // namespace

void LuaOutlet::Register() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // Makes a repeated call harmless: the record and the type are registered once.
    if (r.Of<LuaOutlet>()) return;
    r.Record<OutletInfo>("LuaOutlet.OutletInfo")
        .Field("Name", &OutletInfo::Name)
        .Field("ComponentType", &OutletInfo::ComponentType)
        .Field("Object", &OutletInfo::Object);
    r.Register<LuaOutlet>();
}

void LuaOutlet::WriteInto(const engine::lua::LuaTableRef& table) const {
    if (!table.alive()) return;
    for (const OutletInfo& info : OutletInfos) {
        engine::Object* obj = info.Object.get();
        auto* go = dynamic_cast<engine::GameObject*>(obj);
        // Anything that is not a GameObject, an empty reference included, is written as it is,
        // whatever ComponentType says.
        if (!go || info.ComponentType == "GameObject" || info.ComponentType == "engine.GameObject") {
            table.Set(info.Name, engine::lua::Value(obj));
            continue;
        }
        if (info.ComponentType == "Transform" || info.ComponentType == "engine.Transform") {
            table.Set(info.Name, engine::lua::Value(go->transform()));
            continue;
        }
        if (engine::Component* c = FindComponent(go, info.ComponentType)) {
            table.Set(info.Name, engine::lua::Value(c));
            continue;
        }
        engine::Debug::LogError("Missing Component `" + info.ComponentType + "` at object `" + go->name() +
                                "` which named `" + info.Name + "`");
    }
}

}  // namespace zirvel
