/*
 * Gives scripts and C++ callers access to assets, pooled prefabs and sprites. Plain assets and
 * data go through the resource manager, prefab instances through PrefabPoolManager, and results of
 * the callback loaders are delivered as a script value. An instance taken from the pool goes back
 * through one of the two UnloadPrefab functions, while DestroyGameObject bypasses the pool.
 */
#include "core/base/GameDebug.h"
#include "core/base/ZirvelConst.h"
#include "core/facade/CoreUtil.h"
#include "engine/assets/Texture.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

void CoreUtil::LoadAsset(const std::string& path, engine::lua::LuaFunctionRef callback) {
    ResourceManager* res = Resources();
    if (!res) {
        // The callback still runs when there is no resource manager, with an empty value, so a
        // script waiting for the answer can go on. It runs before LoadAsset returns.
        if (callback) callback.Call({engine::lua::Value()});
        return;
    }
    res->Load(
        path,
        [callback = std::move(callback)](engine::Object* asset) {
            if (callback) callback.Call({engine::lua::Value(asset)});
        },
        0);
}

void CoreUtil::UnloadAsset(const std::string& path) {
    if (ResourceManager* res = Resources()) res->Unload(path);
}

void CoreUtil::UnloadUnusedBundle(bool /*force*/) {}

std::string CoreUtil::LoadDataAsset(const std::string& path) {
    ResourceManager* res = Resources();
    if (!res) return "";
    // A load that yields no value becomes an empty string, as does a missing manager, so callers
    // cannot tell either from an asset that is really empty.
    return res->LoadDataAsset(path).value_or("");
}

std::string CoreUtil::LoadTextFile(const std::string& path) { return ResourceManager::LoadTextFile(path); }

void CoreUtil::LoadPrefab(const std::string& path, engine::lua::LuaFunctionRef callback, int32_t priority) {
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return;
    // Without a script function the instance is still taken from the pool; nobody is told.
    pool->LoadPrefab(
        path,
        [callback = std::move(callback)](engine::GameObject* instance) {
            if (!callback.empty()) callback.Call({engine::lua::Value(instance)});
        },
        priority);
}

void CoreUtil::LoadPrefabSync(const std::string& path, engine::lua::LuaFunctionRef callback) {
    // Tested before the pool is touched: the function returns nothing, so the callback is the only
    // way to hand over the instance. Without one it would be taken and reach nobody.
    if (callback.empty()) {
        GameDebug::LogError("load prefab fail: callback is null");
        return;
    }
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return;
    pool->LoadPrefabSync(path, [callback = std::move(callback)](engine::GameObject* instance) {
        callback.Call({engine::lua::Value(instance)});
    });
}

void CoreUtil::UnloadPrefab(engine::GameObject* go) {
    // The flag is the only difference from UnloadPrefabImmediate, which passes true.
    if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(go, false);
}

void CoreUtil::UnloadPrefabImmediate(engine::GameObject* go) {
    if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(go, true);
}

void CoreUtil::DestroyGameObject(engine::GameObject* go) {
    if (!go) return;
    // Destroy is used while the application is playing and DestroyImmediate otherwise.
    if (engine::Application::isPlaying()) engine::Object::Destroy(go);
    else engine::Object::DestroyImmediate(go);
}

engine::Sprite* CoreUtil::GetImagePathToSprite(const std::string& path) {
    auto* texture = LoadAssetSync<engine::Texture2D>(path);
    if (!texture) return nullptr;
    // The rectangle covers the whole texture in its own pixels: a 256 by 128 texture gives (0, 0,
    // 256, 128). Each call creates another sprite.
    return engine::Sprite::Create(texture,
                                  engine::Rect(0.0f, 0.0f, static_cast<float>(texture->width()),
                                               static_cast<float>(texture->height())),
                                  engine::Vector2(0.0f, 0.0f));
}

std::string CoreUtil::GetGameImagePath() { return std::string(ZirvelConst::GameImagePath); }

}  // namespace zirvel
