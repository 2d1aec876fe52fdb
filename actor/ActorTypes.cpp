/*
 * Makes the actor subsystem known to the engine's type registry: component classes, data assets,
 * enums and plain records, plus the messages two of the components answer. Everything happens in
 * one call, which first runs the registration functions of the render, bind target and face
 * subsystems and then works through the actor's own types. Classes such as ActorSkeleton name
 * their fields in their own Describe, while enums and records have their names listed here.
 */
#include "actor/ActorTypes.h"

#include "actor/Actor.h"
#include "actor/Character.h"
#include "actor/ActorAttachItem.h"
#include "actor/ActorFootPrint.h"
#include "actor/ActorManager.h"
#include "actor/ActorSkeleton.h"
#include "actor/ActorStateBehaviours.h"
#include "actor/AnimatorCom.h"
#include "actor/AppearanceData.h"
#include "actor/BattleCom.h"
#include "actor/SkillSequenceConfigItem.h"
#include "actor/BindTarget.h"
#include "actor/EffectManager.h"
#include "actor/KneadFaceData.h"
#include "actor/TouchAreaCom.h"
#include "actor/RoleAttachItem.h"
#include "actor/SpeechCom.h"
#include "actor/SpringManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/lipsync/LipSync.h"
#include "render/RenderTypes.h"

namespace zirvel {

// A new component or data asset of this subsystem needs a line here as well as its ZIRVEL_TYPE and
// Describe; declaring the class does not add it to this list.
void RegisterActorTypes() {
    RegisterRenderGameTypes();
    RegisterBindTarget();
    KneadFace::RegisterKneadFaceTypes();
    engine::TypeRegistry::Get().Register<Actor>();
    RegisterSkillTypes();
    engine::TypeRegistry::Get().Register<BattleCom>();
    engine::TypeRegistry::Get().Register<ReusableActor>();
    engine::TypeRegistry::Get().Register<ActorManager>();
    engine::TypeRegistry::Get().Register<ActorSkeleton>();
    engine::TypeRegistry::Get().Register<Character>();
    engine::TypeRegistry::Get().Register<SkinInfo>();
    engine::TypeRegistry::Get().Register<SkinData>();
    engine::TypeRegistry::Get().Register<VisibleSkeleton>();
    engine::TypeRegistry::Get().Register<RoleAttachItem>();
    engine::TypeRegistry::Get().Register<ActorAnimList>();
    engine::TypeRegistry::Get().Register<BodyShowBehaviour>();
    engine::TypeRegistry::Get().Register<FaceStateControl>();
    engine::TypeRegistry::Get().Register<AnimatorEventCom>();
    engine::TypeRegistry::Get().Register<AnimatorEventHandler>();
    // The class registration does not cover clip events: the message names are tied to the
    // handler's methods by this separate call.
    AnimatorEventHandler::RegisterMessages();
    engine::TypeRegistry::Get().Register<ActorFootPrint>();
    ActorFootPrint::RegisterMessages();
    // The same registry as above, held by reference to shorten the calls that follow.
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    r.Register<BuildAsset>();
    // Each pair ties a text name to an enumerator. The list is written by hand, so an enumerator
    // added to EffectType has no name in the registry until a pair is added here.
    r.Enum<EffectType>("EffectType", {{"Duration", EffectType::Duration}, {"Anim", EffectType::Anim},
                                      {"Buff", EffectType::Buff}, {"Normal", EffectType::Normal}});
    r.Enum<EffectRootType>("EffectRootType", {{"Source", EffectRootType::Source}, {"Target", EffectRootType::Target},
                                              {"Room", EffectRootType::Room}, {"TargetSpace", EffectRootType::TargetSpace},
                                              {"SourceSpace", EffectRootType::SourceSpace},
                                              {"TargetSingle", EffectRootType::TargetSingle}});
    r.Enum<RotationType>("RotationType", {{"None", RotationType::None}, {"SpaWorld", RotationType::SpaWorld},
                                          {"SpaParent", RotationType::SpaParent}});
    r.Enum<EffectAnimType>("EffectAnimType", {{"PlayAnim", EffectAnimType::PlayAnim}, {"FlyToTarget", EffectAnimType::FlyToTarget}});
    r.Enum<EffectSpace>("EffectSpace", {{"World", EffectSpace::World}, {"Self", EffectSpace::Self}});
    r.Register<EffectConfigItem>();
    r.Register<EffectItem>();
    r.Register<DurationEffect>();
    r.Register<AnimEffect>();
    r.Register<BuffEffect>();
    r.Register<EffectManager>();
    r.Enum<ColliderType>("ColliderType", {{"BOX", ColliderType::BOX}, {"CAPSULE", ColliderType::CAPSULE}, {"SPHERE", ColliderType::SPHERE}});
    // The record's fields are spelled out here instead of in a Describe function. The quoted text
    // is the name a field is known by, so renaming the C++ member alone leaves that name
    // unchanged, while a new member stays unknown until it gets a line.
    r.Record<TouchAreaConfig>("TouchAreaConfig")
        .Field("center", &TouchAreaConfig::center)
        .Field("type", &TouchAreaConfig::type)
        .Field("height", &TouchAreaConfig::height)
        .Field("width", &TouchAreaConfig::width)
        .Field("radius", &TouchAreaConfig::radius)
        .Field("size", &TouchAreaConfig::size)
        .Field("direction", &TouchAreaConfig::direction)
        .Field("boneName", &TouchAreaConfig::boneName)
        .Field("partID", &TouchAreaConfig::partID);
    r.Register<TouchReactionAreaConfigItem>();
    // Listed by hand like TouchAreaConfig. The rotation is held as Euler angles, and the place of
    // attachment is given by socket name, not by a reference to a bone.
    r.Record<AttachInfo>("AttachInfo")
        .Field("localPosition", &AttachInfo::localPosition)
        .Field("eulerAngles", &AttachInfo::eulerAngles)
        .Field("localScale", &AttachInfo::localScale)
        .Field("socketName", &AttachInfo::socketName);
    r.Register<ActorAttachItem>();
    r.Register<ActorAttachConfig>();
    r.Register<SpringPlatform>();
    // Unlike the other enums here, this one passes a further argument, true, after its pairs; keep
    // it when the pairs are edited.
    r.Enum<ColliderPart>("ColliderPart", {{"Head", ColliderPart::Head}, {"Body", ColliderPart::Body}, {"Arm", ColliderPart::Arm},
                                          {"Leg", ColliderPart::Leg}, {"Shoe", ColliderPart::Shoe}},
                         true);
    // The enum is nested in its class, so its registered name carries the class name too and
    // cannot clash with another enum called Axis.
    r.Enum<SpringCapsuleCollider::Axis>("SpringCapsuleCollider.Axis", {{"X", SpringCapsuleCollider::Axis::X},
                                                                     {"Y", SpringCapsuleCollider::Axis::Y},
                                                                     {"Z", SpringCapsuleCollider::Axis::Z}});
    r.Register<SpringBone>();
    r.Register<SpringCollider>();
    r.Register<SpringSphereCollider>();
    r.Register<SpringCapsuleCollider>();
    r.Register<SpringManager>();
    r.Register<RandomWind>();
    r.Register<DirectedWind>();
    // The lip sync types belong to the engine and come with their own registration function, so
    // additions to them are not made in this list.
    engine::RegisterLipSyncTypes();
    r.Register<AllotAudioSource>();
    r.Register<StopClothSystemUpdate>();
}

}  // namespace zirvel
