// Cameras, lights, renderers, particles, audio, legacy animation and physics as scripts use
// them.

#include "core/facade/EngineTypeBindings.h"

#include "engine/anim/Animation.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Material.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Geometry.h"
#include "engine/lua/Class.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/StaticBatching.h"
#include "engine/scene/GameObject.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace zirvel {

namespace {

using engine::lua::Class;
using engine::Vector3;

// Returns its argument, so a setter can check and pass on a value in one expression. NaN and both
// infinities throw, with the property name in the message; zero and negative numbers pass, so any
// tighter range has to be tested separately.
float Finite(float v, const char* what) {
    if (!std::isfinite(v)) throw std::invalid_argument(std::string(what) + " must be a finite number");
    return v;
}

void BindCameras(engine::lua::State& s) {
    using engine::Camera;
    using engine::CameraClearFlags;
    // Adds the general camera members. The culling mask, target texture and main camera are not
    // here: BindCoreUtilView adds those to the same class name.
    Class<Camera>(s, "Camera")
        .Base<engine::Behaviour>()
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        .StaticProperty("allCamerasCount", &Camera::allCamerasCount)
        .Property("aspect", &Camera::aspect, [](Camera& c, float a) {
            // Written as !(a > 0) and not as a <= 0 because each comparison with NaN is false, so
            // this form rejects NaN too. Infinity passes the first test and is caught by isfinite.
            // 1.78 is accepted; 0, -1 and NaN throw.
            if (!(a > 0.0f) || !std::isfinite(a)) throw std::out_of_range("aspect must be above 0");
            c.set_aspect(a);
        })
        .Method("ResetAspect", [](Camera& c) { c.ResetAspect(); })
        .Property("nearClipPlane", &Camera::nearClipPlane, [](Camera& c, float d) { c.set_nearClipPlane(Finite(d, "nearClipPlane")); })
        .Property("farClipPlane", &Camera::farClipPlane, [](Camera& c, float d) { c.set_farClipPlane(Finite(d, "farClipPlane")); })
        .Property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
        .Property("depth", &Camera::depth, &Camera::set_depth)
        .Property("clearFlags", [](const Camera& c) { return static_cast<int>(c.clearFlags()); },
                  [](Camera& c, int f) {
                      // Scripts pass the mode as a plain integer. The limits match the
                      // CameraClearFlags constants below, which start at 1, so 0 is refused as
                      // well as 5. A mode added to the enum needs a new constant and a wider limit
                      // here.
                      if (f < 1 || f > 4) throw std::out_of_range("clearFlags " + std::to_string(f) + " is not a clear mode");
                      c.set_clearFlags(static_cast<CameraClearFlags>(f));
                  })
        .Property("backgroundColor", &Camera::backgroundColor, &Camera::set_backgroundColor)
        .Property("allowHDR", &Camera::allowHDR, &Camera::set_allowHDR)
        .Property("allowMSAA", &Camera::allowMSAA, &Camera::set_allowMSAA)
        .Property("useOcclusionCulling", &Camera::useOcclusionCulling, &Camera::set_useOcclusionCulling)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("WorldToScreenPoint", [](const Camera& c, Vector3 p) { return c.WorldToScreenPoint(p); })
        .Method("WorldToViewportPoint", [](const Camera& c, Vector3 p) { return c.WorldToViewportPoint(p); })
        .Method("ScreenToWorldPoint", [](const Camera& c, Vector3 p) { return c.ScreenToWorldPoint(p); })
        .Method("ViewportToWorldPoint", [](const Camera& c, Vector3 p) { return c.ViewportToWorldPoint(p); })
        .Method("ScreenPointToRay", [](const Camera& c, Vector3 p) { return c.ScreenPointToRay(p); })
        .Method("ViewportPointToRay", [](const Camera& c, Vector3 p) { return c.ViewportPointToRay(p); });
    // Bound as bare numbers, so a script assigns CameraClearFlags.Depth to clearFlags and the
    // setter receives 3.
    Class<CameraClearFlags>(s, "CameraClearFlags")
        .Constant("Skybox", 1)
        .Constant("SolidColor", 2)
        .Constant("Depth", 3)
        .Constant("Nothing", 4);

    using engine::Light;
    using engine::LightType;
    // Intensity, color, range and cullingMask are bound as raw fields, so script writes land
    // directly in the light with no check. The type alone goes through a setter, because it is
    // converted from an integer.
    Class<Light>(s, "Light")
        .Base<engine::Behaviour>()
        .Property("type", [](const Light& l) { return static_cast<int>(l.type); },
                  [](Light& l, int t) {
                      // Checked before the cast, because static_cast would turn any integer into a
                      // LightType, even one that names no light. The valid values 0 to 3 are the
                      // constants of LightType below.
                      if (t < 0 || t > 3) throw std::out_of_range("light type " + std::to_string(t) + " is not a light type");
                      l.type = static_cast<LightType>(t);
                  })
        .Field("intensity", &Light::intensity)
        .Field("color", &Light::color)
        .Field("range", &Light::range)
        .Field("cullingMask", &Light::cullingMask);
    Class<LightType>(s, "LightType").Constant("Spot", 0).Constant("Directional", 1).Constant("Point", 2).Constant("Area", 3);

    using engine::RenderSettings;
    // These are static fields of the engine, not members of an object: a script that changes fog
    // or ambient light changes it for everything that reads RenderSettings.
    Class<RenderSettings>(s, "RenderSettings")
        .StaticField("fog", &RenderSettings::fog)
        .StaticField("fogColor", &RenderSettings::fogColor)
        .StaticField("fogDensity", &RenderSettings::fogDensity)
        .StaticField("fogStartDistance", &RenderSettings::fogStartDistance)
        .StaticField("fogEndDistance", &RenderSettings::fogEndDistance)
        .StaticField("ambientLight", &RenderSettings::ambientLight)
        .StaticField("ambientIntensity", &RenderSettings::ambientIntensity);
    Class<engine::FogMode>(s, "FogMode").Constant("Linear", 1).Constant("Exponential", 2).Constant("ExponentialSquared", 3);
    using engine::LightmapSettings;
    Class<LightmapSettings>(s, "LightmapSettings")
        .StaticProperty("lightmapsMode", [] { return static_cast<int>(LightmapSettings::lightmapsMode()); },
                        [](int m) {
                            // Just 0 and 1 are accepted, and other numbers throw before the cast
                            // to LightmapsMode.
                            if (m != 0 && m != 1) throw std::out_of_range("lightmaps mode " + std::to_string(m) + " does not exist");
                            LightmapSettings::set_lightmapsMode(static_cast<engine::LightmapsMode>(m));
                        })
        .StaticProperty("lightmapCount", [] { return static_cast<int>(LightmapSettings::lightmapsView().size()); });
    using engine::QualitySettings;
    // The level is an index into names, so a script can show the names and pass back the position
    // of the chosen one, counted from 0.
    Class<QualitySettings>(s, "QualitySettings")
        .StaticProperty("names", [] { return QualitySettings::names(); })
        .Static("GetQualityLevel", [] { return QualitySettings::GetQualityLevel(); })
        .Static("SetQualityLevel", [](int level) {
            // The size is cast to int so that the comparison stays signed. With six names the
            // levels 0 to 5 are valid and 6 throws; with no names every level throws. The limit is
            // read on each call, so it follows the current list.
            if (level < 0 || level >= static_cast<int>(QualitySettings::names().size()))
                throw std::out_of_range("quality level " + std::to_string(level) + " does not exist");
            QualitySettings::SetQualityLevel(level);
        })
        .StaticProperty("shadowDistance", &QualitySettings::shadowDistance,
                        [](float d) { QualitySettings::set_shadowDistance(Finite(d, "shadowDistance")); });
}

void BindRenderers(engine::lua::State& s) {
    using engine::Renderer;
    using engine::ShadowCastingMode;
    // Base class for the mesh, skinned and sprite renderers bound below, which get these members
    // through it. The material and materials properties have no setter here; scripts assign
    // through sharedMaterial or sharedMaterials. Assigning sharedMaterial hands the renderer a
    // list with that one entry.
    Class<Renderer>(s, "Renderer")
        .Base<engine::Component>()
        .Property("enabled", &Renderer::enabled, &Renderer::set_enabled)
        .Property("sharedMaterial", &Renderer::sharedMaterial,
                  [](Renderer& r, engine::Material* m) { r.set_sharedMaterials(std::vector<engine::Material*>{m}); })
        .Property("sharedMaterials", &Renderer::sharedMaterials,
                  [](Renderer& r, const std::vector<engine::Material*>& m) { r.set_sharedMaterials(m); })
        .Property("material", [](Renderer& r) { return r.material(); })
        .Property("materials", [](Renderer& r) { return r.materials(); })
        .Property("shadowCastingMode", [](const Renderer& r) { return static_cast<int>(r.shadowCastingMode()); },
                  [](Renderer& r, int m) {
                      // The limits follow the four ShadowCastingMode constants below, 0 for Off up
                      // to 3 for ShadowsOnly.
                      if (m < 0 || m > 3) throw std::out_of_range("shadow casting mode " + std::to_string(m) + " does not exist");
                      r.set_shadowCastingMode(static_cast<ShadowCastingMode>(m));
                  })
        .Property("receiveShadows", &Renderer::receiveShadows, &Renderer::set_receiveShadows)
        .Property("lightmapIndex", &Renderer::lightmapIndex, &Renderer::set_lightmapIndex)
        .Property("isPartOfStaticBatch", &Renderer::isPartOfStaticBatch);
    Class<ShadowCastingMode>(s, "ShadowCastingMode")
        .Constant("Off", 0)
        .Constant("On", 1)
        .Constant("TwoSided", 2)
        .Constant("ShadowsOnly", 3);
    // Adds no members: the entry exists so that scripts see the type by name and use it through
    // Renderer.
    Class<engine::MeshRenderer>(s, "MeshRenderer").Base<Renderer>();
    using engine::SkinnedMeshRenderer;
    // The bones can be read but not replaced from scripts, while the root bone and local bounds
    // can be set.
    Class<SkinnedMeshRenderer>(s, "SkinnedMeshRenderer")
        .Base<Renderer>()
        .Property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::set_rootBone)
        .Property("bones", &SkinnedMeshRenderer::bones)
        .Property("localBounds", &SkinnedMeshRenderer::localBounds, &SkinnedMeshRenderer::set_localBounds)
        .Method("GetBlendShapeWeight", [](const SkinnedMeshRenderer& r, int i) {
            // The index is tested against the renderer's current mesh, so one that was valid can
            // start to throw after the mesh changes. With 4 shapes, 0 to 3 are accepted; a mesh
            // without shapes refuses every index. A negative result from GetBlendShapeIndex is
            // refused here as well.
            if (i < 0 || i >= r.sharedMesh.blendShapeCount()) throw std::out_of_range("blend shape " + std::to_string(i) + " does not exist");
            return r.GetBlendShapeWeight(i);
        })
        .Method("SetBlendShapeWeight", [](SkinnedMeshRenderer& r, int i, float w) {
            // The same index rule as for reading. The weight is passed on as given, with no range
            // test at this level.
            if (i < 0 || i >= r.sharedMesh.blendShapeCount()) throw std::out_of_range("blend shape " + std::to_string(i) + " does not exist");
            r.SetBlendShapeWeight(i, w);
        })
        .Property("blendShapeCount", [](const SkinnedMeshRenderer& r) { return r.sharedMesh.blendShapeCount(); })
        .Method("GetBlendShapeIndex", [](const SkinnedMeshRenderer& r, const std::string& n) { return r.sharedMesh.GetBlendShapeIndex(n); });
    Class<engine::SpriteRenderer>(s, "SpriteRenderer").Base<Renderer>();
    using engine::MeshFilter;
    // Exposes read-only facts about the mesh. Name, vertex count and bounds are copied out by the
    // getters, so scripts cannot change the shared mesh through them.
    Class<MeshFilter>(s, "MeshFilter")
        .Base<engine::Component>()
        .Property("meshName", [](const MeshFilter& f) { return f.sharedMesh.name; })
        .Property("vertexCount", [](const MeshFilter& f) { return f.sharedMesh.vertexCount; })
        .Property("bounds", [](const MeshFilter& f) { return f.sharedMesh.bounds; });
    Class<engine::StaticBatchingUtility>(s, "StaticBatchingUtility").Static("Combine", [](engine::GameObject* root) {
        // A null root throws here, before Combine sees it, so the script gets a message that names
        // the problem. For any other root, the result of Combine goes back to the script.
        if (!root) throw std::invalid_argument("no root object to combine");
        return engine::StaticBatchingUtility::Combine(root);
    });

    // The facade's effect rows bind the playback state; these are the controls.
    using engine::ParticleSystem;
    // Play and Stop are each bound twice under one name, and the number of arguments picks the
    // version: Play() leaves the treatment of child systems to the engine's default, while
    // Play(false) states it. Duration is read-only; loop and simulationSpeed are written through
    // main(), and the speed must be finite.
    Class<ParticleSystem>(s, "ParticleSystem")
        .Base<engine::Component>()
        .Method("Play", [](ParticleSystem& p) { p.Play(); })
        .Method("Play", [](ParticleSystem& p, bool children) { p.Play(children); })
        .Method("Pause", [](ParticleSystem& p) { p.Pause(); })
        .Method("Stop", [](ParticleSystem& p) { p.Stop(); })
        .Method("Stop", [](ParticleSystem& p, bool children) { p.Stop(children); })
        .Method("Clear", [](ParticleSystem& p) { p.Clear(); })
        .Method("Simulate", [](ParticleSystem& p, float t) { p.Simulate(Finite(t, "time")); })
        .Property("duration", [](ParticleSystem& p) { return p.main().duration; })
        .Property("loop", [](ParticleSystem& p) { return p.main().loop; }, [](ParticleSystem& p, bool v) { p.main().loop = v; })
        .Property("simulationSpeed", [](ParticleSystem& p) { return p.main().simulationSpeed; },
                  [](ParticleSystem& p, float v) { p.main().simulationSpeed = Finite(v, "simulationSpeed"); });
}

void BindAudio(engine::lua::State& s) {
    using engine::AudioSource;
    // A clip's data is read-only for scripts. Given samples per channel, dividing samples by
    // frequency gives seconds: 88200 at 44100 Hz lasts 2 seconds.
    Class<engine::AudioClip>(s, "AudioClip")
        .Base<engine::Object>()
        .Property("length", &engine::AudioClip::length)
        .Property("samples", &engine::AudioClip::samples)
        .Property("channels", &engine::AudioClip::channels)
        .Property("frequency", &engine::AudioClip::frequency);
    // Pitch, volume, time and delay must be finite, but they are not limited to a range here. A
    // volume of 3 or a pitch of -1 therefore goes on to the source's own setter.
    Class<AudioSource>(s, "AudioSource")
        .Base<engine::Behaviour>()
        .Property("clip", &AudioSource::clip, &AudioSource::set_clip)
        .Property("loop", &AudioSource::loop, &AudioSource::set_loop)
        .Property("mute", &AudioSource::mute, &AudioSource::set_mute)
        .Property("pitch", &AudioSource::pitch, [](AudioSource& a, float p) { a.set_pitch(Finite(p, "pitch")); })
        .Property("volume", &AudioSource::volume, [](AudioSource& a, float v) { a.set_volume(Finite(v, "volume")); })
        .Property("time", &AudioSource::time, [](AudioSource& a, float t) { a.set_time(Finite(t, "time")); })
        .Property("isPlaying", &AudioSource::isPlaying)
        .Method("Play", [](AudioSource& a) { a.Play(); })
        .Method("PlayDelayed", [](AudioSource& a, float d) { a.PlayDelayed(Finite(d, "delay")); })
        .Method("PlayOneShot", [](AudioSource& a, engine::AudioClip* c) {
            // A null clip is skipped silently, so a script may pass the result of a failed load
            // without testing it. AddClip below differs: it throws on null.
            if (c) a.PlayOneShot(c);
        })
        .Method("PlayOneShot", [](AudioSource& a, engine::AudioClip* c, float scale) {
            // The scale is checked inside the null test, so with a null clip a non-finite scale
            // raises no error either.
            if (c) a.PlayOneShot(c, Finite(scale, "volumeScale"));
        })
        .Method("Stop", [](AudioSource& a) { a.Stop(); })
        .Method("Pause", [](AudioSource& a) { a.Pause(); })
        .Method("UnPause", [](AudioSource& a) { a.UnPause(); });
    // Carries no members beyond Behaviour's, which is enough for scripts to find a listener and
    // use what the base class offers.
    Class<engine::AudioListener>(s, "AudioListener").Base<engine::Behaviour>();

    using engine::Animation;
    // Shares its script name with the smaller Animation class in BindArgumentClasses, which steps
    // aside when this one is already bound. A member that scripts need under either binding order
    // has to be added in both places.
    Class<Animation>(s, "Animation")
        .Base<engine::Behaviour>()
        .Property("clip", &Animation::clip, &Animation::set_clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Property("isPlaying", &Animation::isPlaying)
        .Method("Play", [](Animation& a) { return a.Play(); })
        .Method("Play", [](Animation& a, const std::string& n) { return a.Play(n); })
        .Method("Stop", [](Animation& a) { a.Stop(); })
        .Method("Stop", [](Animation& a, const std::string& n) { a.Stop(n); })
        .Method("IsPlaying", [](const Animation& a, const std::string& n) { return a.IsPlaying(n); })
        .Method("GetClipCount", [](const Animation& a) { return a.GetClipCount(); })
        .Method("AddClip", [](Animation& a, engine::AnimationClip* c, const std::string& n) {
            // Throws instead of ignoring the call, so a missing clip shows up where it is added
            // and not later, when Play is asked for its name.
            if (!c) throw std::invalid_argument("no clip to add");
            a.AddClip(c, n);
        });
}

void BindPhysics(engine::lua::State& s) {
    using engine::Physics;
    using engine::RaycastHit;
    using engine::Ray;
    // Point, normal and distance are plain fields of the hit. The collider is held in a handle, so
    // get() is called at each read to give the script the bare pointer; transform and rigidbody
    // are worked out by the hit's own methods.
    Class<RaycastHit>(s, "RaycastHit")
        .Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Property("collider", [](const RaycastHit& h) { return h.collider.get(); })
        .Property("transform", [](const RaycastHit& h) { return h.transform(); })
        .Property("rigidbody", [](const RaycastHit& h) { return h.rigidbody(); });
    // A hit comes back as the second result: ok, hit = Physics.Raycast(ray, 100).
    auto cast = [](const Ray& r, float d, int mask) {
        RaycastHit hit;
        bool ok = Physics::Raycast(r, hit, d, mask);
        // Both branches spell out the same tuple type because the two arms of ?: must agree. A
        // miss gives false and an empty optional, so a script never receives a hit filled with
        // default values.
        return ok ? std::tuple<bool, std::optional<RaycastHit>>(true, hit)
                  : std::tuple<bool, std::optional<RaycastHit>>(false, std::nullopt);
    };
    // Overloads share a name and differ in arguments. Raycast with three arguments has two forms,
    // (ray, distance, mask) and (origin, direction, distance), told apart by the type of the first
    // argument and not by the count. Without a mask the default raycast layers apply, and with
    // just a ray the distance is infinite. For that reason distance does not go through Finite,
    // which would refuse infinity.
    Class<Physics>(s, "Physics")
        .StaticProperty("gravity", &Physics::gravity, [](Vector3 g) { Physics::set_gravity(g); })
        .StaticProperty("queriesHitTriggers", &Physics::queriesHitTriggers, [](bool v) { Physics::set_queriesHitTriggers(v); })
        .Static("Raycast", [cast](const Ray& r) { return cast(r, engine::Mathf::Infinity, Physics::DefaultRaycastLayers); })
        .Static("Raycast", [cast](const Ray& r, float d) { return cast(r, d, Physics::DefaultRaycastLayers); })
        .Static("Raycast", [cast](const Ray& r, float d, int mask) { return cast(r, d, mask); })
        .Static("Raycast", [cast](Vector3 o, Vector3 dir, float d) { return cast(Ray(o, dir), d, Physics::DefaultRaycastLayers); })
        .Static("Raycast", [cast](Vector3 o, Vector3 dir, float d, int mask) { return cast(Ray(o, dir), d, mask); })
        .Static("RaycastAll", [](const Ray& r, float d) { return Physics::RaycastAll(r, d); })
        .Static("RaycastAll", [](const Ray& r, float d, int mask) { return Physics::RaycastAll(r, d, mask); })
        .Static("OverlapSphere", [](Vector3 p, float radius) { return Physics::OverlapSphere(p, radius); })
        .Static("OverlapSphere", [](Vector3 p, float radius, int mask) { return Physics::OverlapSphere(p, radius, mask); })
        .Static("SyncTransforms", [] { Physics::SyncTransforms(); });

    using engine::Collider;
    // Base class of the box, sphere and capsule colliders below, which add just their own shape.
    // Bounds and attachedRigidbody can be read but not set.
    Class<Collider>(s, "Collider")
        .Base<engine::Behaviour>()
        .Property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger)
        .Property("bounds", &Collider::bounds)
        .Property("attachedRigidbody", &Collider::attachedRigidbody);
    using engine::BoxCollider;
    // Unlike the sphere and capsule dimensions, center and size go straight to the setter with no
    // range test in this binding.
    Class<BoxCollider>(s, "BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::set_center)
        .Property("size", &BoxCollider::size, &BoxCollider::set_size);
    using engine::SphereCollider;
    Class<SphereCollider>(s, "SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::set_center)
        .Property("radius", &SphereCollider::radius, [](SphereCollider& c, float r) {
            // Zero is allowed here, in contrast to the camera aspect. The negated comparison
            // rejects NaN along with negative numbers, and isfinite rejects infinity.
            if (!(r >= 0.0f) || !std::isfinite(r)) throw std::out_of_range("radius must be 0 or above");
            c.set_radius(r);
        });
    using engine::CapsuleCollider;
    Class<CapsuleCollider>(s, "CapsuleCollider")
        .Base<Collider>()
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::set_center)
        .Property("radius", &CapsuleCollider::radius, [](CapsuleCollider& c, float r) {
            if (!(r >= 0.0f) || !std::isfinite(r)) throw std::out_of_range("radius must be 0 or above");
            c.set_radius(r);
        })
        .Property("height", &CapsuleCollider::height, [](CapsuleCollider& c, float h) {
            // Height is tested on its own and not against the radius, so a height of 1 with a
            // radius of 2 passes this check.
            if (!(h >= 0.0f) || !std::isfinite(h)) throw std::out_of_range("height must be 0 or above");
            c.set_height(h);
        })
        .Property("direction", &CapsuleCollider::direction, [](CapsuleCollider& c, int d) {
            // The direction is an axis index: 0 for x, 1 for y, 2 for z. Other numbers throw
            // before they reach the collider.
            if (d < 0 || d > 2) throw std::out_of_range("direction " + std::to_string(d) + " is not an axis (0, 1, 2)");
            c.set_direction(d);
        });
    using engine::Rigidbody;
    // These are raw fields, so a script's write to mass or velocity takes effect without a check
    // or a call into the physics code.
    Class<Rigidbody>(s, "Rigidbody")
        .Base<engine::Component>()
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("mass", &Rigidbody::mass)
        .Field("velocity", &Rigidbody::velocity);
    using engine::QueryTriggerInteraction;
    // Constants alone; the cast and overlap functions bound above take no argument of this type
    // and follow the queriesHitTriggers setting.
    Class<QueryTriggerInteraction>(s, "QueryTriggerInteraction")
        .Constant("UseGlobal", 0)
        .Constant("Ignore", 1)
        .Constant("Collide", 2);
}

}  // namespace

// Registers the four groups on one state. Within each group a base class is bound ahead of the
// classes that name it, as Renderer is before MeshRenderer and Collider before BoxCollider; keep
// that order when adding types. Shared bases such as Behaviour, Component and Object are named
// here but not bound here.
void BindEngineMediaTypes(engine::lua::State& s) {
    BindCameras(s);
    BindRenderers(s);
    BindAudio(s);
    BindPhysics(s);
}

}  // namespace zirvel
