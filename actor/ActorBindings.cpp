/*
 * Registers the actor types with the Lua state under "Zirvel." names, so that scripts can create,
 * dress, animate and move actors. The bindings are mostly thin lambdas that forward to the C++
 * method; the rest convert what crosses the border: enums travel as ints, appearance records as
 * shared pointers or copies, and Lua functions as std::function callbacks. A script typically
 * fills an AppearanceData, passes it to ActorManager's LoadActor and works on the resulting Actor.
 * BindActors covers the runtime types, and BindActorAnimList adds the animation configuration
 * separately.
 */
#include "actor/ActorBindings.h"

#include <memory>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/ActorSkeleton.h"
#include "actor/AnimatorCom.h"
#include "actor/Character.h"
#include "actor/ImportFBXConst.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace zirvel {

using engine::lua::LuaFunctionRef;
using Record = std::shared_ptr<AppearanceData>;

// The quoted names are what scripts look up at run time. Renaming a C++ member leaves its script
// name intact, but changing a string breaks the scripts that use it without any compile error. The
// same goes for the order of a lambda's parameters, which is the order of the script's arguments.
// Records are passed as shared_ptr, so a script and C++ can hold the same one; the lambdas hand
// the raw pointer on, and an empty Record therefore reaches the C++ method as null.
void BindActors(engine::lua::State& state) {
    // These names give scripts the animation states, while Actor's AnimState and ActorManager's
    // LoadActor take the state as a plain int. Each value comes from the C++ enumerator, so
    // reordering the enum needs no change here, but a new state is unknown to scripts until it
    // gets a line. Count is exported along with the states.
    engine::lua::Enum<PlayerAnimState>(state, "Zirvel.PlayerAnimState")
        .Value("Story", PlayerAnimState::Story)
        .Value("LoveBusy", PlayerAnimState::LoveBusy)
        .Value("LoveF2F", PlayerAnimState::LoveF2F)
        .Value("ClothShow1", PlayerAnimState::ClothShow1)
        .Value("ClothShow2", PlayerAnimState::ClothShow2)
        .Value("ClothShow3", PlayerAnimState::ClothShow3)
        .Value("ClothShow4", PlayerAnimState::ClothShow4)
        .Value("ClothShow5", PlayerAnimState::ClothShow5)
        .Value("ClothShow6", PlayerAnimState::ClothShow6)
        .Value("ClothShow7", PlayerAnimState::ClothShow7)
        .Value("Battle", PlayerAnimState::Battle)
        .Value("Count", PlayerAnimState::Count);
    // The constructor returns a shared_ptr, so a record made by a script can be passed straight to
    // the functions that take a Record. Writing a field changes only this record. An actor is
    // changed by handing the record to its LoadData, since Actor's m_data gives out copies.
    engine::lua::Class<AppearanceData>(state, "Zirvel.AppearanceData")
        .Ctor([] { return std::make_shared<AppearanceData>(); })
        .Field("id", &AppearanceData::id)
        .Field("gender", &AppearanceData::gender)
        .Field("hair", &AppearanceData::hair)
        .Field("head", &AppearanceData::head)
        .Field("body", &AppearanceData::body)
        .Field("attach1", &AppearanceData::attach1)
        .Field("attach2", &AppearanceData::attach2)
        .Field("attach_effect", &AppearanceData::attach_effect)
        .Field("skeleton", &AppearanceData::skeleton)
        .Field("footprint", &AppearanceData::footprint)
        .Field("idle", &AppearanceData::idle)
        .Field("faceCode", &AppearanceData::faceCode)
        .Method("Copy", [](AppearanceData& d, Record s) { d.Copy(s.get()); })
        .Method("IsSame", [](const AppearanceData& d, Record s) { return d.IsSame(s.get()); })
        .Method("ClearDataBeforeReturnPool", [](AppearanceData& d) { d.ClearDataBeforeReturnPool(); })
        .Method("ToString", [](const AppearanceData& d) { return d.ToString(); });
    // There is no constructor here: in these bindings scripts obtain this type from ActorManager's
    // GetAppearanceById, as a copy. Export turns it into an AppearanceData wrapped in a Record,
    // which can go directly to LoadData or LoadActor. The two types are not interchangeable: this
    // one has role and appendix, while footprint and faceCode exist only on AppearanceData.
    engine::lua::Class<RoleAppearanceData>(state, "Zirvel.RoleAppearanceData")
        .Field("id", &RoleAppearanceData::id)
        .Field("role", &RoleAppearanceData::role)
        .Field("gender", &RoleAppearanceData::gender)
        .Field("body", &RoleAppearanceData::body)
        .Field("hair", &RoleAppearanceData::hair)
        .Field("attach1", &RoleAppearanceData::attach1)
        .Field("appendix", &RoleAppearanceData::appendix)
        .Field("head", &RoleAppearanceData::head)
        .Field("attach2", &RoleAppearanceData::attach2)
        .Field("attach_effect", &RoleAppearanceData::attach_effect)
        .Field("skeleton", &RoleAppearanceData::skeleton)
        .Field("idle", &RoleAppearanceData::idle)
        .Method("Export", [](const RoleAppearanceData& r) { return Record(r.Export()); });
    // The bone functions return engine objects that belong to the skeleton's hierarchy, not
    // copies, so moving a returned bone moves the actor's own. The rootBone property unwraps the
    // stored reference and has no setter, so scripts can read it but not replace it.
    engine::lua::Class<ActorSkeleton>(state, "Zirvel.ActorSkeleton")
        .Base<ReusablePrefab>()
        .Method("LookBonesLookup", [](ActorSkeleton& s) { return s.LookBonesLookup(); })
        .Method("GetBoneByName", [](ActorSkeleton& s, const std::string& n) { return s.GetBoneByName(n); })
        .Method("GetBoneInSkeleton", [](ActorSkeleton& s, engine::Transform* t) { return s.GetBoneInSkeleton(t); })
        .Property("rootBone", [](const ActorSkeleton& s) { return s.rootBone.get(); });
    // A Property with one function is read only, such as Skeleton or IsSpeeching. One with two
    // goes through the setter, so assigning AnimState or moveSpeed runs set_AnimState or
    // set_moveSpeed rather than just storing a number. The Field entries bind the member itself,
    // so writing m_footprintEnable runs no actor code. Watch the argument order of the play
    // methods: PlayCurIdelAnimation takes both indices and then the bool, while
    // PlayAnimationWithIndex has the bool between them. Level and show state arrive as ints and
    // are cast without a range check, so a script must pass the number of an existing enumerator.
    engine::lua::Class<Actor>(state, "Zirvel.Actor")
        .Base<engine::Behaviour>()
        .Property("Skeleton", [](const Actor& a) { return a.Skeleton(); })
        .Property("AppearanceLevel", [](const Actor& a) { return static_cast<int>(a.AppearanceLevel()); })
        .Property("AnimState", [](const Actor& a) { return a.AnimState(); }, [](Actor& a, int s) { a.set_AnimState(s); })
        .Property("isPlayer", [](const Actor& a) { return a.isPlayer(); }, [](Actor& a, bool p) { a.set_isPlayer(p); })
        .Property("AppearanceID", [](const Actor& a) { return a.AppearanceID(); })
        .Property("uid", [](const Actor& a) { return a.uid; }, [](Actor& a, int u) { a.uid = u; })
        .Property("moveSpeed", [](const Actor& a) { return a.moveSpeed(); }, [](Actor& a, float s) { a.set_moveSpeed(s); })
        .Property("IsSpeeching", [](const Actor& a) { return a.IsSpeeching(); })
        .Field("m_touchable", &Actor::m_touchable)
        .Field("m_useInstantiate", &Actor::m_useInstantiate)
        .Field("m_attachEffectEnable", &Actor::m_attachEffectEnable)
        .Field("m_footprintEnable", &Actor::m_footprintEnable)
        // A copy of the actor's record (nil without one); change it through LoadData.
        .Property("m_data", [](const Actor& a) { return a.m_data ? std::make_shared<AppearanceData>(*a.m_data) : Record(); })
        .Method("LoadData", [](Actor& a, Record d, int lod) { a.LoadData(d.get(), static_cast<AppearanceLevel>(lod)); })
        .Method("LoadActor", [](Actor& a) { a.LoadActor(); })
        .Method("ChangePart", [](Actor& a, const std::string& n, int i) { a.ChangePart(n, i); })
        .Method("IsDataValid", [](const Actor& a) { return a.IsDataValid(); })
        .Method("IsActorReady", [](const Actor& a) { return a.IsActorReady(); })
        .Method("SetActorReady", [](Actor& a, bool v) { a.SetActorReady(v); })
        .Method("IsSkeletonReady", [](const Actor& a) { return a.IsSkeletonReady(); })
        .Method("PrepareActor", [](Actor& a) { a.PrepareActor(); })
        .Method("ResetActor", [](Actor& a) { a.ResetActor(); })
        .Method("ClearDataBeforeReturnPool", [](Actor& a) { a.ClearDataBeforeReturnPool(); })
        .Method("LogActor", [](const Actor& a) { return a.LogActor(); })
        .Method("PlayAnimation", [](Actor& a, const std::string& n, int i, bool t) { a.PlayAnimation(n, i, t); })
        .Method("SetIdleState", [](Actor& a, const std::string& n, bool t) { a.SetIdleState(n, t); })
        .Method("PlayCurIdelAnimation", [](Actor& a, int ai, int ii, bool t) { a.PlayCurIdelAnimation(ai, ii, t); })
        .Method("PlayAnimationWithIndex", [](Actor& a, int ai, bool t, int ii) { a.PlayAnimationWithIndex(ai, t, ii); })
        .Method("PlayCurIdleAnimation", [](Actor& a, int ai, bool t) { a.PlayCurIdleAnimation(ai, t); })
        .Method("SetIdleIndex", [](Actor& a, int i, bool t) { a.SetIdleIndex(i, t); })
        .Method("ResetIdleAnim", [](Actor& a, bool t) { a.ResetIdleAnim(t); })
        .Method("ResetAnimator", [](Actor& a, bool e) { a.ResetAnimator(e); })
        .Method("ResetToIdle", [](Actor& a) { a.ResetToIdle(); })
        .Method("GetCurrentAnimList", [](const Actor& a) { return a.GetCurrentAnimList(); })
        .Method("GetAnimationIsPlay", [](const Actor& a) { return a.GetAnimationIsPlay(); })
        .Method("SetAnimatorKeepShow", [](Actor& a, bool k) { a.SetAnimatorKeepShow(k); })
        .Method("IsAnimatorKeepShow", [](const Actor& a) { return a.IsAnimatorKeepShow(); })
        .Method("SetAnimatorSpeed", [](Actor& a, float s) { a.SetAnimatorSpeed(s); })
        .Method("PlayAttachesAnimator", [](Actor& a) { a.PlayAttachesAnimator(); })
        .Method("GetBoneByName", [](const Actor& a, const std::string& n) { return a.GetBoneByName(n); })
        .Method("ShowActorAllParts", [](Actor& a, bool s) { a.ShowActorAllParts(s); })
        .Method("SetAppearanceShowState", [](Actor& a, int s) { a.SetAppearanceShowState(static_cast<AppearanceShowState>(s)); })
        .Method("GetCurrentShowState", [](const Actor& a) { return static_cast<int>(a.GetCurrentShowState()); })
        .Method("SetActorLayer", [](Actor& a, int l) { a.SetActorLayer(l); })
        .Method("GetActorLayer", [](const Actor& a) { return a.GetActorLayer(); })
        .Method("ResetFaceMotion", [](Actor& a) { a.ResetFaceMotion(); })
        .Method("SetEyeEnable", [](Actor& a, bool e) { a.SetEyeEnable(e); })
        .Method("ProcessKneadBone", [](Actor& a, int g, float v) { a.ProcessKneadBone(g, v); })
        .Method("ProcessFacePaint", [](Actor& a, int g, float v) { a.ProcessFacePaint(g, v); })
        .Method("StartKneadFace", [](Actor& a) { a.StartKneadFace(); })
        .Method("StopKneadface", [](Actor& a) { a.StopKneadface(); })
        .Method("SetSelectedKneadFaceBone", [](Actor& a, int id, float x, float y) { a.SetSelectedKneadFaceBone(id, x, y); })
        .Method("ToggleAttachEffect", [](Actor& a, bool t) { a.ToggleAttachEffect(t); })
        .Method("GetAttachEffect", [](const Actor& a) { return a.GetAttachEffect(); })
        .Method("ToggleAttachesShow", [](Actor& a, bool t) { a.ToggleAttachesShow(t); })
        .Method("RefreshAttachShowState", [](Actor& a) { a.RefreshAttachShowState(); })
        .Method("GetAttachbyPartName", [](const Actor& a, const std::string& p) { return a.GetAttachbyPartName(p); })
        .Method("ChangeAttach", [](Actor& a, const std::string& p, int id) { a.attaches()->ChangeAttach(p, id); })
        .Method("GetSpeechSpeed", [](const Actor& a) { return a.GetSpeechSpeed(); })
        .Method("SetSpeechSpeed", [](Actor& a, float s) { a.SetSpeechSpeed(s); })
        .Method("SetPhysicalSystemUpdate", [](Actor& a, bool u) { a.SetPhysicalSystemUpdate(u); })
        .Method("SetDialogPhysicalSystemUpdate", [](Actor& a, bool u) { a.SetDialogPhysicalSystemUpdate(u); })
        .Method("ResetSpringBones", [](Actor& a) { a.ResetSpringBones(); })
        .Method("SetSpringManagerParameters", [](Actor& a, float s, float d) { a.SetSpringManagerParameters(s, d); })
        .Method("SetUpBattleCom", [](Actor& a) { a.SetUpBattleCom(); })
        .Method("DestroyBattleCom", [](Actor& a) { a.DestroyBattleCom(); })
        .Method("SetTouchable", [](Actor& a, bool t) { a.SetTouchable(t); })
        .Method("AddTouchAreaCom", [](Actor& a) { a.AddTouchAreaCom(); })
        .Method("GetPartIdByBoneName", [](const Actor& a, const std::string& n) { return a.GetPartIdByBoneName(n); })
        .Method("SetParent", [](Actor& a, engine::Transform* p, bool stays) { a.SetParent(p, stays); })
        .Method("Relocate", [](Actor& a, engine::Vector3 p, engine::Quaternion r) { a.Relocate(p, r); })
        .Method("RelocateLocal", [](Actor& a, engine::Vector3 p, engine::Quaternion r) { a.RelocateLocal(p, r); })
        .Method("HideFromSight", [](Actor& a) { a.HideFromSight(); })
        .Method("AttachToTarget", [](Actor& a, engine::Transform* t) { a.AttachToTarget(t); })
        .Method("AttachToActor", [](Actor& a, Actor* other) { a.AttachToActor(other); })
        .Method("EnableMobileControl", [](Actor& a) { a.EnableMobileControl(); })
        .Method("DisableMobileControl", [](Actor& a) { a.DisableMobileControl(); })
        .Method("GetCameraPoint", [](Actor& a) { return a.GetCameraPoint(); })
        .Method("TracePath", [](Actor& a, engine::Component* path, float pos, bool reverse, float offset) {
            // The path is typed as the base engine::Component, so this binding depends on no
            // particular path class. The four arguments are passed on in the order the script
            // gives them.
            a.TracePath(path, pos, reverse, offset);
        })
        .Method("RemoveTracer", [](Actor& a) { a.RemoveTracer(); })
        .Method("SetupCollider", [](Actor& a) { a.SetupCollider(); })
        .Method("RemoveCollider", [](Actor& a) { a.RemoveCollider(); })
        .Method("AttachRoleHUD",
                [](Actor& a, const std::string& package, const std::string& item, LuaFunctionRef callback) {
                    // Stays an empty std::function if the script gives no callback, so
                    // AttachRoleHUD can tell that nobody is waiting. Wrapping the missing function
                    // regardless would hide that.
                    Actor::HudCallback onHud;
                    // A function of a script state that has since been closed is not called.
                    if (callback) onHud = [callback](engine::Behaviour* hud) {
                        // The reference is captured by value, so it lives as long as the stored
                        // callback and not just for this call. The outer test looks at the
                        // function when the HUD is requested, this one when the HUD is delivered.
                        if (callback) callback.Invoke(hud);
                    };
                    // The callback is moved into the actor, and onHud must not be used after this
                    // line.
                    a.AttachRoleHUD(package, item, std::move(onHud));
                })
        .Method("DetachRoleHUD", [](Actor& a) { a.DetachRoleHUD(); })
        .Method("GetBounds", [](Actor& a) { return a.GetBounds(); })
        .Method("CanGuide", [](Actor& a) { return a.CanGuide(); });
    // The movement controller that mobile control puts on the actor's object.
    engine::lua::Class<Character>(state, "Zirvel.Character")
        .Base<engine::Behaviour>()
        .Method("Move", [](Character& c, engine::Vector3 move, bool hasMove) { c.Move(move, hasMove); })
        .Method("MoveToDestination", [](Character& c, engine::Vector3 to) { c.MoveToDestination(to); })
        .Method("MoveToDestinationDirect",
                [](Character& c, engine::Vector3 to, engine::Quaternion r) { c.MoveToDestinationDirect(to, r); })
        .Method("IsAutoMoving", [](const Character& c) { return c.IsAutoMoving(); });
    // Instance is bound as a function, so the manager is looked up when a script reads the
    // property and not when the bindings are made. CreateActor is static and needs no manager
    // object, while the other functions are called on the instance. PlayerData hands out a fresh
    // copy on each read: editing it leaves the manager's record alone, and a script passes the
    // edited record back through UpdatePlayerAppearanceData or UpdatePlayerApp.
    // FindSuitableActorInPool takes no argument from scripts and passes null for the C++
    // parameter.
    engine::lua::Class<ActorManager>(state, "Zirvel.ActorManager")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return ActorManager::Instance(); })
        .Static("CreateActor", [](const std::string& n) { return ActorManager::CreateActor(n); })
        .Method("LoadActor",
                [](ActorManager& m, Record d, int showWhat, int animState, LuaFunctionRef cb, LuaFunctionRef ready, int lod) {
                    // The two callbacks are converted separately, so a script may give either,
                    // both or neither. One that is not given stays an empty std::function.
                    std::function<void(Actor*)> onSkeleton;
                    // The lambda keeps its own copy of the Lua reference, because the parameter cb
                    // is gone once this binding returns, and loading may finish later. The
                    // script's function receives the actor as its single argument.
                    if (cb) onSkeleton = [cb](Actor* a) { cb.Invoke(a); };
                    std::function<void()> onReady;
                    // This callback carries no arguments, so a script that needs the actor here
                    // has to take it from the first callback or from the return value of
                    // LoadActor.
                    if (ready) onReady = [ready] { ready.Invoke(); };
                    // The record is lent as a raw pointer, and the shared_ptr parameter keeps it
                    // alive at least until this call returns. Both numbers are cast to their enums
                    // unchecked, whereas animState stays an int. The callbacks are moved, as
                    // nothing below uses them.
                    return m.LoadActor(d.get(), static_cast<ShowActorItemType>(showWhat), animState, std::move(onSkeleton),
                                       std::move(onReady), static_cast<AppearanceLevel>(lod));
                })
        .Method("UnloadActor", [](ActorManager& m, Actor* a, bool exclude) { m.UnloadActor(a, exclude); })
        .Method("FindSuitableActorInPool", [](ActorManager& m) { return m.FindSuitableActorInPool(nullptr); })
        .Method("SetOriginPosition", [](ActorManager& m, Actor* a, bool active) { m.SetOriginPosition(a, active); })
        .Property("PlayerData", [](ActorManager& m) { return std::make_shared<AppearanceData>(*m.PlayerData()); })
        .Method("UpdatePlayerAppearanceData", [](ActorManager& m, Record d) { m.UpdatePlayerAppearanceData(d.get()); })
        .Method("UpdatePlayerApp", [](ActorManager& m, Record d) { m.UpdatePlayerApp(d.get()); })
        .Method("GetAppearanceById", [](const ActorManager& m, int id) {
            // The manager returns a pointer to its own entry, or null for an id it does not know.
            // That pointer is not given to the script, which could hold on to it for longer than
            // the entry exists or write into the manager's data through it.
            const RoleAppearanceData* r = m.GetAppearanceById(id);
            // A known id yields a copy of the entry and an unknown one an empty optional, so
            // scripts must test the result before reading its fields.
            return r ? std::optional<RoleAppearanceData>(*r) : std::nullopt;
        })
        .Property("poolCount", [](const ActorManager& m) { return static_cast<int>(m.poolCount()); });
    // All of these are static calls on plain values, so scripts use them without an object or a
    // loaded actor. GenerateSkinID goes from four numbers to one id, and the functions that take
    // an id start from such a number. IsNpc is the exception among the queries: its argument is g,
    // the same short name as the first number of GenerateSkinID, and not a whole id.
    engine::lua::Class<ImportFBXConst>(state, "Zirvel.ImportFBXConst")
        .Static("GenerateSkinID", [](int g, int t, int p, int r) { return ImportFBXConst::GenerateSkinID(g, t, p, r); })
        .Static("GetGender", [](int id) { return ImportFBXConst::GetGender(id); })
        .Static("GetRoleIndex", [](int id) { return ImportFBXConst::GetRoleIndex(id); })
        .Static("GetPartIndex", [](int id) { return ImportFBXConst::GetPartIndex(id); })
        .Static("GetPartID", [](int id) { return ImportFBXConst::GetPartID(id); })
        .Static("IsNpc", [](int g) { return ImportFBXConst::IsNpc(g); })
        .Static("GetSkinName", [](int id) { return ImportFBXConst::GetSkinName(id); })
        .Static("GetSkinPath", [](int id, const std::string& f, int lod) {
            // The level of detail is cast from the script's int without a check, as in LoadData
            // and LoadActor.
            return ImportFBXConst::GetSkinPath(id, f, static_cast<AppearanceLevel>(lod));
        })
        .Static("GetSkeletonName", [](int id, int i) { return ImportFBXConst::GetSkeletonName(id, i); })
        .Static("GetAttachConfigPath", [](int id) { return ImportFBXConst::GetAttachConfigPath(id); });
}

// The actors' animation configuration; its base class comes with the data asset bindings.
void BindActorAnimList(engine::lua::State& state) {
    // The fields follow a pattern: each of the four idles has its own entry, one transition to
    // each of the other three and a list of actions, which makes 4 x 5 = 20, followed by five that
    // belong to no idle. A fifth idle would need its own five lines and also a transition from
    // each of the existing four. The strings match the C++ member names exactly.
    engine::lua::Class<ActorAnimList>(state, "Zirvel.ActorAnimList")
        .Base<AssetReportableScriptObject>()
        .Field("idle1", &ActorAnimList::idle1)
        .Field("idle1toidle2", &ActorAnimList::idle1toidle2)
        .Field("idle1toidle3", &ActorAnimList::idle1toidle3)
        .Field("idle1toidle4", &ActorAnimList::idle1toidle4)
        .Field("idle1_actions", &ActorAnimList::idle1_actions)
        .Field("idle2", &ActorAnimList::idle2)
        .Field("idle2toidle3", &ActorAnimList::idle2toidle3)
        .Field("idle2toidle1", &ActorAnimList::idle2toidle1)
        .Field("idle2toidle4", &ActorAnimList::idle2toidle4)
        .Field("idle2_actions", &ActorAnimList::idle2_actions)
        .Field("idle3", &ActorAnimList::idle3)
        .Field("idle3toidle2", &ActorAnimList::idle3toidle2)
        .Field("idle3toidle1", &ActorAnimList::idle3toidle1)
        .Field("idle3toidle4", &ActorAnimList::idle3toidle4)
        .Field("idle3_actions", &ActorAnimList::idle3_actions)
        .Field("idle4", &ActorAnimList::idle4)
        .Field("idle4toidle1", &ActorAnimList::idle4toidle1)
        .Field("idle4toidle2", &ActorAnimList::idle4toidle2)
        .Field("idle4toidle3", &ActorAnimList::idle4toidle3)
        .Field("idle4_actions", &ActorAnimList::idle4_actions)
        .Field("walk", &ActorAnimList::walk)
        .Field("run", &ActorAnimList::run)
        .Field("stun", &ActorAnimList::stun)
        .Field("hitback", &ActorAnimList::hitback)
        .Field("specialActions", &ActorAnimList::specialActions)
        .Static("ReportAsset", [](const std::string& name, int gender) {
            // The C++ function fills a vector passed by reference, which a script cannot supply. A
            // local list takes the results and becomes the return value.
            std::vector<std::string> list;
            // The call is static, so the assets for a name and gender can be listed without an
            // ActorAnimList object.
            ActorAnimList::ReportAsset(name, gender, list);
            // The list starts empty on each call, so results from earlier calls do not pile up,
            // and a call that reports nothing returns an empty list.
            return list;
        });
}

}  // namespace zirvel
