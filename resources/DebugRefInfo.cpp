/*
 * Collects references to reported objects in the component that woke last; reports made before any
 * Awake are dropped.
 */
#include "resources/DebugRefInfo.h"

namespace zirvel {

engine::Ref<DebugRefInfo> DebugRefInfo::instance;

DebugRefInfo* DebugRefInfo::Instance() { return instance.get(); }

void DebugRefInfo::AddDebugWeakRefObject(engine::Object* obj) {
    if (DebugRefInfo* info = instance.get()) info->objectWeadRefs.emplace_back(obj);
}

void DebugRefInfo::Awake() { instance = this; }

}  // namespace zirvel
