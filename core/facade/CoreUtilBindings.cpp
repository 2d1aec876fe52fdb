/*
 * Builds the script interface to the engine and to most of the facade. BindCoreUtil runs the steps
 * in turn: engine classes with their component lookup by name, callback objects, the static
 * functions of "Zirvel.CoreUtil", the readable settings and the face enumerations. Scripts name
 * component types with strings, so lookups resolve the string through the type registry and then
 * filter an object's components at run time. Callback objects are created by scripts as shared
 * objects and later emptied through the facade's ClearLuaDelegate and ClearLuaCallback rows.
 */
#include "core/facade/CoreUtilBindings.h"

#include "actor/Actor.h"
#include "core/base/GameDebug.h"
#include "core/base/GameSettings.h"
#include "core/facade/CoreUtil.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Debug.h"
#include "engine/base/Files.h"
#include "engine/base/LayerMask.h"
#include "engine/assets/Texture.h"
#include "engine/lua/Class.h"
#include "engine/platform/WebView.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/GTweenBindings.h"
#include "engine/ui/gui/Stage.h"
#include "engine/render/Camera.h"
#include "render/ClimateManager.h"
#include "render/RenderManager.h"
#include "resources/PrefabPoolManager.h"
#include "resources/AsyncHttpDownload.h"
#include "story/AudioManager.h"

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::lua::LuaDelegate;
using engine::lua::LuaFunctionRef;
using engine::lua::LuaTableRef;

// A component type by the name scripts know it by: the game's classes with or without their
// module ("Zirvel.WorldSpaceUI", "WorldSpaceUI"), the engine's by their own ("Camera").
const engine::TypeInfo* ComponentType(std::string_view name) {
    constexpr std::string_view kModule = "Zirvel.";
    // Only a leading module name is cut off: "Zirvel.WorldSpaceUI" becomes "WorldSpaceUI", and
    // "Camera" stays as it is. A name shorter than the prefix is fine, since substr stops at its
    // end. The cut comes before the lookup, so both spellings find the same registry entry.
    if (name.substr(0, kModule.size()) == kModule) name.remove_prefix(kModule.size());
    const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(name);
    const engine::TypeInfo* component = engine::TypeRegistry::Get().Of<engine::Component>();
    // A registered type that is not a component is refused like an unknown name. Callers therefore
    // need only one null test, and what they get can be compared with any object's components.
    return info && component && info->IsA(component) ? info : nullptr;
}

// Returns the first match in the order of the given list. A null info, meaning the name was not
// resolved, gives null, so to a script a misspelled type looks the same as a component that is not
// there.
engine::Component* FirstOf(const std::vector<engine::Component*>& all, const engine::TypeInfo* info) {
    if (!info) return nullptr;
    for (engine::Component* c : all) {
        if (info->IsInstance(c)) return c;
    }
    return nullptr;
}

// Keeps every match in the list's order. An unresolved type gives an empty list, so the caller can
// loop over the result without a test.
std::vector<engine::Component*> AllOf(const std::vector<engine::Component*>& all, const engine::TypeInfo* info) {
    std::vector<engine::Component*> out;
    if (!info) return out;
    for (engine::Component* c : all) {
        if (info->IsInstance(c)) out.push_back(c);
    }
    return out;
}

// The type is known only as text at run time, so the template lookup cannot be asked for it
// directly. All components are fetched under their common base and the list is then narrowed by
// type information.
engine::Component* GetByName(const engine::GameObject& go, const std::string& type) {
    return FirstOf(go.GetComponents<engine::Component>(), ComponentType(type));
}
// Works like GetByName over the hierarchy; includeInactive decides whether components on inactive
// objects are in the list that gets searched.
engine::Component* GetInChildrenByName(const engine::GameObject& go, const std::string& type, bool includeInactive) {
    return FirstOf(go.GetComponentsInChildren<engine::Component>(includeInactive), ComponentType(type));
}
std::vector<engine::Component*> GetAllByName(const engine::GameObject& go, const std::string& type) {
    return AllOf(go.GetComponents<engine::Component>(), ComponentType(type));
}
// Nothing for a name that is no component type that content could place.
engine::Component* AddByName(engine::GameObject& go, const std::string& type) {
    const engine::TypeInfo* info = ComponentType(type);
    // Being findable is not enough: a type can resolve by name, and so work with GetComponent, yet
    // not be one that can be made this way. Both cases log the name and return null, so the script
    // carries on without the component.
    if (!info || !info->canMakeComponent()) {
        engine::Debug::LogError("AddComponent: no component type " + type);
        return nullptr;
    }
    // The new component goes straight to the object, and what AddComponent returns is handed to
    // the script.
    return go.AddComponent(info->NewComponent());
}

// Each class that names a base comes after that base in this function: Object first, then
// Component, then Behaviour, then the classes built on them. Properties given only a getter are
// read-only to scripts, while Field rows bind the data member itself. On the download component,
// for example, m_md5 is a field but m_computedMd5 can only be read.
void BindEngineClasses(engine::lua::State& s) {
    Class<engine::Object>(s, "Object")
        .Property("name", [](const engine::Object& o) { return o.name(); })
        .Method("GetInstanceID", [](const engine::Object& o) { return o.GetInstanceID(); });
    // The lookups are lambdas because the C++ ones are templates and scripts pass a type name.
    // GetComponentInChildren has two forms: the short one ignores inactive objects, the long one
    // lets the script decide.
    Class<engine::GameObject>(s, "GameObject")
        .Base<engine::Object>()
        .Property("activeSelf", [](const engine::GameObject& g) { return g.activeSelf(); })
        .Property("transform", [](const engine::GameObject& g) { return g.transform(); })
        .Method("SetActive", [](engine::GameObject& g, bool v) { g.SetActive(v); })
        .Method("GetComponent", [](const engine::GameObject& g, const std::string& t) { return GetByName(g, t); })
        .Method("GetComponentInChildren",
                [](const engine::GameObject& g, const std::string& t) { return GetInChildrenByName(g, t, false); })
        .Method("GetComponentInChildren", [](const engine::GameObject& g, const std::string& t,
                                             bool inactive) { return GetInChildrenByName(g, t, inactive); })
        .Method("GetComponents", [](const engine::GameObject& g, const std::string& t) { return GetAllByName(g, t); })
        .Method("AddComponent", [](engine::GameObject& g, const std::string& t) { return AddByName(g, t); });
    // Repeats the GameObject lookups so that a script holding any component can search from it.
    // They all run on the component's own object, which is dereferenced directly, so the component
    // has to be attached to one.
    Class<engine::Component>(s, "Component")
        .Base<engine::Object>()
        .Property("gameObject", [](const engine::Component& c) { return c.gameObject(); })
        .Property("transform", [](const engine::Component& c) { return c.transform(); })
        .Method("GetComponent", [](const engine::Component& c, const std::string& t) { return GetByName(*c.gameObject(), t); })
        .Method("GetComponentInChildren", [](const engine::Component& c,
                                             const std::string& t) { return GetInChildrenByName(*c.gameObject(), t, false); })
        .Method("GetComponentInChildren",
                [](const engine::Component& c, const std::string& t, bool inactive) {
                    return GetInChildrenByName(*c.gameObject(), t, inactive);
                })
        .Method("GetComponents", [](const engine::Component& c, const std::string& t) { return GetAllByName(*c.gameObject(), t); })
        .Method("AddComponent", [](engine::Component& c, const std::string& t) { return AddByName(*c.gameObject(), t); });
    // Adds no members of its own; scripts get name, gameObject and the lookups from its bases, and
    // use a transform mainly to pass it to facade functions that expect one.
    Class<engine::Transform>(s, "Transform").Base<engine::Component>();
    // Has no base and only static rows, so scripts never need an instance. GetMask takes one or
    // two layer names; a script that needs more has to combine masks itself.
    Class<engine::LayerMask>(s, "LayerMask")
        .Static("NameToLayer", [](const std::string& name) { return engine::LayerMask::NameToLayer(name); })
        .Static("LayerToName", [](int layer) { return engine::LayerMask::LayerToName(layer); })
        .Static("GetMask", [](const std::string& name) { return engine::LayerMask::GetMask(name); })
        .Static("GetMask", [](const std::string& a, const std::string& b) { return engine::LayerMask::GetMask({a, b}); });
    // Both a getter and a setter are given, so enabled can be assigned from scripts. Classes based
    // on Behaviour, such as EventSystem below, name it as their base and do not repeat the
    // property.
    Class<engine::Behaviour>(s, "Behaviour")
        .Base<engine::Component>()
        .Property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::set_enabled);
    Class<engine::TextAsset>(s, "TextAsset")
        .Base<engine::Object>()
        .Property("text", [](const engine::TextAsset& t) { return t.text(); });
    Class<engine::Texture2D>(s, "Texture2D")
        .Base<engine::Object>()
        .Property("width", [](const engine::Texture2D& t) { return t.width(); })
        .Property("height", [](const engine::Texture2D& t) { return t.height(); });
    // Global floats are addressed by name and belong to no single shader, so the rows are static
    // and need no Shader object.
    Class<engine::Shader>(s, "Shader")
        .Base<engine::Object>()
        .Static("GetGlobalFloat", [](const std::string& name) { return engine::Shader::GetGlobalFloat(name); })
        .Static("SetGlobalFloat", [](const std::string& name, float v) { engine::Shader::SetGlobalFloat(name, v); });
    Class<engine::Sprite>(s, "Sprite")
        .Base<engine::Object>()
        .Property("texture", [](const engine::Sprite& sp) { return sp.texture(); });
    // The selection is read as a property but changed through SetSelectedGameObject, as the
    // property has no setter. IsPointerOverGameObject comes with and without a pointer id.
    Class<engine::ui::EventSystem>(s, "EventSystem")
        .Base<engine::Behaviour>()
        .Property("currentSelectedGameObject", &engine::ui::EventSystem::currentSelectedGameObject)
        .Method("SetSelectedGameObject", [](engine::ui::EventSystem& e, engine::GameObject* go) { e.SetSelectedGameObject(go); })
        .Property("pixelDragThreshold", &engine::ui::EventSystem::pixelDragThreshold,
                  &engine::ui::EventSystem::set_pixelDragThreshold)
        .Method("IsPointerOverGameObject", [](const engine::ui::EventSystem& e) { return e.IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject", [](const engine::ui::EventSystem& e, int id) { return e.IsPointerOverGameObject(id); });
    // The fields a script may read and change before the download starts (the next frame).
    Class<AsyncHttpDownload>(s, "Zirvel.AsyncHttpDownload")
        .Base<engine::Behaviour>()
        .Field("m_downUrl", &AsyncHttpDownload::m_downUrl)
        .Field("m_downFileName", &AsyncHttpDownload::m_downFileName)
        .Field("m_downFileSize", &AsyncHttpDownload::m_downFileSize)
        .Field("m_md5", &AsyncHttpDownload::m_md5)
        .Field("m_downDir", &AsyncHttpDownload::m_downDir)
        .Field("m_luaCallback", &AsyncHttpDownload::m_luaCallback)
        .Field("isDownLoadUpdate", &AsyncHttpDownload::isDownLoadUpdate)
        .Constant("UPDATE_STATE_START_DOWNLOAD", AsyncHttpDownload::UPDATE_STATE_START_DOWNLOAD)
        .Constant("UPDATE_STATE_DOWNLOADING", AsyncHttpDownload::UPDATE_STATE_DOWNLOADING)
        .Constant("UPDATE_STATE_FINISH_DOWNLOAD", AsyncHttpDownload::UPDATE_STATE_FINISH_DOWNLOAD)
        .Constant("UPDATE_STATE_DOWNLOAD_NETERROR", AsyncHttpDownload::UPDATE_STATE_DOWNLOAD_NETERROR)
        .Property("m_computedMd5", [](const AsyncHttpDownload& d) { return d.m_computedMd5; })
        .Method("PendingDownload", &AsyncHttpDownload::PendingDownload);
}

// A callback kind as a script class: made empty, functions added in order, called with its
// argument (scripts hand these to the UI framework and release them through CoreUtil).
template <class C, class... A>
void BindCallback(engine::lua::State& s, const char* name) {
    // The pack A is the argument list of the callback kind: it shapes both the functions Add
    // accepts and the values Invoke passes on. With an empty pack, as for EventCallback0, Invoke
    // takes nothing. Instances are shared pointers, so a script and the clearing rows in
    // BindFacade can refer to the same object. Add accepts either a plain function or a
    // LuaDelegate, and Count covers what size() reports, narrowed to an int.
    Class<C>(s, name)
        .Ctor([] { return std::make_shared<C>(); })
        .Method("Add", [](C& c, std::function<void(A...)> f) { c.Add(std::move(f)); })
        .Method("Add", [](C& c, std::shared_ptr<LuaDelegate> d) { c.Add(std::move(d)); })
        .Method("Invoke", [](const C& c, A... a) { c.Invoke(a...); })
        .Property("Count", [](const C& c) { return static_cast<int>(c.size()); });
}

void BindCallbacks(engine::lua::State& s) {
    // A delegate can be made from a function alone or from a function with a table as its self,
    // which lets a script register a method of one of its objects. Being shared, the same delegate
    // can be added to a callback and later passed to ClearLuaDelegate.
    Class<LuaDelegate>(s, "LuaDelegate")
        .Ctor([](LuaFunctionRef f) { return std::make_shared<LuaDelegate>(std::move(f)); })
        .Ctor([](LuaFunctionRef f, LuaTableRef self) { return std::make_shared<LuaDelegate>(std::move(f), std::move(self)); })
        .Method("Call", [](const LuaDelegate& d) { d.Invoke(); });
    // The types after the callback class must fit the arguments of its own Add and Invoke, or the
    // template does not compile. EventCallback1, for example, passes an engine::Object*, while the
    // timer kind passes a raw script value.
    BindCallback<engine::gui::EventCallback0>(s, "GuiKit.EventCallback0");
    BindCallback<engine::gui::EventCallback1, engine::Object*>(s, "GuiKit.EventCallback1");
    BindCallback<engine::gui::GTweenCallback1, engine::gui::GTweener*>(s, "GuiKit.GTweenCallback1");
    BindCallback<engine::gui::TimerCallback, engine::lua::Value>(s, "GuiKit.TimerCallback");
}

// Functions whose C++ signature already suits scripts are bound by pointer. Lambdas are used where
// something has to be adapted: a default argument, a failure turned into an error, or a shared
// pointer unwrapped. The four ClearLuaCallback rows share a name and differ in the type of
// callback they accept; each holds the shared pointer while CoreUtil works on the raw one, so the
// object cannot disappear during the call.
void BindFacade(engine::lua::State& s) {
    using engine::gui::EventCallback0;
    using engine::gui::EventCallback1;
    using engine::gui::GTweenCallback1;
    using engine::gui::TimerCallback;
    // Uses the same script name as BindCoreUtilActors, which adds the actor, effect, touch, battle
    // and city rows, so a script sees both sets as one class.
    Class<CoreUtil>(s, "Zirvel.CoreUtil")
        .Ctor([] { return CoreUtil(); })
        .StaticProperty("_emojies", [] { return CoreUtil::_emojies; })
        // climate
        .Static("StopClimate", [] { ClimateManager::Instance()->StopClimate(); })
        .Static("ResumeClimate", [] { ClimateManager::Instance()->ResumeClimate(); })
        // voice lines: the actor speaks the line (its lip-sync follows the voice channel)
        .Static("PlaySound",
                [](const std::string& sound, Actor* actor) {
                    // Without an audio manager the line is skipped silently, and the script gets
                    // no error.
                    if (AudioManager* audio = AudioManager::Instance()) {
                        // Registering comes before playing, so the actor is already known to the
                        // audio manager when the line starts.
                        audio->RegisterActor(actor);
                        audio->PlayStorySound(sound);
                    }
                })
        // game flow and scripts
        .Static("StartGamePlay", &CoreUtil::StartGamePlay)
        .Static("StopGamePlay", &CoreUtil::StopGamePlay)
        .Static("RestartGame", &CoreUtil::RestartGame)
        .Static("ExitGame", &CoreUtil::ExitGame)
        .Static("IsEditor", &CoreUtil::IsEditor)
        .Static("DoLuaString", &CoreUtil::DoLuaString)
        .Static("GetStringArray", &CoreUtil::GetStringArray)
        .Static("FreeMemory", &CoreUtil::FreeMemory)
        .Static("GetUIEventSystem", &CoreUtil::GetUIEventSystem)
        // assets and object templates
        .Static("LoadAsset", &CoreUtil::LoadAsset)
        .Static("UnloadAsset", &CoreUtil::UnloadAsset)
        .Static("UnloadUnusedBundle", &CoreUtil::UnloadUnusedBundle)
        .Static("LoadDataAsset", &CoreUtil::LoadDataAsset)
        .Static("LoadTextFile", &CoreUtil::LoadTextFile)
        .Static("LoadPrefab", &CoreUtil::LoadPrefab)
        .Static("LoadPrefabSync", &CoreUtil::LoadPrefabSync)
        .Static("UnloadPrefab", &CoreUtil::UnloadPrefab)
        .Static("UnloadPrefabImmediate", &CoreUtil::UnloadPrefabImmediate)
        .Static("DestroyGameObject", &CoreUtil::DestroyGameObject)
        .Static("GetImagePathToSprite", &CoreUtil::GetImagePathToSprite)
        .Static("GetGameImagePath", &CoreUtil::GetGameImagePath)
        // files and hot update
        .Static("DownloadFile", &CoreUtil::DownloadFile)
        .Static("RegisterDownloadCallbacks", &CoreUtil::RegisterDownloadCallbacks)
        .Static("MoveFile",
                [](const std::string& from, const std::string& to) {
                    // The failure reaches the script as an error, as the file system's would.
                    if (!CoreUtil::MoveFile(from, to)) throw std::runtime_error(CoreUtil::moveError());
                })
        .Static("LoadLocalDepFile", &CoreUtil::LoadLocalDepFile)
        .Static("GetResourceVersion", &CoreUtil::GetResourceVersion)
        .Static("GetLocalResourceVersion", &CoreUtil::GetLocalResourceVersion)
        .Static("LoadNewDepFile", &CoreUtil::LoadNewDepFile)
        .Static("GetUpdateFileList", &CoreUtil::GetUpdateFileList)
        .Static("CompleteHotUpdate", &CoreUtil::CompleteHotUpdate)
        .Static("RepairHotUpdate", &CoreUtil::RepairHotUpdate)
        .Static("StartDownloadPack", &CoreUtil::StartDownloadPack)
        .Static("StartUncompress", &CoreUtil::StartUncompress)
        .Static("GetPackageDir", &CoreUtil::GetPackageDir)
        .Static("GetBundleCacheDir", &CoreUtil::GetBundleCacheDir)
        .Static("SetCollectorLevelid", &CoreUtil::SetCollectorLevelid)
        // face values
        .Static("EncodeFaceData", &CoreUtil::EncodeFaceData)
        .Static("DecodeFaceData", &CoreUtil::DecodeFaceData)
        .Static("KneadValueToIndex", &CoreUtil::KneadValueToIndex)
        .Static("KneadIndexToValue", &CoreUtil::KneadIndexToValue)
        // HTTP and web pages
        .Static("SendRequest", &CoreUtil::SendRequest)
        // Without a callback the request is still sent; its answer is dropped.
        .Static("SendRequest", [](const std::string& url, const std::optional<std::string>& data) {
            CoreUtil::SendRequest(url, data, LuaFunctionRef());
        })
        // A missing address is an empty one.
        .Static("OpenUrl", [](const std::optional<std::string>& url) { return CoreUtil::OpenUrl(url.value_or(std::string())); })
        .Static("OpenUrl", [] { return CoreUtil::OpenUrl(std::string()); })
        // releasing script callbacks
        .Static("ClearLuaDelegate", [](std::shared_ptr<LuaDelegate> d) { CoreUtil::ClearLuaDelegate(d.get()); })
        .Static("ClearLuaCallback", [](std::shared_ptr<EventCallback0> c) { CoreUtil::ClearLuaCallback(c.get()); })
        .Static("ClearLuaCallback", [](std::shared_ptr<EventCallback1> c) { CoreUtil::ClearLuaCallback(c.get()); })
        .Static("ClearLuaCallback", [](std::shared_ptr<GTweenCallback1> c) { CoreUtil::ClearLuaCallback(c.get()); })
        .Static("ClearLuaCallback", [](std::shared_ptr<TimerCallback> c) { CoreUtil::ClearLuaCallback(c.get()); });
}

// The game's settings, read-only: scripts take their server addresses from them. The bundle
// key stays out of their reach (script text can be printed, sent or hot-updated).
void BindSettings(engine::lua::State& s) {
    Class<GameSettings>(s, "Zirvel.GameSettings").Static("GetString", [](const std::string& key) -> std::optional<std::string> {
        // The test comes before the lookup, so the value is not even fetched for this key. The
        // comparison is exact and case-sensitive; other keys go on to the current settings.
        if (key == "ASSETBUNDLE_KEY") {
            GameDebug::LogWarning("GameSettings.GetString: ASSETBUNDLE_KEY is not readable by scripts");
            // The refused key gives an empty string and not nil, so a script that joins the result
            // to other text keeps running; the warning in the log tells why it is empty.
            return std::string();
        }
        // The return type is optional, which leaves room for a key with no value, distinct from a
        // setting that is an empty string.
        return GameSettings::Current().GetString(key);
    });
}

}  // namespace

// The face editor's enumerations (CoreUtilFace.cpp).
void BindKneadFace(engine::lua::State& state);

// The script classes for engine objects and callback kinds are set up before the facade whose rows
// take and return them. BindKneadFace is only declared here, and its definition is in another
// source. The rows of BindCoreUtilActors are not added by this function; that one is called
// separately with the same state.
void BindCoreUtil(engine::lua::State& state) {
    BindEngineClasses(state);
    BindCallbacks(state);
    BindFacade(state);
    BindSettings(state);
    BindKneadFace(state);
}

}  // namespace zirvel
