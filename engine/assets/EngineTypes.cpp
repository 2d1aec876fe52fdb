// The engine's own entries in the type registry. Modules that come later add a line here for
// their registration function, so that every engine type is known before content is read.

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/timeline/PlayableDirector.h"

namespace engine {

// In engine/render/RenderTypes.cpp.
void RegisterRenderTypes(TypeRegistry& r);

namespace {

// Bases come before the types that name them: Object is the root, then Component, and only then
// Transform and Behaviour. Keep that order when adding a type, since a line here refers to its
// base by C++ type and relies on it being declared already.
void RegisterSceneTypes(TypeRegistry& r) {
    r.DeclareRoot<Object>("Object");
    r.Declare<GameObject, Object>("GameObject");
    r.Declare<Component, Object>("Component");
    r.Declare<Transform, Component>("Transform");
    r.Declare<Behaviour, Component>("Behaviour");
}


// AudioMixer names Asset as its base, so this has to run after RegisterAssetTypes.
void RegisterAudioTypes(TypeRegistry& r) {
    r.Declare<AudioMixer, Asset>("AudioMixer");
    r.Register<AudioSource>();
    r.Register<AudioListener>();
}

void RegisterTimelineTypes(TypeRegistry& r) {
    // Each string is paired by hand with its enumerator. Renaming an enumerator in C++ leaves the
    // registered text as it was, and a new enumerator stays unknown to the registry until a pair
    // is added here.
    r.Enum<DirectorUpdateMode>("DirectorUpdateMode", {{"GameTime", DirectorUpdateMode::GameTime},
                                                      {"UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime},
                                                      {"Manual", DirectorUpdateMode::Manual}});
    r.Enum<DirectorWrapMode>("DirectorWrapMode",
                             {{"Hold", DirectorWrapMode::Hold}, {"Loop", DirectorWrapMode::Loop}, {"None", DirectorWrapMode::None}});
    r.Register<PlayableAsset>();
    r.Register<TimelineAsset>();
    r.Register<PlayableDirector>();
}

void RegisterAnimTypes(TypeRegistry& r) {
    // A record lists its fields one by one as a name and a member pointer. A member added to the
    // struct is not picked up until it gets its own Field line.
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
    r.Register<AnimationClip>();
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("motion", &AnimatorState::motion)
        .Field("speed", &AnimatorState::speed);
    r.Register<AnimatorController>();
    r.Register<Animator>();
    r.Record<SkeletonAnimationInfo>("SkeletonAnimationInfo")
        .Field("name", &SkeletonAnimationInfo::name)
        .Field("duration", &SkeletonAnimationInfo::duration);
    r.Register<SkeletonAnimation>();
}

// Asset leads because the lines below build on it, and Texture precedes Texture2D for the same
// reason. AssetBundle is declared directly under Object, so it does not count as an Asset.
void RegisterAssetTypes(TypeRegistry& r) {
    r.Declare<Asset, Object>("Asset");
    r.Declare<TextAsset, Asset>("TextAsset");
    r.Declare<Texture, Asset>("Texture");
    r.Declare<Texture2D, Texture>("Texture2D");
    r.Declare<Sprite, Asset>("Sprite");
    r.Declare<AudioClip, Asset>("AudioClip");
    r.Declare<Font, Asset>("Font");
    r.Declare<Shader, Asset>("Shader");
    r.Declare<Material, Asset>("Material");
    r.DeclareDataAssetRoot<ScriptableObject, Asset>("ScriptableObject");
    r.Declare<AssetBundle, Object>("AssetBundle");
}

}  // namespace

// The order matters: scene types supply Object and Component, asset types then supply Asset, and
// the later groups build on these. A new module's call belongs after the groups whose types it
// uses as bases.
void RegisterEngineTypes(TypeRegistry& registry) {
    RegisterSceneTypes(registry);
    RegisterAssetTypes(registry);
    RegisterRenderTypes(registry);
    RegisterAudioTypes(registry);
    RegisterTimelineTypes(registry);
    RegisterAnimTypes(registry);
}

}  // namespace engine
