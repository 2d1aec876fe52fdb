// The render module's entries in the type registry and its content loader.

#include "engine/assets/AssetLoaders.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowProjector.h"

namespace engine {

namespace {

// A .ppprofile (the form is documented on PostProcessProfile).
Object* LoadProfile(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* profile = new PostProcessProfile();
    profile->set_name(r.name);
    r.publish(profile);
    profile->Read(doc, r.read);
    r.read.Resolve();
    return profile;
}

}  // namespace

void RegisterRenderTypes(TypeRegistry& r) {
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                  {"SolidColor", CameraClearFlags::SolidColor},
                                                  {"Depth", CameraClearFlags::Depth},
                                                  {"Nothing", CameraClearFlags::Nothing}});
    r.Enum<ShadowCastingMode>("ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                    {"On", ShadowCastingMode::On},
                                                    {"TwoSided", ShadowCastingMode::TwoSided},
                                                    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    r.Record<Mesh>("Mesh")
        .Field("name", &Mesh::name)
        .Field("vertexCount", &Mesh::vertexCount)
        .Field("triangleCount", &Mesh::triangleCount)
        .Field("subMeshCount", &Mesh::subMeshCount);
    r.Register<Camera>();
    r.Register<Renderer>();
    r.Register<MeshRenderer>();
    r.Register<SkinnedMeshRenderer>();
    r.Register<ParticleSystemRenderer>();
    r.Register<MeshFilter>();
    r.Register<ParticleSystem>();
    r.Register<ShadowProjector>();
    r.Declare<RenderTexture, Texture>("RenderTexture");
    r.Declare<PostProcessProfile, Asset>("PostProcessProfile");
    r.Register<PostProcessVolume>();
    r.Register<PostProcessLayer>();
    AssetLoaders::Register(BundleAssetKind::PostProcessProfile, LoadProfile);
}

}  // namespace engine
