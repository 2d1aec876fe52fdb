#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actor/AppearanceData.h"
#include "core/root/GameZirvel.h"
#include "engine/base/Object.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Stack.h"
#include "engine/ui/gui/Callbacks.h"
#include "resources/AssetBundleData.h"
#include "resources/ResourceManager.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
class WebView;
namespace ui {
class EventSystem;
}
}  // namespace engine

namespace zirvel {

class Actor;
class AsyncHttpDownload;

// The static facade the scripts drive the game through. Most operations forward to one manager
// of the root; the file operations gate script-supplied paths. Main thread only.
class CoreUtil {
public:
    // Emoji descriptions by code point, for the UI text operations; empty until they fill it.
    static std::map<uint32_t, std::string> _emojies;

    // ---- game flow and scripts ----
    static void StartGamePlay();
    static void StopGamePlay();
    // The restart happens one frame later.
    static void RestartGame();
    static void ExitGame();
    static bool IsEditor() { return false; }
    static void DoLuaString(const std::string& str);
    static std::vector<std::string> GetStringArray(int count);
    static void FreeMemory();
    // The root's UI event system; null without a root or while it has none.
    static engine::ui::EventSystem* GetUIEventSystem();

    // ---- assets and object templates (paths are asset keys) ----
    // callback(asset or nothing); without a root, callback(nothing) before this returns.
    static void LoadAsset(const std::string& path, engine::lua::LuaFunctionRef callback);
    // The asset as T, null when missing; an asset of another type throws std::bad_cast.
    template <class T>
    static T* LoadAssetSync(const std::string& path);
    template <class T>
    static void LoadAssetSync(const std::string& path, const std::function<void(T*)>& callback);
    static void UnloadAsset(const std::string& path);
    static void UnloadUnusedBundle(bool force);
    static std::string LoadDataAsset(const std::string& path);
    static std::string LoadTextFile(const std::string& path);
    // An instance from the object-template pool; callback(instance) when one is given.
    static void LoadPrefab(const std::string& path, engine::lua::LuaFunctionRef callback, int32_t priority);
    // No callback: logged, nothing made.
    static void LoadPrefabSync(const std::string& path, engine::lua::LuaFunctionRef callback);
    static void UnloadPrefab(engine::GameObject* go);
    static void UnloadPrefabImmediate(engine::GameObject* go);
    // Nothing given: nothing. During play the object goes at the end of the frame, otherwise now.
    static void DestroyGameObject(engine::GameObject* go);
    // A sprite over the whole texture at `path`, null when there is none.
    static engine::Sprite* GetImagePathToSprite(const std::string& path);
    static std::string GetGameImagePath();

    // ---- files and hot update ----
    static void DownloadFile(const std::string& url, const std::string& filePath, const std::string& keyPath);
    static void RegisterDownloadCallbacks(engine::lua::LuaFunctionRef success, engine::lua::LuaFunctionRef fail,
                                          engine::lua::LuaFunctionRef progress);
    // Relative paths are under the bundle cache folder; both must stay inside the persistent
    // folder. The destination is replaced only once the source is known to exist, and in one
    // step. False (logged, reason in moveError()) when nothing was moved.
    static bool MoveFile(const std::string& sourcePath, const std::string& destPath);
    static const std::string& moveError();
    // A script-supplied path as a file path: relative ones under the bundle cache folder; nothing
    // when it leads outside the persistent folder (after "..", links).
    static std::optional<std::string> ResolveFilePath(std::string_view path);
    static bool LoadLocalDepFile();
    static std::string GetResourceVersion();
    static std::string GetLocalResourceVersion();
    static bool LoadNewDepFile(const std::string& depName);
    static std::vector<AssetBundleShortData> GetUpdateFileList();
    static bool CompleteHotUpdate(const std::string& depName);
    static void RepairHotUpdate();
    static AsyncHttpDownload* StartDownloadPack(const std::string& url, const std::string& fileName,
                                                const std::string& md5, int32_t size, const std::string& dir,
                                                engine::lua::LuaFunctionRef callback);
    static void StartUncompress(const std::string& fileName, const std::string& filePath, const std::string& outDir,
                                engine::lua::LuaFunctionRef callback);
    static std::string GetPackageDir();
    static std::string GetBundleCacheDir();
    static void SetCollectorLevelid(int32_t id);

    // ---- HTTP and web pages ----
    // callback(code, text) through the root's HTTP component; nothing without one (simple mode).
    static void SendRequest(const std::string& url, const std::optional<std::string>& data,
                            engine::lua::LuaFunctionRef callback);
    static engine::WebView* OpenUrl(const std::string& url);

    // ---- actors ----
    // An actor from the actor manager, returned at once; callback(actor) once its skeleton has
    // loaded, when one is given. Null without a root.
    static Actor* LoadActor(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                            engine::lua::LuaFunctionRef callback, AppearanceLevel lod);
    // The same for the system's own code, at level of detail High.
    static Actor* LoadActorII(const AppearanceData* data, ShowActorItemType showWhat, int32_t animState,
                              std::function<void(Actor*)> callback);
    // The actor is destroyed, not kept in the actor pool.
    static void UnloadActor(Actor* actor);
    static void UpdatePlayerAppearanceData(const AppearanceData* data);
    static void UpdatePlayerApp(const AppearanceData* data);
    // The path of a female part at level High.
    static std::string GetFemalePartPath(AppearancePartType partType, int32_t partId);
    // Null before the actor's skeleton has loaded.
    static engine::Transform* GetActorBone(const Actor* actor, const std::string& boneName);

    // ---- face values ----
    static std::optional<std::string> EncodeFaceData(const std::optional<std::vector<float>>& data);
    static std::optional<std::vector<float>> DecodeFaceData(const std::optional<std::string>& code);
    static int32_t KneadValueToIndex(float value);
    static float KneadIndexToValue(int32_t index);

    // ---- releasing script callbacks ----
    // Queued: the references go at the looper's next release step.
    static void ClearLuaDelegate(engine::lua::LuaDelegate* ld);
    static void ClearLuaCallback(const engine::gui::EventCallback0* callback);
    static void ClearLuaCallback(const engine::gui::EventCallback1* callback);
    // Immediate: the delegates are disposed now.
    static void ClearLuaCallback(const engine::gui::GTweenCallback1* callback);
    static void ClearLuaCallback(const engine::gui::TimerCallback* callback);

private:
    static ResourceManager* Resources();
};

template <class T>
T* CoreUtil::LoadAssetSync(const std::string& path) {
    ResourceManager* res = Resources();
    if (!res) return nullptr;
    engine::Object* asset = res->LoadSync(path);
    if (!asset) return nullptr;
    T* typed = dynamic_cast<T*>(asset);
    if (!typed) throw std::bad_cast();
    return typed;
}

template <class T>
void CoreUtil::LoadAssetSync(const std::string& path, const std::function<void(T*)>& callback) {
    if (!callback) return;
    ResourceManager* res = Resources();
    engine::Object* asset = res ? res->LoadSync(path) : nullptr;
    callback(dynamic_cast<T*>(asset));
}

}  // namespace zirvel
