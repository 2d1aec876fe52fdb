#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Material;
class Renderer;
class Texture;

enum class BuiltinRenderTextureType { None, CameraTarget, CurrentActive, Depth };

// Names a render target: a built-in one, a temporary target by shader property id, or a texture.
class RenderTargetIdentifier {
public:
    RenderTargetIdentifier() = default;
    RenderTargetIdentifier(BuiltinRenderTextureType type) : m_builtin(type) {}
    RenderTargetIdentifier(int propertyId) : m_property(propertyId) {}
    RenderTargetIdentifier(Texture* texture);

    BuiltinRenderTextureType builtin() const { return m_builtin; }
    int propertyId() const { return m_property; }
    Texture* texture() const { return m_texture.get(); }
    bool empty() const { return m_builtin == BuiltinRenderTextureType::None && m_property < 0 && !m_texture; }
    // "CameraTarget", "CurrentActive", "Depth", the property's name, or the texture's name.
    std::string ToString() const;

private:
    BuiltinRenderTextureType m_builtin = BuiltinRenderTextureType::None;
    int m_property = -1;
    Ref<Texture> m_texture;
};

// Where a camera runs its command buffers, in the order of a forward frame.
enum class CameraEvent {
    BeforeDepthTexture, AfterDepthTexture, BeforeForwardOpaque, AfterForwardOpaque,
    BeforeImageEffectsOpaque, AfterImageEffectsOpaque, BeforeSkybox, AfterSkybox,
    BeforeForwardAlpha, AfterForwardAlpha, BeforeImageEffects, AfterImageEffects, AfterEverything,
};
inline constexpr int kCameraEventCount = 13;
const char* CameraEventName(CameraEvent e);

// A named list of rendering commands that cameras run at their events. Materials are held by
// reference; what each had set is copied when the command is recorded, so later changes to the
// material do not change a recorded draw.
class CommandBuffer {
public:
    struct Command {
        RenderLogCommand log;
        // Temporary target: its id, description and filter; negative sizes are fractions of the
        // camera's size (-1 full, -2 half, ...).
        int id = -1;
        RenderTextureDescriptor desc;
        FilterMode filter = FilterMode::Point;
        RenderTargetIdentifier target;  // SetGlobalTexture's texture
        Vector4 value;                  // SetGlobalFloat's (in x) and SetGlobalVector's value
        Ref<Material> material;
        Ref<Renderer> renderer;
    };

    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    const std::vector<Command>& commands() const { return m_commands; }
    size_t sizeInCommands() const { return m_commands.size(); }
    void Clear() { m_commands.clear(); }

    void GetTemporaryRT(int nameId, int width, int height, int depthBuffer = 0, FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default,
                        RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    void GetTemporaryRT(int nameId, const RenderTextureDescriptor& desc, FilterMode filter = FilterMode::Point);
    void ReleaseTemporaryRT(int nameId);
    void SetRenderTarget(const RenderTargetIdentifier& color);
    void SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color background, float depth = 1.0f);
    // pass -1: every pass of the material.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest, Material* mat = nullptr,
              int pass = -1);
    void DrawRenderer(Renderer* renderer, Material* material, int subMeshIndex = 0, int shaderPass = -1);
    void SetGlobalTexture(int nameId, const RenderTargetIdentifier& value);
    void SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& value);
    void SetGlobalFloat(int nameId, float value);
    void SetGlobalVector(int nameId, Vector4 value);
    void BeginSample(std::string name);
    void EndSample(std::string name);

    // A command that only shows in the log (the stack's built-in effects).
    void AddRecord(RenderLogCommand log) { m_commands.emplace_back().log = std::move(log); }
    // A recorded command with material data (the stack's full-screen draws use it).
    void AddDraw(const std::string& kind, const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest,
                 Material* mat, int pass);

private:
    Command& Add(std::string kind);
    std::string m_name;
    std::vector<Command> m_commands;
};

using CommandBufferPtr = std::shared_ptr<CommandBuffer>;

namespace detail {
// A material's own values as text, for the log.
std::vector<std::pair<std::string, std::string>> DescribeMaterial(const Material* mat);
void FillMaterial(RenderLogCommand& log, const Material* mat);
std::string NumberText(float v);
std::string VectorText(Vector4 v);
}  // namespace detail

}  // namespace engine
