#pragma once

#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

// Base of data assets: configuration records of a registered type (.asset content:
// {"type": "LevelConfig", "fields": {...}}). A derived type declares ZIRVEL_TYPE(T, Base) and its
// fields like any registered type.
class ScriptableObject : public Asset {
    ZIRVEL_TYPE(ScriptableObject, Asset)

public:
    ScriptableObject() = default;

    // A new data asset of a registered type, owned by the engine; null (with an error) for a
    // name that is not a data-asset type.
    static ScriptableObject* CreateInstance(std::string_view typeName);
    template <class T>
    static T* CreateInstance() {
        static_assert(std::is_base_of_v<ScriptableObject, T>);
        return dynamic_cast<T*>(CreateInstance(T::kZirvelTypeName));
    }

    // A copy of the serialized fields.
    std::unique_ptr<Asset> Clone() const override;
};

}  // namespace engine
