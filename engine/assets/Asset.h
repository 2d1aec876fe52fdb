#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// Base of the asset kinds (text, textures, audio clips, materials, data assets, ...). Object
// templates are GameObjects and scene data stays with the scene, so code that takes "any
// asset" takes an Object.
//
// Assets are owned by the engine's asset store: make them with Asset::Create<T>(...) (or load
// them) and end them with Object::Destroy; an engine reset destroys what is left.
class Asset : public Object {
public:
    // Makes an asset that the engine owns.
    template <class T, class... Args>
    static T* Create(Args&&... args);

    // Bytes this asset holds in memory (payload sizes; 0 when it holds nothing of note).
    virtual int64_t runtimeMemorySize() const { return 0; }
    // A named part of this asset (a sprite of an atlas), or null.
    virtual Object* FindSubAsset(std::string_view) const { return nullptr; }
    // A copy for Instantiate, or null when the kind cannot be copied.
    virtual std::unique_ptr<Asset> Clone() const { return nullptr; }

    // runtimeMemorySize of an asset; 0 for other objects.
    static int64_t GetRuntimeMemorySize(const Object* obj);

protected:
    Asset() = default;
    explicit Asset(std::string name) : Object(std::move(name)) {}
};

// Every asset the engine owns: loaded ones, object templates, and those made by Create or
// Instantiate. Entries of destroyed objects are dropped as the store goes.
class AssetStore {
public:
    // Takes ownership of an asset object (templates included).
    static void Adopt(Object* obj);
    // Live objects in the store, in the order they arrived.
    static std::vector<Ref<Object>> Live();
    static size_t liveCount();
    // Destroys everything in the store (engine reset).
    static void DestroyAll();
};

template <class T, class... Args>
T* Asset::Create(Args&&... args) {
    static_assert(std::is_base_of_v<Asset, T>);
    T* obj = new T(std::forward<Args>(args)...);
    AssetStore::Adopt(obj);
    return obj;
}

}  // namespace engine
