/*
 * Registers the actor, effect, touch, battle and city functions of "Zirvel.CoreUtil" with the
 * script state, along with two classes for the objects that effects work on. BindCoreUtilActors
 * makes one Class<CoreUtil> and passes it by reference through the five row functions, so their
 * rows gather under one script name. Each row is a small lambda that turns script values into what
 * C++ expects (ints into enumerations, shared records into raw pointers, script functions into
 * std::function) and then calls the CoreUtil function of the same name. The rows hold no state of
 * their own.
 */
#include "core/facade/CoreUtilActorBindings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actor/Actor.h"
#include "actor/AppearanceData.h"
#include "core/facade/CoreUtil.h"
#include "core/facade/ScriptArgs.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaRef.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GObject.h"
#include "scene/EffectClip.h"

namespace zirvel {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::lua::Class;
using engine::lua::LuaFunctionRef;
using Record = std::shared_ptr<AppearanceData>;

// A script function as an action on an effect object; empty for nil.
std::function<void(GameObject*)> ObjectAction(const LuaFunctionRef& f) {
    // A nil script function becomes an empty std::function instead of a wrapper round nothing, so
    // the receiving code can test whether there is anything to call.
    if (f.empty()) return {};
    // Captures f by copy: the parameter is a reference into the calling row, and an action kept
    // after that row returns would otherwise refer to a dead argument.
    return [f](GameObject* go) { f.Call({engine::lua::Value(go)}); };
}
// The counterpart of ObjectAction for notifications that carry no object: the script function is
// called with an empty argument list. The nil case is handled the same way.
std::function<void()> Action(const LuaFunctionRef& f) {
    if (f.empty()) return {};
    return [f] { f.Call({}); };
}

// Scripts pass enumerations as plain ints, and the casts take them as they are, so a script must
// send a number that the enumeration defines. A Record arrives as a shared_ptr held by value,
// which keeps the data alive for the length of the call; CoreUtil gets only the raw pointer, and
// that is null when the record is empty.
void BindActorRows(Class<CoreUtil>& c) {
    // The script function is moved on as a LuaFunctionRef, not wrapped here: CoreUtil::LoadActor
    // takes that type and does the wrapping itself.
    c.Static("LoadActor",
             [](Record data, int showWhat, int animState, LuaFunctionRef callback, int lod) {
                 return CoreUtil::LoadActor(data.get(), static_cast<ShowActorItemType>(showWhat), animState, std::move(callback),
                                            static_cast<AppearanceLevel>(lod));
             })
        .Static("UnloadActor", [](Actor* actor) { CoreUtil::UnloadActor(actor); })
        .Static("UpdatePlayerAppearanceData", [](Record data) { CoreUtil::UpdatePlayerAppearanceData(data.get()); })
        .Static("UpdatePlayerApp", [](Record data) { CoreUtil::UpdatePlayerApp(data.get()); })
        .Static("GetActorArray", [] { return CoreUtil::GetActorArray(); })
        .Static("FindActorByName", [](const std::string& name) { return CoreUtil::FindActorByName(name); })
        .Static("FindStudioActor", [] { return CoreUtil::FindStudioActor(); })
        .Static("GetFemalePartPath",
                [](Actor* actor, int partType, int partId) {
                    // The actor is passed along only to match the facade's signature; the path
                    // depends on partType and partId.
                    return CoreUtil::GetFemalePartPath(actor, static_cast<AppearancePartType>(partType), partId);
                })
        .Static("HeadHeightOffset",
                [](Actor* source, Actor* target) { return CoreUtil::HeadHeightOffset(source, target); })
        .Static("GetAttachItemPath", [](int32_t id) { return CoreUtil::GetAttachItemPath(id); })
        .Static("GetActorHeadPos", [](Actor* actor) { return CoreUtil::GetActorHeadPos(actor); })
        .Static("GetActorHead", [](Actor* actor) { return CoreUtil::GetActorHead(actor); })
        .Static("GetActorBone",
                [](Actor* actor, const std::string& boneName) { return CoreUtil::GetActorBone(actor, boneName); })
        .Static("ShowActorItemTypeOr",
                [](int left, int right) {
                    // Goes from int to the enumeration and back, so scripts can combine flags
                    // without bit operators of their own: 1 and 4 give 5.
                    return static_cast<int>(CoreUtil::ShowActorItemTypeOr(static_cast<ShowActorItemType>(left),
                                                                          static_cast<ShowActorItemType>(right)));
                })
        .Static("InitLookAtIkController", [](Transform* t) { CoreUtil::InitLookAtIkController(t); })
        .Static("EnableLookAtIk", [](Transform* t, bool enable) { CoreUtil::EnableLookAtIk(t, enable); });
}

// Rows that share a name, such as the two for PlayEffect, differ in their argument count: the
// longer one also takes a time. Rows with callbacks convert them first, through ObjectAction when
// the script is to receive the effect object and through Action when it is only to be told that
// something happened.
void BindEffectRows(Class<CoreUtil>& c) {
    c.Static("PlayEffect", [](GameObject* effect) { CoreUtil::PlayEffect(effect); })
        .Static("PlayEffect", [](GameObject* effect, float time) { CoreUtil::PlayEffect(effect, time); })
        .Static("PauseEffect", [](GameObject* effect, float time) { CoreUtil::PauseEffect(effect, time); })
        .Static("StopEffect", [](GameObject* effect) { CoreUtil::StopEffect(effect); })
        .Static("PlayEffectOnce",
                [](GameObject* effect, engine::gui::GObject* gObject, LuaFunctionRef callback) {
                    // The script's callback gets no arguments here, unlike those of the Create
                    // rows, which are handed the effect object.
                    CoreUtil::PlayEffectOnce(effect, gObject, Action(callback));
                })
        .Static("RestartEffect", [](GameObject* effect) { CoreUtil::RestartEffect(effect); })
        .Static("CreateEffect",
                [](Transform* source, Transform* target, const std::string& name, LuaFunctionRef callback,
                   LuaFunctionRef endCallback) {
                    // The two callbacks have different shapes: the first receives the effect
                    // object, the second is called with nothing. Either may be nil on its own, and
                    // then reaches CreateEffect as an empty function.
                    CoreUtil::CreateEffect(source, target, name, ObjectAction(callback), Action(endCallback));
                })
        .Static("CreateUIEffect",
                [](const std::string& name, LuaFunctionRef callback) {
                    // The effect manager takes the script function as it is: it is called, with
                    // nothing when the effect cannot be made.
                    CoreUtil::CreateUIEffect(name, ObjectAction(callback));
                })
        .Static("CreateUIEffectByPath",
                [](const std::string& path, LuaFunctionRef callback) { CoreUtil::CreateUIEffectByPath(path, ObjectAction(callback)); })
        .Static("RemoveUIEffect", [](GameObject* effect) { CoreUtil::RemoveUIEffect(effect); })
        .Static("OnAuraRemove",
                [](Transform* source, const std::string& auraName) { CoreUtil::OnAuraRemove(source, auraName); })
        .Static("ClearTranBuffEffect", [](Transform* tran) { CoreUtil::ClearTranBuffEffect(tran); })
        .Static("SetEffectClip", [](GameObject* obj, Vector3 pos, float w, float h) { CoreUtil::SetEffectClip(obj, pos, w, h); });
}

// The point arrives as two floats, and CoreUtil builds the vector from them. Only GetTouchPointHit
// and GetTouchPointWenWu take a camera from the script; the other rows leave that choice to the
// code they call.
void BindTouchRows(Class<CoreUtil>& c) {
    c.Static("GetTouchedPartID", [](float x, float y) { return CoreUtil::GetTouchedPartID(x, y); })
        .Static("GetTouchedActor", [](float x, float y) { return CoreUtil::GetTouchedActor(x, y); })
        .Static("GetTouchPointHit", [](engine::Camera* cam, float x, float y) { return CoreUtil::GetTouchPointHit(cam, x, y); })
        .Static("GetTouchPointWenWu",
                [](engine::Camera* cam, float x, float y) { return CoreUtil::GetTouchPointWenWu(cam, x, y); })
        .Static("GetTouchPointUi", [](float x, float y) { return CoreUtil::GetTouchPointUi(x, y); });
}

// Battle slots are addressed by playerIndex together with isOur, so a script must give the same
// pair to FindBattleActor that it used when loading or binding the actor.
void BindBattleRows(Class<CoreUtil>& c) {
    c.Static("SetPlayerToBattlePos",
             [](const LiveArray<Actor>& attackers, const LiveArray<Actor>& enemies) {
                 // Scripts pass two arrays of actors; only the plain actor vectors inside the
                 // wrappers go on to the facade.
                 CoreUtil::SetPlayerToBattlePos(attackers.items, enemies.items);
             })
        .Static("StartBattle", [] { CoreUtil::StartBattle(); })
        .Static("InitBattleActorArray", [] { CoreUtil::InitBattleActorArray(); })
        .Static("LoadBattleActor",
                [](int playerIndex, Record data, bool isOur, int index) {
                    // The record is needed as a raw pointer only while this call runs; data keeps
                    // it alive until the row returns.
                    return CoreUtil::LoadBattleActor(playerIndex, data.get(), isOur, index);
                })
        .Static("BindBattleActor",
                [](int playerIndex, Actor* actor, bool isOur, int index) {
                    CoreUtil::BindBattleActor(playerIndex, actor, isOur, index);
                })
        .Static("FindBattleActor", [](int playerIndex, bool isOur) { return CoreUtil::FindBattleActor(playerIndex, isOur); });
}

// Position and rotation are taken by value, so a script may change its own copies afterwards
// without moving the NPC. AddCityAINpc needs a behaviour number as well; AddCityIdleNpc takes
// none.
void BindCityRows(Class<CoreUtil>& c) {
    c.Static("StartCityAI", [] { CoreUtil::StartCityAI(); })
        .Static("EndCityAI", [] { CoreUtil::EndCityAI(); })
        .Static("ClearCityAIAllObject", [] { CoreUtil::ClearCityAIAllObject(); })
        .Static("SetCityAIMainPlayer", [](Actor* actor) { CoreUtil::SetCityAIMainPlayer(actor); })
        .Static("PrepareActor", [](Actor* actor) { CoreUtil::PrepareActor(actor); })
        .Static("AddCityAINpc",
                [](Actor* actor, Vector3 position, Quaternion rotation, int aiType) {
                    CoreUtil::AddCityAINpc(actor, position, rotation, aiType);
                })
        .Static("AddCityIdleNpc", [](Actor* actor, Vector3 position, Quaternion rotation) {
            CoreUtil::AddCityIdleNpc(actor, position, rotation);
        });
}

// What the effect rows act on, as scripts see it: a particle system's playback state, and the
// clip-area component the facade adds.
void BindEffectTypes(engine::lua::State& s) {
    using engine::ParticleSystem;
    // The properties have getters only. A script reads the playback state here and changes it
    // through rows such as PlayEffect, PauseEffect and StopEffect.
    Class<ParticleSystem>(s, "ParticleSystem")
        .Base<engine::Component>()
        .Property("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
        .Property("isPaused", [](const ParticleSystem& p) { return p.isPaused(); })
        .Property("isStopped", [](const ParticleSystem& p) { return p.isStopped(); })
        .Property("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); })
        .Property("time", [](const ParticleSystem& p) { return p.time(); });
    // SetArea takes the same position, width and height as the SetEffectClip row, but works on a
    // clip component the script already holds, where that row starts from a GameObject.
    Class<EffectClip>(s, "Zirvel.EffectClip")
        .Base<engine::Behaviour>()
        .Method("SetArea", [](EffectClip& c, Vector3 pos, float w, float h) { c.SetArea(pos, w, h); });
}

}  // namespace

// The two effect types name engine::Component and engine::Behaviour as bases; those get their own
// script classes in BindEngineClasses. The class object c lives only for this call, and every row
// has been added to it by the time it goes out of scope.
void BindCoreUtilActors(engine::lua::State& state) {
    BindEffectTypes(state);
    Class<CoreUtil> c(state, "Zirvel.CoreUtil");
    BindActorRows(c);
    BindEffectRows(c);
    BindTouchRows(c);
    BindBattleRows(c);
    BindCityRows(c);
}

}  // namespace zirvel
