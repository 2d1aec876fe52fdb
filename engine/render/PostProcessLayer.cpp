/*
 * Turns the profiles of the enabled volumes into one blended settings group per effect and records
 * the active effects into a camera's command buffer. Volumes enter and leave a shared list in
 * OnEnable and OnDisable; Build reads that list through Blend, orders the effects by event and
 * runs their renderers. The image moves between two temporary targets and is copied back to the
 * camera target at the end. Renderers and property sheets persist from frame to frame until
 * OnDestroy, while blended settings are made anew.
 */
#include <algorithm>

#include "engine/assets/Shader.h"
#include "engine/base/Mathf.h"
#include "engine/render/PostProcessEffects.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderLog.h"
#include "engine/scene/GameObject.h"

namespace engine {

// --- sheets and context ---------------------------------------------------------------------

PropertySheet* PropertySheetFactory::Get(const std::string& shaderName) {
    Shader* shader = Shader::Find(shaderName);
    if (!shader) {
        RenderLog::Problem("PostProcessing: no shader '" + shaderName + "'");
        return nullptr;
    }
    return Get(shader);
}

// Sheets are keyed by instance id, so two shaders with the same name get separate sheets. The
// returned pointer belongs to the factory and holds until Release, or until the sheet is replaced
// because its material is gone.
PropertySheet* PropertySheetFactory::Get(Shader* shader) {
    if (!shader) return nullptr;
    auto& slot = m_sheets[shader->GetInstanceID()];
    // An existing slot is also refilled when its material reference reads null, so a caller never
    // gets a sheet without a material from an earlier call.
    if (!slot || !slot->material()) {
        Material* mat = Asset::Create<Material>(shader);
        mat->set_name(shader->name());
        slot = std::make_unique<PropertySheet>(mat);
    }
    return slot.get();
}

// A sheet only refers to its material and does not destroy it, so the materials have to be
// destroyed before the map is cleared.
void PropertySheetFactory::Release() {
    for (auto& [id, sheet] : m_sheets)
        if (sheet && sheet->material()) Object::Destroy(sheet->material());
    m_sheets.clear();
}

void PostProcessRenderContext::GetScreenSpaceTemporaryRT(CommandBuffer& cmd, int nameId, int depthBufferBits,
                                                         RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                                         FilterMode filter, int widthOverride, int heightOverride) const {
    // Each override works alone: in a 1920 by 1080 context, a widthOverride of 960 with
    // heightOverride 0 gives 960 by 1080.
    RenderTextureDescriptor desc(widthOverride > 0 ? widthOverride : width, heightOverride > 0 ? heightOverride : height,
                                 format, depthBufferBits);
    // Only an explicit sRGB request sets the flag; Default leaves it false.
    desc.sRGB = readWrite == RenderTextureReadWrite::sRGB;
    cmd.GetTemporaryRT(nameId, desc, filter);
}

void BlitFullscreenTriangle(CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                            PropertySheet& sheet, int pass) {
    cmd.AddDraw("BlitFullscreenTriangle", source, dest, sheet.material(), pass);
}

// --- built-in effects -----------------------------------------------------------------------

namespace {

// A built-in effect headless: one recorded step with the blended values it would draw with.
class BuiltinRenderer : public PostProcessEffectRendererBase {
public:
    // Adds a log record instead of a draw. Values are read through the parameter table, so one
    // renderer class serves every built-in settings type.
    void Render(PostProcessRenderContext& ctx) override {
        using K = PostProcessEffectSettings::Kind;
        RenderLogCommand log;
        log.kind = "PostProcessEffect";
        log.name = settingsBase->typeName();
        log.source = ctx.source.ToString();
        // A built-in effect works in place, which matches Build leaving the current target
        // unchanged after it.
        log.destination = log.source;
        for (const auto& p : settingsBase->parameters()) {
            // Build only runs effects whose blended enabled value is true, so logging it would say
            // nothing.
            if (p.name == "enabled") continue;
            std::string text;
            switch (p.kind) {
                // The cast relies on the kind that the Param overload stored beside the untyped
                // field pointer.
                case K::Float: text = detail::NumberText(static_cast<FloatParameter*>(p.field)->value); break;
                case K::Int: text = std::to_string(static_cast<IntParameter*>(p.field)->value); break;
                case K::Bool: text = static_cast<BoolParameter*>(p.field)->value ? "true" : "false"; break;
                case K::Color:
                    text = detail::VectorText(static_cast<Vector4>(static_cast<ColorParameter*>(p.field)->value));
                    break;
                case K::Vector: text = detail::VectorText(static_cast<Vector4Parameter*>(p.field)->value); break;
                case K::Texture: {
                    Texture* t = static_cast<TextureParameter*>(p.field)->value.get();
                    text = t ? t->name() : "None";
                    break;
                }
            }
            log.properties.emplace_back(p.name, std::move(text));
        }
        ctx.command->AddRecord(std::move(log));
    }
};

}  // namespace

// All six share one event, so the order of these calls is the order of their recorded steps:
// AmbientOcclusion first, Vignette last.
void RegisterBuiltinPostProcessEffects() {
    PostProcessEffects::Register<AmbientOcclusion, BuiltinRenderer>("AmbientOcclusion", PostProcessEvent::BeforeStack, true);
    PostProcessEffects::Register<DepthOfField, BuiltinRenderer>("DepthOfField", PostProcessEvent::BeforeStack, true);
    PostProcessEffects::Register<ChromaticAberration, BuiltinRenderer>("ChromaticAberration", PostProcessEvent::BeforeStack, true);
    PostProcessEffects::Register<Bloom, BuiltinRenderer>("Bloom", PostProcessEvent::BeforeStack, true);
    PostProcessEffects::Register<ColorGrading, BuiltinRenderer>("ColorGrading", PostProcessEvent::BeforeStack, true);
    PostProcessEffects::Register<Vignette, BuiltinRenderer>("Vignette", PostProcessEvent::BeforeStack, true);
}

}  // namespace engine

namespace engine {

// --- volumes --------------------------------------------------------------------------------

namespace {
// Holds plain pointers in the order the volumes were enabled. Entries are removed only by
// OnDisable, so a volume must be disabled before it goes away.
std::vector<PostProcessVolume*>& Volumes() {
    static std::vector<PostProcessVolume*> list;
    return list;
}
}  // namespace

const std::vector<PostProcessVolume*>& PostProcessVolume::enabledVolumes() { return Volumes(); }

void PostProcessVolume::OnEnable() { Volumes().push_back(this); }
void PostProcessVolume::OnDisable() { std::erase(Volumes(), this); }

// Destroys only a copy that profile() made; a shared profile or one given through set_profile
// stays alive.
void PostProcessVolume::OnDestroy() {
    if (m_ownProfile && m_profile) Object::Destroy(m_profile.get());
}

// While m_profile is set this does not change what the volume gives, because profileInUse prefers
// m_profile.
void PostProcessVolume::set_sharedProfile(PostProcessProfile* profile) { m_sharedProfile = profile; }

// Returns null when the volume has neither profile. Once the copy exists, later edits to the
// shared profile no longer reach this volume.
PostProcessProfile* PostProcessVolume::profile() {
    if (!m_profile && m_sharedProfile) {
        std::unique_ptr<Asset> copy = m_sharedProfile->Clone();
        auto* own = static_cast<PostProcessProfile*>(copy.release());
        own->set_name(m_sharedProfile->name() + " (Instance)");
        // The clone arrives in a unique_ptr; after release() the asset store takes it over, and
        // the volume keeps a reference plus the m_ownProfile mark.
        AssetStore::Adopt(own);
        m_profile = own;
        m_ownProfile = true;
    }
    return m_profile.get();
}

// Passing null makes the volume fall back to its shared profile. A copy made earlier by profile()
// is destroyed unless it is the very profile being set.
void PostProcessVolume::set_profile(PostProcessProfile* profile) {
    if (m_ownProfile && m_profile && m_profile.get() != profile) Object::Destroy(m_profile.get());
    m_profile = profile;
    m_ownProfile = false;
}

// --- layer ----------------------------------------------------------------------------------

namespace {

// Floats, colours and vectors are interpolated. Ints, bools and textures have no halfway value, so
// any weight above 0 takes the new one whole.
template <class T>
T Mix(const T& from, const T& to, float t) {
    if constexpr (std::is_same_v<T, float>) return Mathf::Lerp(from, to, t);
    else if constexpr (std::is_same_v<T, Color>) return Color::Lerp(from, to, t);
    else if constexpr (std::is_same_v<T, Vector4>) return Vector4::Lerp(from, to, t);
    else return t > 0.0f ? to : from;
}

// Overridden values of `from` blended into `into` by `weight`.
void BlendInto(PostProcessEffectSettings& into, const PostProcessEffectSettings& from, float weight) {
    using K = PostProcessEffectSettings::Kind;
    const auto& dst = into.parameters();
    const auto& src = from.parameters();
    // Both groups come from the same registered type, so index i names the same parameter in each;
    // the size checks keep a shorter table from being overrun.
    for (size_t i = 0; i < dst.size() && i < src.size(); ++i) {
        auto blend = [&](auto* d, const auto* s) {
            if (!s->overrideState) return;
            // The result builds on what earlier volumes left. With a default intensity of 0, a
            // volume giving 4 at weight 0.5 yields 2, and a later one giving 6 at weight 0.25
            // yields 3.
            d->value = Mix(d->value, s->value, weight);
            d->overrideState = true;
        };
        switch (dst[i].kind) {
            case K::Float: blend(static_cast<FloatParameter*>(dst[i].field), static_cast<const FloatParameter*>(src[i].field)); break;
            case K::Int: blend(static_cast<IntParameter*>(dst[i].field), static_cast<const IntParameter*>(src[i].field)); break;
            case K::Bool: blend(static_cast<BoolParameter*>(dst[i].field), static_cast<const BoolParameter*>(src[i].field)); break;
            case K::Color: blend(static_cast<ColorParameter*>(dst[i].field), static_cast<const ColorParameter*>(src[i].field)); break;
            case K::Vector:
                blend(static_cast<Vector4Parameter*>(dst[i].field), static_cast<const Vector4Parameter*>(src[i].field));
                break;
            case K::Texture:
                blend(static_cast<TextureParameter*>(dst[i].field), static_cast<const TextureParameter*>(src[i].field));
                break;
        }
    }
}

const int kTempA = Shader::PropertyToID("_PostProcessTempA");
const int kTempB = Shader::PropertyToID("_PostProcessTempB");

}  // namespace

// The buffer is created once and shared with the camera, so Build refills the same object the
// camera holds. Without a Camera on the object nothing is attached and Build records nothing.
void PostProcessLayer::OnEnable() {
    m_camera = GetComponent<Camera>();
    if (!m_buffer) m_buffer = std::make_shared<CommandBuffer>("Post-processing");
    if (m_camera) m_camera->AddCommandBuffer(CameraEvent::BeforeImageEffects, m_buffer);
}

void PostProcessLayer::OnDisable() {
    if (m_camera) m_camera->RemoveCommandBuffer(CameraEvent::BeforeImageEffects, m_buffer);
}

// Release is called only on renderers whose Init ran. They go before the sheets, so a renderer's
// Release can still run while the sheet materials exist.
void PostProcessLayer::OnDestroy() {
    for (Effect& e : m_effects)
        if (e.renderer && e.initialised) e.renderer->Release();
    m_sheets.Release();
}

// Finds the layer's state for an effect by name, adding it on first use. Adding can move the
// vector's elements, so references from earlier calls must not be kept across it.
PostProcessLayer::Effect& PostProcessLayer::EffectFor(const PostProcessEffects::Entry& entry) {
    for (Effect& e : m_effects)
        if (e.entry->name == entry.name) return e;
    Effect& e = m_effects.emplace_back();
    e.entry = &entry;
    return e;
}

// Also returns null when the blended enabled value is false. The pointer lasts only until the next
// Blend that remakes the group.
const PostProcessEffectSettings* PostProcessLayer::GetBlended(std::string_view typeName) const {
    for (const Effect& e : m_effects)
        if (e.entry->name == typeName && e.activeThisFrame) return e.blended.get();
    return nullptr;
}

void PostProcessLayer::Blend() {
    std::vector<PostProcessVolume*> volumes;
    for (PostProcessVolume* v : PostProcessVolume::enabledVolumes()) {
        if (!v->isGlobal || !v->profileInUse() || v->weight <= 0.0f) continue;
        // Layer 8 tests bit 8 of the mask, value 256; the default mask of -1 has every bit set.
        if (!(volumeLayer & (1 << (v->gameObject()->layer() & 31)))) continue;
        volumes.push_back(v);
    }
    // Later volumes blend over earlier ones, so ascending priority lets the highest win. The
    // stable sort keeps enabling order among equal priorities.
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const PostProcessVolume* a, const PostProcessVolume* b) { return a->priority < b->priority; });
    // Clears last frame's marks first, so an effect that no volume gives any more stops rendering
    // though its state stays in m_effects.
    for (Effect& e : m_effects) e.activeThisFrame = false;
    for (const PostProcessEffects::Entry& entry : PostProcessEffects::entries()) {
        bool given = false;
        for (const PostProcessVolume* v : volumes) {
            const PostProcessEffectSettings* s = v->profileInUse()->Find(entry.name);
            if (!s || !s->active) continue;
            Effect& e = EffectFor(entry);
            // The first volume with this group starts a fresh one at default values, so nothing
            // carries over from the previous frame.
            if (!given) {
                e.blended = PostProcessEffects::Make(entry);
                given = true;
            }
            // A weight of 1.5 counts as 1. Weights of 0 or less were filtered out above.
            BlendInto(*e.blended, *s, std::clamp(v->weight, 0.0f, 1.0f));
        }
        if (!given) continue;
        Effect& e = EffectFor(entry);
        // enabled defaults to true, so a group that does not override it is on. As a bool it
        // switches at any weight, so a faint volume can turn the effect off.
        e.activeThisFrame = e.blended->enabled.value;
    }
}

void PostProcessLayer::Build() {
    if (!m_buffer) return;
    // Clearing comes before the early returns, so a frame without a camera or active effects
    // leaves an empty buffer, not last frame's commands.
    m_buffer->Clear();
    Camera* cam = m_camera.get();
    if (!cam) return;
    Blend();
    // These pointers into m_effects stay valid because only Blend, which has finished, can add
    // elements.
    std::vector<Effect*> order;
    // The event decides first, then registration order within it; the order in which m_effects was
    // filled plays no part.
    for (PostProcessEvent evt : {PostProcessEvent::BeforeTransparent, PostProcessEvent::BeforeStack, PostProcessEvent::AfterStack}) {
        for (const PostProcessEffects::Entry& entry : PostProcessEffects::entries()) {
            if (entry.event != evt) continue;
            for (Effect& e : m_effects)
                if (e.entry->name == entry.name && e.activeThisFrame) order.push_back(&e);
        }
    }
    if (order.empty()) return;
    PostProcessRenderContext ctx;
    ctx.camera = cam;
    ctx.command = m_buffer.get();
    ctx.propertySheets = &m_sheets;
    ctx.screenWidth = ctx.width = cam->pixelWidth();
    ctx.screenHeight = ctx.height = cam->pixelHeight();
    ctx.sourceFormat = cam->allowHDR() ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default;
    CommandBuffer& cmd = *m_buffer;
    cmd.BeginSample("PostProcessing");
    ctx.GetScreenSpaceTemporaryRT(cmd, kTempA, 0, ctx.sourceFormat);
    cmd.Blit(BuiltinRenderTextureType::CameraTarget, kTempA);
    int current = kTempA;
    bool tookB = false;
    for (Effect* e : order) {
        if (!e->renderer) {
            e->renderer = e->entry->makeRenderer();
            e->renderer->settingsBase = e->blended.get();
        }
        // Blend replaced the settings object this frame, so a pointer kept from the last frame
        // would dangle. It must also be set before Init, which may read it.
        e->renderer->settingsBase = e->blended.get();
        if (!e->initialised) {
            e->renderer->Init();
            e->initialised = true;
        }
        ctx.source = current;
        if (e->entry->builtin) {
            ctx.destination = current;
            e->renderer->Render(ctx);
            continue;
        }
        // Custom effects read one target and write the other. With a built-in effect followed by
        // two custom ones, the targets run A to A, A to B, then B to A, and the final copy reads
        // A.
        const int next = current == kTempA ? kTempB : kTempA;
        // The second target is requested only when the first custom effect needs it, and is then
        // reused; a frame of built-in effects takes just one.
        if (!tookB) {
            ctx.GetScreenSpaceTemporaryRT(cmd, kTempB, 0, ctx.sourceFormat);
            tookB = true;
        }
        ctx.destination = next;
        e->renderer->Render(ctx);
        current = next;
    }
    cmd.Blit(current, BuiltinRenderTextureType::CameraTarget);
    cmd.ReleaseTemporaryRT(kTempA);
    if (tookB) cmd.ReleaseTemporaryRT(kTempB);
    cmd.EndSample("PostProcessing");
}

}  // namespace engine
