#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Object.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Development aid: watches objects that are expected to be freed. The UI holders, lists and
// loaders, map components and attachment items report themselves when created.
class DebugRefInfo : public engine::Behaviour {
    ZIRVEL_TYPE(DebugRefInfo, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<DebugRefInfo>& t) {
        t.Field("working", &DebugRefInfo::working).Field("freeGCTime", &DebugRefInfo::freeGCTime);
    }
    // The component placed in the scene, or null.
    static DebugRefInfo* Instance();
    // Appends a weak reference to `obj` to the instance's list; nothing without an instance.
    static void AddDebugWeakRefObject(engine::Object* obj);

    void Awake() override;

    bool working = true;
    float freeGCTime = 30.0f;
    std::vector<engine::Ref<engine::Object>> objectWeadRefs;
    std::vector<std::string> uipackagrs;
    std::vector<std::string> goWrappers;
    std::vector<std::string> gObjects;
    std::vector<std::string> luaWindows;
    std::vector<std::string> luaComponetWindows;
    std::vector<std::string> luaButtons;
    std::vector<std::string> glists;
    std::vector<std::string> gloaders;
    std::vector<std::string> eventCallbacks;
    std::vector<std::string> gtweens;
    std::vector<std::string> gtweenCallbacks;
    std::vector<std::string> longPressGestures;
    std::vector<std::string> cObjects;

private:
    static engine::Ref<DebugRefInfo> instance;
};

// Debug marker component; no behaviour.
class DebugAssetBundleLoadInfo : public engine::Behaviour {
    ZIRVEL_TYPE(DebugAssetBundleLoadInfo, engine::Behaviour)
};

// Plain marker object; no behaviour.
class AsyncPrefabLoader {};

}  // namespace zirvel
