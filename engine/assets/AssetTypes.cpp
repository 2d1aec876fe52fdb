// The type registry's first entries: the scene objects and the asset kinds of this module. The
// modules above register their own types with their own registration function.

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Shader.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

void RegisterSceneTypes(TypeRegistry& r) {
    r.DeclareRoot<Object>("Object");
    r.Declare<GameObject, Object>("GameObject");
    r.Declare<Component, Object>("Component");
    r.Declare<Transform, Component>("Transform");
    r.Declare<Behaviour, Component>("Behaviour");
}

void RegisterAssetKinds(TypeRegistry& r) {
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

void RegisterAssetTypes(TypeRegistry& registry) {
    RegisterSceneTypes(registry);
    RegisterAssetKinds(registry);
}

}  // namespace engine
