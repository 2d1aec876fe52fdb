/*
 * Makes the render subsystem known by name, to the engine's type registry and to the Lua scripts.
 * RegisterRenderGameTypes first runs the registration of the subsystems it builds on, then adds
 * the game's own enums and components, and finally connects the quality hook of ExamPerformance to
 * RenderManager. BindRender is separate: it describes classes to one Lua state, mostly through
 * small lambdas that forward to the C++ members. Neither function keeps state of its own, and both
 * lead quality changes to RenderManager::SetRenderQuality.
 */
#include "render/RenderTypes.h"

#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/lua/Class.h"
#include "engine/anim/AnimTypes.h"
#include "engine/dialogue/DialogueTypes.h"
#include "engine/ik/IkTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/vcam/VcamTypes.h"
#include "render/CameraLightToggle.h"
#include "render/CameraManager.h"
#include "render/ClimateBlenders.h"
#include "render/CameraControl.h"
#include "render/CameraMoves.h"
#include "render/CameraSync.h"
#include "render/RotateCamera.h"
#include "resources/ExamPerformance.h"
#include "engine/assets/Texture.h"
#include "render/ImageEffectComponents.h"
#include "render/ImageEffects.h"
#include "render/LookAtIkController.h"
#include "render/LevelLightMap.h"
#include "render/LightingRecord.h"
#include "render/Lights.h"
#include "render/OITBlendPasses.h"
#include "render/RenderComponents.h"
#include "render/RenderManager.h"
#include "render/ShadowObject.h"
#include "render/VirtCamFreeLookZoom.h"
#include "render/ZStarGlow.h"
#include "resources/ExamPerformance.h"
#include "resources/ResourcesTypes.h"

namespace zirvel {

// A new component of this subsystem needs its own Register line here, as nothing collects the
// types automatically. Keep calls to other subsystems at the top, so that what they register is
// there before the types below.
void RegisterRenderGameTypes() {
    RegisterResourcesTypes();
    engine::RegisterRenderTypes();
    // What the camera rigs hold and place: colliders, the look-at, clip players, the input manager.
    engine::RegisterPhysicsTypes();
    engine::RegisterIkTypes();
    engine::RegisterAnimTypes();
    engine::RegisterNavTypes();
    engine::RegisterDialogueTypes();
    engine::RegisterVcamTypes();
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // The table is written by hand: an enumerator added to ShadowType gets a name in the registry
    // only when it gets a pair here.
    r.Enum<ShadowType>("ShadowType", {{"None", ShadowType::None}, {"FakeProj", ShadowType::FakeProj}, {"RealTime", ShadowType::RealTime}});
    // RenderManager's Describe is empty, so this registers the type without adding fields of its
    // own.
    r.Register<RenderManager>();
    r.Register<LookAtIkController>();
    r.Register<ShadowObject>();
    r.Register<FakeShadow>();
    r.Register<RegisterCamera>();
    r.Register<RTCamera>();
    r.Register<VirtCamFreeLookZoom>();
    // Registered only if the registry does not know the enum yet, so an earlier registration
    // elsewhere stands and is not repeated.
    if (!r.FindEnum(typeid(ZirvelLayer))) {
        std::vector<std::pair<std::string, ZirvelLayer>> layers;
        // The names come from the shared member table, so a layer added there appears here without
        // a change. Each name is copied into a string of its own.
        for (const ZirvelLayerMember& m : kZirvelLayerMembers) layers.emplace_back(std::string(m.name), m.layer);
        r.Enum<ZirvelLayer>("ZirvelLayer", std::move(layers));
    }
    r.Register<ZStencilBlur>();
    r.Register<GammaCorrection>();
    r.Register<PostProcessReset>();
    r.Register<SetStencilCompare>();
    r.Register<StaticBatchMono>();
    r.Register<ReflectiveObject>();
    r.Register<OITBlendPasses>();
    r.Register<OITReporter>();
    RegisterZStarGlow();
    r.Register<LevelCamera>();
    r.Register<CameraSync>();
    r.Register<CameraOperation>();
    // Another hand-kept table: text and enumerator must be paired correctly, since the compiler
    // does not compare the two.
    r.Enum<UpdateType>("UpdateType", {{"FixedUpdate", UpdateType::FixedUpdate},
                                      {"LateUpdate", UpdateType::LateUpdate},
                                      {"ManualUpdate", UpdateType::ManualUpdate}});
    r.Register<AbstractTargetFollower>();
    r.Register<PivotBasedCameraRig>();
    r.Register<FreeLookCam>();
    r.Register<DetailLookCam>();
    r.Register<AutoCam>();
    r.Register<ProtectCameraFromWallClip>();
    r.Register<CameraControl>();
    r.Register<CameraTranslate>();
    r.Register<CameraChangeState>();
    r.Register<CameraAnimEventHandle>();
    r.Register<CameraVibration>();
    // Placed before GyroCamera, whose described field m_gyro_input_type has this enum type. The
    // text uses the enumerator's exact spelling.
    r.Enum<GyroInputType>("GyroInputType", {{"RotateRate", GyroInputType::RotateRate},
                                            {"RotateRateUniased", GyroInputType::RotateRateUniased},
                                            {"UserAcceleration", GyroInputType::UserAcceleration}});
    r.Register<GyroCamera>();
    r.Register<ZirvelLight>();
    r.Register<LevelLight>();
    r.Register<StudioLight>();
    r.Register<CameraLight>();
    r.Register<AutoLight>();
    r.Register<CameraLightToggle>();
    r.Register<PrefabLightmapData>();
    r.Register<LightingRecord>();
    RegisterClimateTypes();
    // ExamPerformance reaches the render manager through this hook and a plain int, so its side
    // needs no RenderManager type. The lambda captures nothing and calls a static method, so it
    // stays valid whether or not a manager exists.
    ExamPerformance::setRenderQuality = [](int level) {
        // The cast does no range check. 3 becomes High; a number such as 7 would be stored as the
        // level, and RefreshQuality would take its default branch and leave preset and switches
        // alone.
        RenderManager::SetRenderQuality(static_cast<RenderManager::RenderQualityLevel>(level));
    };
}

// The strings are the names scripts use, so a C++ member can be renamed freely while its string
// stays the same. Enums cross as plain ints, except the texture format, which crosses as text.
void BindRender(engine::lua::State& s) {
    using engine::lua::Class;
    using Level = RenderManager::RenderQualityLevel;
    // The plain members are bound by address, whereas colorFormat has just a getter that turns the
    // enum into its name.
    Class<engine::RenderTextureDescriptor>(s, "RenderTextureDescriptor")
        .Field("width", &engine::RenderTextureDescriptor::width)
        .Field("height", &engine::RenderTextureDescriptor::height)
        .Field("depthBufferBits", &engine::RenderTextureDescriptor::depthBufferBits)
        .Field("msaaSamples", &engine::RenderTextureDescriptor::msaaSamples)
        .Field("sRGB", &engine::RenderTextureDescriptor::sRGB)
        .Field("volumeDepth", &engine::RenderTextureDescriptor::volumeDepth)
        .Property("colorFormat", [](const engine::RenderTextureDescriptor& d) {
            return std::string(engine::RenderTextureFormatName(d.colorFormat));
        });
    // Only the width and height form of GetTemporary is offered; the remaining settings take their
    // defaults. A script that takes a temporary texture has to hand it back through
    // ReleaseTemporary, as RenderManager does with its own.
    Class<engine::RenderTexture>(s, "RenderTexture")
        .Base<engine::Object>()
        .Property("width", [](const engine::RenderTexture& t) { return t.width(); })
        .Property("height", [](const engine::RenderTexture& t) { return t.height(); })
        .Property("isTemporary", [](const engine::RenderTexture& t) { return t.isTemporary(); })
        .Static("GetTemporary", [](int w, int h) { return engine::RenderTexture::GetTemporary(w, h); })
        .Static("ReleaseTemporary", [](engine::RenderTexture* t) { engine::RenderTexture::ReleaseTemporary(t); });
    // The lambdas read blurIteration and LowSampleRate at the time of access, so a script sees the
    // present value and not the one from binding time.
    Class<ImageEffects>(s, "Zirvel.ImageEffects")
        .StaticProperty("blurIteration", [] { return ImageEffects::blurIteration; })
        .StaticProperty("LowSampleRate", [] { return ImageEffects::LowSampleRate(); })
        .Static("GetBlurDesc", [] { return ImageEffects::GetBlurDesc(); })
        .Static("BlurImage", [](engine::RenderTexture* src, engine::RenderTexture* dst) { ImageEffects::BlurImage(src, dst); });
    // The constants repeat RenderQualityLevel by number and must follow it, because
    // SetRenderQuality casts the int back: a script's High is 3, which selects preset 2 and
    // RealTime shadows. Reading Instance may create the manager, and gives nil or null where there
    // is no root. s_quality and curShadowType have getters only, so a level change goes through
    // SetRenderQuality and its refresh. The three switches are bound directly: writing one
    // triggers no refresh, and the next change to Low, Medium or High overwrites s_bPostprocess
    // and ReflectOpen but not SpringSystem.
    Class<RenderManager>(s, "Zirvel.RenderManager")
        .Base<engine::Behaviour>()
        .Constant("None", 0)
        .Constant("Low", 1)
        .Constant("Medium", 2)
        .Constant("High", 3)
        .StaticProperty("Instance", [] { return RenderManager::Instance(); })
        .StaticProperty("s_quality", [] { return static_cast<int>(RenderManager::s_quality); })
        .StaticProperty("curShadowType", [] { return static_cast<int>(RenderManager::curShadowType); })
        .StaticField("s_bPostprocess", &RenderManager::s_bPostprocess)
        .StaticField("ReflectOpen", &RenderManager::ReflectOpen)
        .StaticField("SpringSystem", &RenderManager::SpringSystem)
        .Static("SetRenderQuality", [](int level) { RenderManager::SetRenderQuality(static_cast<Level>(level)); })
        .Static("GetCurrentShadowType", [] { return static_cast<int>(RenderManager::GetCurrentShadowType()); })
        .Static("CanHaveDof", [] { return RenderManager::CanHaveDof(); })
        .Static("CanHaveBloom", [] { return RenderManager::CanHaveBloom(); })
        .Static("CanHaveAmbientOcclusion", [] { return RenderManager::CanHaveAmbientOcclusion(); })
        .Static("CanHaveChormaticAberration", [] { return RenderManager::CanHaveChormaticAberration(); })
        .Static("CanHaveColorGrading", [] { return RenderManager::CanHaveColorGrading(); })
        .Static("CanHaveVignette", [] { return RenderManager::CanHaveVignette(); })
        .Method("ApplyBlur", [](RenderManager& m, engine::gui::GGraph* g) { m.ApplyBlur(g); })
        .Method("EnableStencilBlur", [](RenderManager& m) { m.EnableStencilBlur(); })
        .Method("DisableStencilBlur", [](RenderManager& m, engine::gui::GGraph* g) { m.DisableStencilBlur(g); })
        .Method("SetResolution", [](RenderManager& m, int w, int h) { m.SetResolution(w, h); })
        .Method("PrewarmShaders", [](RenderManager& m) { m.PrewarmShaders(); })
        .Method("ChangeShadowDistance", [](RenderManager& m, float d) { m.ChangeShadowDistance(d); })
        .Method("RefreshAllShadowObjs", [](RenderManager& m) { m.RefreshAllShadowObjs(); })
        .Property("blurRefCount", [](const RenderManager& m) { return m.blurReferences(); })
        .Property("shadowObjectCount", [](const RenderManager& m) { return static_cast<int>(m.shadowObjects().size()); })
        .Property("sceneBlurTex", [](const RenderManager& m) { return m.sceneBlurTex(); })
        .Property("sceneColorTex", [](const RenderManager& m) { return m.sceneColorTex(); });
    // All entries are static, so scripts need no object. The last four, from ExamLightmapTex on,
    // return their result to the script; the ones before them return nothing.
    Class<ExamPerformance>(s, "Zirvel.ExamPerformance")
        .Static("UpdateQualitySettings", [](int level) { ExamPerformance::UpdateQualitySettings(level); })
        .Static("UpdateTextureQuality", [](int q) { ExamPerformance::UpdateTextureQuality(q); })
        .Static("HideActors", [](bool t) { ExamPerformance::HideActors(t); })
        .Static("HideShadowObjs", [](bool t) { ExamPerformance::HideShadowObjs(t); })
        .Static("ExamLightsInScene", [] { ExamPerformance::ExamLightsInScene(); })
        .Static("ExamCamerasInScene", [] { ExamPerformance::ExamCamerasInScene(); })
        .Static("ClearDefaultMeaterials", [](engine::GameObject* g) { ExamPerformance::ClearDefaultMeaterials(g); })
        .Static("ExamLightmapTex", [](engine::Texture2D* t) { return ExamPerformance::ExamLightmapTex(t); })
        .Static("ExamAsset", [](engine::Object* o) { return ExamPerformance::ExamAsset(o); })
        .Static("BoneBindingContainPhysicsBone", [](const std::string& p) { return ExamPerformance::BoneBindingContainPhysicsBone(p); })
        .Static("CheckFemaleAnimation", [](engine::Object* clip, int id) { return ExamPerformance::CheckFemaleAnimation(clip, id); });
}

}  // namespace zirvel
