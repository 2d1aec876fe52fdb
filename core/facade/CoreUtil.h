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
#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/Stack.h"
#include "engine/ui/gui/Callbacks.h"
#include "engine/ui/gui/GRichTextField.h"
#include "resources/AssetBundleData.h"
#include "resources/ResourceManager.h"

namespace engine {
class AnimationClip;
class Camera;
class Component;
class GameObject;
class Sprite;
class Transform;
class WebView;
class CinemachineFreeLook;
namespace ui {
class Button;
class EventSystem;
}  // namespace ui
namespace gui {
class GGraph;
class GImage;
class GObject;
class GTextInput;
class GTweener;
}  // namespace gui
}  // namespace engine

namespace zirvel {

class Actor;
class AsyncHttpDownload;
class VirtCamFreeLookZoom;

// The static facade the scripts drive the game through. Most operations forward to one manager
// of the root; the file operations gate script-supplied paths. Main thread only.
class CoreUtil {
public:
    // Emoji descriptions by code point, for the UI text operations; empty until they fill it.
    static engine::gui::EmojiTable _emojies;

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
    // The story's active actors.
    static std::vector<Actor*> GetActorArray();
    // The dialogue scene's actor, prop or way-point of that name when it is an actor; null
    // otherwise (and without a root).
    static Actor* FindActorByName(const std::string& name);
    static Actor* FindStudioActor();
    // The path the actor's appearance component forms for a female part at level High.
    static std::string GetFemalePartPath(const Actor* actor, AppearancePartType partType, int32_t partId);
    // The height step between two actors' heads by their genders: 0.13 from a male to a
    // female, -0.13 from a female to a male, 0 for any other pair (or a missing actor).
    static float HeadHeightOffset(const Actor* sourceActor, const Actor* targetActor);
    static std::string GetAttachItemPath(int32_t partId);
    // The world position of the actor's head bone; nothing before its skeleton has loaded.
    static std::optional<engine::Vector3> GetActorHeadPos(const Actor* actor);
    // The actor's head bone; null before its skeleton has loaded.
    static engine::Transform* GetActorHead(const Actor* actor);
    // Null before the actor's skeleton has loaded.
    static engine::Transform* GetActorBone(const Actor* actor, const std::string& boneName);
    static ShowActorItemType ShowActorItemTypeOr(ShowActorItemType left, ShowActorItemType right);
    // Both act on the look-at IK component of that transform, when it has one.
    static void InitLookAtIkController(engine::Transform* ikControllerTransform);
    static void EnableLookAtIk(engine::Transform* ikControllerTransform, bool enable);

    // ---- effects (scene objects with particle systems) ----
    // Every operation ignores a missing object and one without a particle system on itself or
    // an active descendant; "the first" particle system is the first of those.
    // Plays the first particle system now, or `time` seconds later through a UI tween used as
    // a timer (when it still exists then).
    static void PlayEffect(engine::GameObject* effect, float time = 0.0f);
    static void PauseEffect(engine::GameObject* effect, float time);
    static void StopEffect(engine::GameObject* effect);
    // Plays the first particle system and pauses it once its start delay and lifetime have
    // passed (less the current frame), then calls `callback`. A script-driven UI window as
    // `gObject` becomes the timer's target: disposing the window ends the timer without the
    // pause or the callback. Any other UI object is logged and ignored.
    static void PlayEffectOnce(engine::GameObject* effect, engine::gui::GObject* gObject, std::function<void()> callback);
    // Every particle system: cleared, taken back to its start and played.
    static void RestartEffect(engine::GameObject* effect);
    // callback(effect object) when it starts, endCallback() when it ends.
    static void CreateEffect(engine::Transform* source, engine::Transform* target, const std::string& name,
                             std::function<void(engine::GameObject*)> callback, std::function<void()> endCallback);
    static void CreateUIEffect(const std::string& name, std::function<void(engine::GameObject*)> callback);
    static void CreateUIEffectByPath(const std::string& path, std::function<void(engine::GameObject*)> callback);
    // Pooled effects (with an EffectItem) go back to the object-template pool; any other object
    // is destroyed at the end of the frame.
    static void RemoveUIEffect(engine::GameObject* effect);
    static void OnAuraRemove(engine::Transform* source, const std::string& auraName);
    static void ClearTranBuffEffect(engine::Transform* tran);
    // The object's clip-area component (added when missing) takes the area.
    static void SetEffectClip(engine::GameObject* obj, engine::Vector3 pos, float w, float h);

    // ---- touch queries (screen or viewport points) ----
    static int32_t GetTouchedPartID(float x, float y);
    static std::string GetTouchPointWenWu(engine::Camera* cam, float x, float y);
    static std::string GetTouchPointUi(float x, float y);
    static std::string GetTouchPointHit(engine::Camera* cam, float x, float y);
    static Actor* GetTouchedActor(float x, float y);

    // ---- story battles ----
    // Nothing without a current map.
    static void SetPlayerToBattlePos(const std::vector<Actor*>& attackers, const std::vector<Actor*>& enemies);
    static void StartBattle();
    static void InitBattleActorArray();
    static Actor* LoadBattleActor(int32_t playerIndex, const AppearanceData* data, bool isOur, int32_t index);
    static void BindBattleActor(int32_t playerIndex, Actor* actor, bool isOur, int32_t index);
    static Actor* FindBattleActor(int32_t playerIndex, bool isOur);

    // ---- the city's NPCs ----
    static void StartCityAI();
    static void EndCityAI();
    static void ClearCityAIAllObject();
    static void SetCityAIMainPlayer(Actor* actor);
    static void PrepareActor(Actor* actor);
    static void AddCityAINpc(Actor* actor, engine::Vector3 position, engine::Quaternion rotation, int32_t aiType);
    static void AddCityIdleNpc(Actor* actor, engine::Vector3 position, engine::Quaternion rotation);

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

    // ---- cameras ----
    // Eases the camera's local position through its camera-state component; nothing without one.
    static void MoveCamera(engine::Transform* cameraTr, engine::Vector3 endLocalPos, float speed);
    // Plays `anim` on the camera's object; at the clip's end event, or 5 s after the start at the
    // latest, the camera goes back to its parent's origin (identity rotation, unit scale), the UI
    // shows again when `hideUI` hid it, and callback(table) runs.
    static void PlayCameraAnimation(engine::AnimationClip* anim, engine::Camera* camera, engine::lua::LuaRef table,
                                    engine::lua::LuaFunctionRef callback, bool hideUI);
    // The same for the system's own code: `onEnd` runs once where the script's callback would.
    static void PlayCameraAnimation(engine::AnimationClip* anim, engine::Camera* camera, std::function<void()> onEnd,
                                    bool hideUI);
    // Plays `anim` on the object of `treasure`; the other arguments have no effect.
    static void PlayAnimation(engine::AnimationClip* anim, engine::Component* treasure, engine::lua::LuaRef table,
                              engine::lua::LuaFunctionRef callback, bool hideUI);
    // The free-look camera's Y axis (input, value) and field of view; nothing without a camera.
    static void ChangeVirtCamFreeLookYAxis(engine::CinemachineFreeLook* virtCamFreeLook, float value);
    static void ChangeVirtCamFreeLookYAxisValue(engine::CinemachineFreeLook* virtCamFreeLook, float value);
    static void ChangeVirtCamFreeLookFov(engine::CinemachineFreeLook* virtCamFreeLook, float value);
    // The zoom's Z axis (input, logged; value).
    static void ChangeVirtCamFreeLookZAxis(VirtCamFreeLookZoom* virtCamFreeLookZoom, float value);
    static void ChangeVirtCamFreeLookZAxisValue(VirtCamFreeLookZoom* virtCamFreeLookZoom, float value);
    static void ToggleLevelCamera(bool toggle);
    // The gyroscope may open again (and does when it has users); nothing before the input
    // manager exists.
    static void RefreshGyro();
    static void ForceStopGyro();

    // ---- rendering ----
    // The UI graph shows the blurred scene.
    static void EnableStencilBlur(engine::gui::GGraph* gObject);
    // Captures the scene picture the blur is made from.
    static void PrepareBlurImage();
    static void DisableStencilBlur(engine::gui::GGraph* gObject);
    // During play only.
    static void PrewarmShaders();
    static void SetScreenResolution(int32_t width, int32_t height);
    static void ToggleSpringSystem(bool toggle);
    static void ToggleReflectiong(bool toggle);
    // The layer Player in the main camera's culling mask, on or off; nothing without a main camera.
    static void ToggleActorRender(bool toggle);
    // The layers BackGround and BackGround_floor in the main camera's culling mask.
    static void ToggleBgRender(bool toggle);
    // The objects of every renderer of `obj` and its active descendants take `layer`.
    static void SetGameObjectLayer(engine::GameObject* obj, int32_t layer);

    // ---- UI ----
    // A point of the UI root's space as a world point of the stage camera; zero without one.
    static engine::Vector3 GuiKitPos2WorldPos(engine::Vector2 pos);
    // A new UI image of the render texture the camera on `ca` renders into; null when there is
    // no camera or it renders to the screen.
    static engine::gui::GImage* SetGObj(engine::Transform* ca);
    static void ShowText(const std::string& str, engine::Vector2 size, engine::Vector3 pos, int32_t fontsize,
                         float linespace, engine::Color cor);
    static void UnUseText();
    static void UnUseAllText();
    // The emoji table, built on first use from the UI package "emoji" (any case of the name).
    static const engine::gui::EmojiTable& Emojies();
    static void InitTextInputEmoji(engine::gui::GTextInput* input);
    // Puts the character of the hexadecimal code point `iconname` in place of the selection;
    // a name that is no code point puts nothing (logged).
    static void ShowTextInputEmoji(engine::gui::GTextInput* input, const std::string& iconname);
    // The field shows `msg` with its emoji tags and characters as pictures.
    static void ShowMsgText(engine::gui::GRichTextField* tf, const std::string& msg);
    // `msg` with the emoji tags (":88", ":cool", ...) as image tags of the package "Emoji".
    static std::string ParseEmojiText(const std::string& msg);
    static void ChangeClickEffect(const std::string& fxName);
    static void SetModelControl(bool model);
    static void PlayScreenFx(bool istouch);
    // cb() at the tween's start, when the script function is still there then.
    static void SetGTweenOnStartCB(engine::gui::GTweener* gt, engine::lua::LuaFunctionRef cb);
    // The button's click calls callback() alone: every earlier listener is removed.
    static void RegisterButtonClick(engine::ui::Button* button, engine::lua::LuaFunctionRef callback);
    static engine::Transform* FindChild(engine::Transform* root, const std::string& childName);

    // ---- transforms ----
    // World position and rotation (Euler angles in degrees) together; nothing without `source`.
    static void SetPositionAndRotation(engine::Transform* source, float px, float py, float pz, float rx, float ry,
                                       float rz);
    static void SetPositionAndRotationAndScale(engine::Transform* source, float px, float py, float pz, float rx,
                                               float ry, float rz, float sx, float sy, float sz);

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
