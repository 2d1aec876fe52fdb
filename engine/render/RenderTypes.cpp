/*
 * Fills the type registry with the render module's enums, records, components and asset types, and
 * installs two loaders that turn bundle JSON into post-processing profiles and shader variant
 * collections. RegisterRenderTypes does its work on the first call and hands the loaders over as
 * callbacks keyed by asset kind. Both loaders parse first and return null on failure, so no object
 * is allocated for a document that does not parse. A malformed variant entry is skipped and does
 * not fail its collection.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderVariantCollection.h"
#include "engine/render/ShadowProjector.h"

namespace engine {

namespace {

// A .ppprofile (the form is documented on PostProcessProfile).
Object* LoadProfile(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* profile = new PostProcessProfile();
    profile->set_name(r.name);
    // The profile is handed to the request before its content is read, so the request already has
    // the object while Read and Resolve work on its fields.
    r.publish(profile);
    profile->Read(doc, r.read);
    r.read.Resolve();
    return profile;
}

// A .shadervariants (the form is documented on ShaderVariantCollection).
Object* LoadVariants(AssetLoadRequest& r) {
    Json doc;
    if (!AssetLoaders::ParseJson(r, doc)) return nullptr;
    auto* collection = new ShaderVariantCollection();
    collection->set_name(r.name);
    auto list = doc.find("variants");
    // A missing list is accepted silently, while a value of another type draws a warning. Either
    // way the caller gets an empty collection, not null.
    if (list != doc.end() && !list->is_array()) detail::WarnType(r.read, "variants", "a list of variants", *list);
    if (list != doc.end() && list->is_array()) {
        for (const Json& v : *list) {
            // Stays null for an entry that is not an object or has no shader key, which sends it
            // to the warning branch below. The keywords lookup further down therefore only sees
            // objects.
            const Json* shader = v.is_object() && v.contains("shader") ? &v["shader"] : nullptr;
            ShaderVariantCollection::Variant variant;
            if (shader && shader->is_string()) {
                variant.shader = shader->get<std::string>();
            } else if (shader && shader->is_object()) {
                // The reference is read into a Shader just to take its name. Both forms thus end
                // as a string, which WarmUp later passes to Shader::Find.
                Ref<Shader> found;
                detail::FieldCodec<Ref<Shader>>::Read(*shader, found, r.read, "variants.shader");
                // A reference that yields no shader drops this entry alone; the loop goes on with
                // the next one.
                if (!found) continue;
                variant.shader = found->name();
            } else {
                detail::WarnType(r.read, "variants", "{\"shader\": name or {\"$asset\": path}, \"keywords\": [...]}", v);
                continue;
            }
            // Keywords are optional: a missing or non-array value leaves the list empty, and
            // elements that are not strings are passed over without a warning. From ["_A", 3,
            // "_B"] the variant keeps _A and _B, in that order.
            if (auto k = v.find("keywords"); k != v.end() && k->is_array())
                for (const Json& word : *k)
                    if (word.is_string()) variant.keywords.push_back(word.get<std::string>());
            collection->variants.push_back(std::move(variant));
        }
    }
    return collection;
}

}  // namespace

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they run would return at once and not
    // register everything twice.
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                  {"SolidColor", CameraClearFlags::SolidColor},
                                                  {"Depth", CameraClearFlags::Depth},
                                                  {"Nothing", CameraClearFlags::Nothing}});
    // Renderer::Describe lists a field of this enum, and the enum is registered ahead of Renderer.
    // Mesh and SpriteDrawMode likewise precede the components that hold them.
    r.Enum<ShadowCastingMode>("ShadowCastingMode", {{"Off", ShadowCastingMode::Off},
                                                    {"On", ShadowCastingMode::On},
                                                    {"TwoSided", ShadowCastingMode::TwoSided},
                                                    {"ShadowsOnly", ShadowCastingMode::ShadowsOnly}});
    r.Record<Bounds>("Bounds").Field("center", &Bounds::center).Field("extents", &Bounds::extents);
    r.Record<Mesh>("Mesh")
        .Field("name", &Mesh::name)
        .Field("vertexCount", &Mesh::vertexCount)
        .Field("triangleCount", &Mesh::triangleCount)
        .Field("subMeshCount", &Mesh::subMeshCount)
        .Field("bounds", &Mesh::bounds)
        .Field("blendShapes", &Mesh::blendShapes);
    r.Register<Camera>();
    r.Register<Renderer>();
    r.Register<MeshRenderer>();
    r.Enum<SpriteDrawMode>("SpriteDrawMode", {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}, {"Tiled", SpriteDrawMode::Tiled}});
    r.Register<SpriteRenderer>();
    r.Register<SkinnedMeshRenderer>();
    r.Register<ParticleSystemRenderer>();
    r.Register<MeshFilter>();
    r.Record<ParticleMainModule>("ParticleMainModule")
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake);
    r.Register<ParticleSystem>();
    r.Register<ShadowProjector>();
    r.Enum<LightType>("LightType", {{"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                                    {"Point", LightType::Point}, {"Area", LightType::Area}});
    r.Register<Light>();
    r.Register<LightProbes>();
    r.Enum<AmbientMode>("AmbientMode", {{"Skybox", AmbientMode::Skybox}, {"Trilight", AmbientMode::Trilight},
                                        {"Flat", AmbientMode::Flat}, {"Custom", AmbientMode::Custom}});
    r.Enum<DefaultReflectionMode>("DefaultReflectionMode",
                                  {{"Skybox", DefaultReflectionMode::Skybox}, {"Custom", DefaultReflectionMode::Custom}});
    r.Declare<RenderTexture, Texture>("RenderTexture");
    r.Declare<PostProcessProfile, Asset>("PostProcessProfile");
    r.Register<PostProcessVolume>();
    r.Register<PostProcessLayer>();
    r.Declare<ShaderVariantCollection, Asset>("ShaderVariantCollection");
    AssetLoaders::Register(BundleAssetKind::PostProcessProfile, LoadProfile);
    AssetLoaders::Register(BundleAssetKind::ShaderVariants, LoadVariants);
}

}  // namespace engine
