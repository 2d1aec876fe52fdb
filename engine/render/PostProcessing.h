#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A value of an effect's settings and whether a profile overrides it. Volumes blend only the
// overridden values.
template <class T>
struct ParameterOverride {
    ParameterOverride() = default;
    ParameterOverride(T v) : value(v) {}
    bool overrideState = false;
    T value{};
    void Override(T v) {
        overrideState = true;
        value = v;
    }
    operator T() const { return value; }
};
using FloatParameter = ParameterOverride<float>;
using IntParameter = ParameterOverride<int>;
using BoolParameter = ParameterOverride<bool>;
using ColorParameter = ParameterOverride<Color>;
using Vector4Parameter = ParameterOverride<Vector4>;
using TextureParameter = ParameterOverride<Ref<Texture>>;

enum class PostProcessEvent { BeforeTransparent, BeforeStack, AfterStack };

// One settings group of a profile (bloom, depth of field, a custom effect, ...). `active`
// switches the whole group in its profile; `enabled` is the effect's own switch, a parameter
// like the others. Subclasses list their parameters in their constructor with Param.
class PostProcessEffectSettings {
public:
    enum class Kind { Float, Int, Bool, Color, Vector, Texture };
    struct Parameter {
        std::string name;
        Kind kind;
        void* field;  // the ParameterOverride of that kind
    };

    PostProcessEffectSettings() { Param("enabled", enabled); }
    virtual ~PostProcessEffectSettings() = default;
    PostProcessEffectSettings(const PostProcessEffectSettings&) = delete;
    PostProcessEffectSettings& operator=(const PostProcessEffectSettings&) = delete;

    bool active = true;
    BoolParameter enabled{true};

    // The effect's registered name ("Bloom", "ZStarGlow").
    const std::string& typeName() const { return m_typeName; }
    const std::vector<Parameter>& parameters() const { return m_parameters; }
    const Parameter* FindParameter(std::string_view name) const;
    // Every parameter's override flag.
    void SetAllOverridesTo(bool state);
    // Values and flags of another group of the same type.
    void CopyFrom(const PostProcessEffectSettings& other);

protected:
    void Param(std::string name, FloatParameter& p) { m_parameters.push_back({std::move(name), Kind::Float, &p}); }
    void Param(std::string name, IntParameter& p) { m_parameters.push_back({std::move(name), Kind::Int, &p}); }
    void Param(std::string name, BoolParameter& p) { m_parameters.push_back({std::move(name), Kind::Bool, &p}); }
    void Param(std::string name, ColorParameter& p) { m_parameters.push_back({std::move(name), Kind::Color, &p}); }
    void Param(std::string name, Vector4Parameter& p) { m_parameters.push_back({std::move(name), Kind::Vector, &p}); }
    void Param(std::string name, TextureParameter& p) { m_parameters.push_back({std::move(name), Kind::Texture, &p}); }

private:
    friend class PostProcessEffects;
    std::string m_typeName;
    std::vector<Parameter> m_parameters;
};

// A material for a shader, made once per layer, whose properties the effects set per frame.
class PropertySheet {
public:
    explicit PropertySheet(Material* material) : m_material(material) {}
    Material* material() const { return m_material.get(); }
    // The values the next draws use (the sheet's material itself).
    Material& properties() const { return *m_material.get(); }

private:
    Ref<Material> m_material;
};

class PropertySheetFactory {
public:
    // The sheet of a shader by name; null (and a logged problem) when no such shader exists.
    PropertySheet* Get(const std::string& shaderName);
    PropertySheet* Get(Shader* shader);
    void Release();

private:
    std::map<int, std::unique_ptr<PropertySheet>> m_sheets;  // by the shader's instance id
};

// What an effect renderer gets each frame.
struct PostProcessRenderContext {
    Camera* camera = nullptr;
    CommandBuffer* command = nullptr;
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
    RenderTextureFormat sourceFormat = RenderTextureFormat::Default;
    PropertySheetFactory* propertySheets = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    int width = 0;
    int height = 0;

    // A temporary target of the screen's size (or the override sizes when above 0).
    void GetScreenSpaceTemporaryRT(CommandBuffer& cmd, int nameId, int depthBufferBits = 0,
                                   RenderTextureFormat format = RenderTextureFormat::Default,
                                   RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                   FilterMode filter = FilterMode::Bilinear, int widthOverride = 0,
                                   int heightOverride = 0) const;
};

// A full-screen draw of `source` into `dest` through one pass of a sheet.
void BlitFullscreenTriangle(CommandBuffer& cmd, const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                            PropertySheet& sheet, int pass);

class PostProcessEffectRendererBase {
public:
    virtual ~PostProcessEffectRendererBase() = default;
    // Once, after the layer set the renderer up.
    virtual void Init() {}
    virtual void Render(PostProcessRenderContext& context) = 0;
    virtual void Release() {}
    PostProcessEffectSettings* settingsBase = nullptr;
};

template <class T>
class PostProcessEffectRenderer : public PostProcessEffectRendererBase {
public:
    T& settings() const { return static_cast<T&>(*settingsBase); }
};

// The effect types the stack knows: built-in ones and those the game registers, each with its
// settings class and renderer, in registration order within their event.
class PostProcessEffects {
public:
    struct Entry {
        std::string name;
        PostProcessEvent event = PostProcessEvent::AfterStack;
        bool builtin = false;
        std::function<std::unique_ptr<PostProcessEffectSettings>()> makeSettings;
        std::function<std::unique_ptr<PostProcessEffectRendererBase>()> makeRenderer;
    };

    template <class S, class R>
    static void Register(std::string name, PostProcessEvent event, bool builtin = false) {
        Add(Entry{std::move(name), event, builtin, [] { return std::unique_ptr<PostProcessEffectSettings>(new S()); },
                  [] { return std::unique_ptr<PostProcessEffectRendererBase>(new R()); }});
    }
    static const std::vector<Entry>& entries();
    static const Entry* Find(std::string_view name);
    static const Entry* Find(const std::type_info& settingsType);
    // New settings of a registered type, its parameters at their defaults and not overridden.
    static std::unique_ptr<PostProcessEffectSettings> Make(const Entry& entry);

private:
    static void Add(Entry entry);
};

// A profile: settings groups, at most one of each type.
//
// Content form (.ppprofile):
//   { "settings": [ { "type": "Bloom", "active": true,
//                     "enabled": true, "intensity": 2.5,
//                     "threshold": {"value": 1.1, "override": false},
//                     "color": [1, 0.9, 0.8, 1] },
//                   { "type": "ColorGrading", "ldrLut": {"$asset": "Assets/GameRes/vfx/lut.png"} } ] }
// A parameter written as a plain value is overridden with it; {"value": v, "override": b}
// gives the flag too. Numbers for float and int parameters, true/false, [r, g, b, a] colours,
// [x, y, z, w] vectors, {"$asset": path} textures. A group of an unknown type is left out with
// an error in the log; an unknown parameter with a warning.
class PostProcessProfile final : public Asset {
public:
    PostProcessProfile() = default;

    const std::vector<std::unique_ptr<PostProcessEffectSettings>>& settings() const { return m_settings; }
    PostProcessEffectSettings* Find(std::string_view typeName) const;
    template <class T>
    T* GetSetting() const {
        const PostProcessEffects::Entry* e = PostProcessEffects::Find(typeid(T));
        return e ? dynamic_cast<T*>(Find(e->name)) : nullptr;
    }
    template <class T>
    bool TryGetSettings(T*& out) const {
        out = GetSetting<T>();
        return out != nullptr;
    }
    template <class T>
    bool HasSettings() const {
        return GetSetting<T>() != nullptr;
    }
    // Adds a group of a registered type (its parameters not overridden); the existing one when
    // the profile has it already.
    PostProcessEffectSettings* AddSettings(std::string_view typeName);
    template <class T>
    T* AddSettings() {
        const PostProcessEffects::Entry* e = PostProcessEffects::Find(typeid(T));
        return e ? dynamic_cast<T*>(AddSettings(e->name)) : nullptr;
    }
    void RemoveSettings(std::string_view typeName);

    // Reads the content form (problems go to the log against `source`).
    void Read(const Json& doc, ReadContext& ctx);
    std::unique_ptr<Asset> Clone() const override;

private:
    std::vector<std::unique_ptr<PostProcessEffectSettings>> m_settings;
};

// Gives its profile's settings to the cameras whose layer's volume mask holds the volume's
// object layer. Only global volumes take part: local ones need a trigger shape, which this
// engine does not have. Higher priority blends later (wins); weight 0..1.
class PostProcessVolume : public Behaviour {
    ZIRVEL_TYPE(PostProcessVolume, Behaviour)

public:
    static void Describe(TypeBuilder<PostProcessVolume>& t) {
        t.Field("isGlobal", &PostProcessVolume::isGlobal)
            .Field("priority", &PostProcessVolume::priority)
            .Field("weight", &PostProcessVolume::weight)
            .Field("blendDistance", &PostProcessVolume::blendDistance)
            .Field("sharedProfile", &PostProcessVolume::m_sharedProfile);
    }

    bool isGlobal = true;
    float priority = 0.0f;
    float weight = 1.0f;
    float blendDistance = 0.0f;

    PostProcessProfile* sharedProfile() const { return m_sharedProfile.get(); }
    void set_sharedProfile(PostProcessProfile* profile);
    // The volume's own copy of the shared profile, made on first access; changing it leaves
    // other users of the shared one alone.
    PostProcessProfile* profile();
    void set_profile(PostProcessProfile* profile);
    bool HasInstantiatedProfile() const { return static_cast<bool>(m_profile); }
    // The profile the volume gives: its own copy when it has one, else the shared one.
    PostProcessProfile* profileInUse() const { return m_profile ? m_profile.get() : m_sharedProfile.get(); }

    static const std::vector<PostProcessVolume*>& enabledVolumes();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<PostProcessProfile> m_sharedProfile;
    Ref<PostProcessProfile> m_profile;
    bool m_ownProfile = false;  // m_profile was copied here and goes with the volume
};

// The stack on a camera: each frame it blends the volumes it sees and renders the active
// effects into its command buffer "Post-processing", which runs before the camera's image
// effects. Built-in effects are drawn as one recorded step each (their blended values as
// properties); custom effects render themselves through their renderer.
class PostProcessLayer : public Behaviour, public CameraCallbacks {
    ZIRVEL_TYPE(PostProcessLayer, Behaviour)

public:
    static void Describe(TypeBuilder<PostProcessLayer>& t) { t.Field("volumeLayer", &PostProcessLayer::volumeLayer); }

    int volumeLayer = -1;

    // The blended settings of a type for the last frame, or null when no volume gave it.
    const PostProcessEffectSettings* GetBlended(std::string_view typeName) const;
    const CommandBufferPtr& commandBuffer() const { return m_buffer; }
    // Runs the blend and fills the command buffer; the camera calls it before it renders.
    void Build();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPreRender() override { Build(); }

private:
    struct Effect {
        const PostProcessEffects::Entry* entry;
        std::unique_ptr<PostProcessEffectSettings> blended;
        std::unique_ptr<PostProcessEffectRendererBase> renderer;
        bool initialised = false;
        bool activeThisFrame = false;
    };
    Effect& EffectFor(const PostProcessEffects::Entry& entry);
    void Blend();

    Ref<Camera> m_camera;
    CommandBufferPtr m_buffer;
    std::vector<Effect> m_effects;
    PropertySheetFactory m_sheets;
};

// Registers the built-in effects: Bloom, DepthOfField, ColorGrading, Vignette,
// AmbientOcclusion, ChromaticAberration (run once by the first use of the registry).
void RegisterBuiltinPostProcessEffects();

}  // namespace engine
