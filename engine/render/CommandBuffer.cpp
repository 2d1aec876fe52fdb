/*
 * Turns calls on a command buffer into a list of commands for later use; nothing is drawn here.
 * The recording methods append an entry through Add and then fill in its log text, and some also
 * keep the ids, references or values behind that text. Identifiers, numbers and material values
 * become text at the moment of recording, through ToString, IDToName and the detail helpers.
 */
#include "engine/render/CommandBuffer.h"

#include <charconv>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Renderer.h"

namespace engine {

// A null texture gives an identifier for which empty() is true and ToString() returns "None".
RenderTargetIdentifier::RenderTargetIdentifier(Texture* texture) : m_texture(texture) {
    if (!texture) m_builtin = BuiltinRenderTextureType::None;
}

// A property id wins over a texture, and a texture over a built-in type. A texture without a name
// is told apart by its instance id, for example "Texture#42".
std::string RenderTargetIdentifier::ToString() const {
    if (m_property >= 0) return Shader::IDToName(m_property);
    if (m_texture) return m_texture->name().empty() ? "Texture#" + std::to_string(m_texture->GetInstanceID()) : m_texture->name();
    switch (m_builtin) {
        case BuiltinRenderTextureType::CameraTarget: return "CameraTarget";
        case BuiltinRenderTextureType::CurrentActive: return "CurrentActive";
        case BuiltinRenderTextureType::Depth: return "Depth";
        case BuiltinRenderTextureType::None: break;
    }
    return "None";
}

const char* CameraEventName(CameraEvent e) {
    // The names are indexed by enum value, so their order must follow CameraEvent. Raising
    // kCameraEventCount without adding a name here would leave a null pointer at the end.
    static const char* const names[kCameraEventCount] = {
        "BeforeDepthTexture", "AfterDepthTexture", "BeforeForwardOpaque", "AfterForwardOpaque",
        "BeforeImageEffectsOpaque", "AfterImageEffectsOpaque", "BeforeSkybox", "AfterSkybox",
        "BeforeForwardAlpha", "AfterForwardAlpha", "BeforeImageEffects", "AfterImageEffects", "AfterEverything"};
    int i = static_cast<int>(e);
    return i >= 0 && i < kCameraEventCount ? names[i] : "Unknown";
}

namespace detail {

// Gives the shortest text that reads back as the same float, whatever the locale: 1.0f becomes
// "1". to_chars writes no terminating zero, so the string is cut at r.ptr.
std::string NumberText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string VectorText(Vector4 v) {
    return "(" + NumberText(v.x) + ", " + NumberText(v.y) + ", " + NumberText(v.z) + ", " + NumberText(v.w) + ")";
}

std::vector<std::pair<std::string, std::string>> DescribeMaterial(const Material* mat) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!mat) return out;
    for (const Material::OwnValue& v : mat->ownValues()) {
        std::string text;
        switch (v.kind) {
            case MaterialPropertyKind::Float: text = NumberText(v.vector.x); break;
            // Int values are held as a float in x; the cast drops any fraction before printing, so
            // 3.0 shows as "3" and not in float form.
            case MaterialPropertyKind::Int: text = std::to_string(static_cast<int>(v.vector.x)); break;
            case MaterialPropertyKind::Vector:
            case MaterialPropertyKind::Color: text = VectorText(v.vector); break;
            case MaterialPropertyKind::Texture: text = v.texture ? v.texture->name() : "None"; break;
        }
        out.emplace_back(v.name, std::move(text));
    }
    return out;
}

// A null material leaves the log entry as it was. When no shader object is present, the shader
// name stored in the material is logged instead.
void FillMaterial(RenderLogCommand& log, const Material* mat) {
    if (!mat) return;
    log.material = mat->name();
    const Shader* shader = mat->shader();
    log.shader = shader ? shader->name() : mat->shaderName();
    log.properties = DescribeMaterial(mat);
}

}  // namespace detail

// The returned reference points into m_commands, so it must be filled before the next command is
// added: growing the vector can move its elements.
CommandBuffer::Command& CommandBuffer::Add(std::string kind) {
    Command& c = m_commands.emplace_back();
    c.log.kind = std::move(kind);
    return c;
}

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, int depthBuffer, FilterMode filter,
                                   RenderTextureFormat format, RenderTextureReadWrite readWrite) {
    RenderTextureDescriptor desc(width, height, format, depthBuffer);
    // Set after construction so that readWrite decides the flag, whatever the descriptor's
    // constructor chose. The other overload then records the single command.
    desc.sRGB = readWrite == RenderTextureReadWrite::sRGB;
    GetTemporaryRT(nameId, desc, filter);
}

void CommandBuffer::GetTemporaryRT(int nameId, const RenderTextureDescriptor& desc, FilterMode filter) {
    Command& c = Add("GetTemporaryRT");
    c.id = nameId;
    c.desc = desc;
    c.filter = filter;
    c.log.name = Shader::IDToName(nameId);
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
    Command& c = Add("ReleaseTemporaryRT");
    c.id = nameId;
    c.log.name = Shader::IDToName(nameId);
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& color) {
    Command& c = Add("SetRenderTarget");
    c.log.destination = color.ToString();
}

// Both targets are kept only as text in the log. The overload without a depth argument leaves
// log.depth untouched.
void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& color, const RenderTargetIdentifier& depth) {
    Command& c = Add("SetRenderTarget");
    c.log.destination = color.ToString();
    c.log.depth = depth.ToString();
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color background, float depth) {
    Command& c = Add("ClearRenderTarget");
    // Clearing both with an all-zero colour and depth 1 gives "color+depth (0, 0, 0, 0) depth 1";
    // clearing depth alone gives "depth depth 1".
    std::string what = clearColor && clearDepth ? "color+depth" : clearColor ? "color" : clearDepth ? "depth" : "nothing";
    c.log.detail = what;
    if (clearColor) c.log.detail += " " + detail::VectorText(static_cast<Vector4>(background));
    if (clearDepth) c.log.detail += " depth " + detail::NumberText(depth);
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& dest, Material* mat, int pass) {
    AddDraw("Blit", source, dest, mat, pass);
}

void CommandBuffer::AddDraw(const std::string& kind, const RenderTargetIdentifier& source,
                            const RenderTargetIdentifier& dest, Material* mat, int pass) {
    Command& c = Add(kind);
    c.log.source = source.ToString();
    c.log.destination = dest.ToString();
    c.log.pass = pass;
    // The reference follows later edits to the material, while the log filled on the next line
    // keeps the values of this moment.
    c.material = mat;
    detail::FillMaterial(c.log, mat);
}

void CommandBuffer::DrawRenderer(Renderer* renderer, Material* material, int subMeshIndex, int shaderPass) {
    Command& c = Add("DrawRenderer");
    c.renderer = renderer;
    c.material = material;
    // A null renderer is logged as "None"; any other must be attached to a game object, as its
    // name is read straight away.
    c.log.name = renderer ? renderer->gameObject()->name() : "None";
    c.log.subMesh = subMeshIndex;
    c.log.pass = shaderPass;
    detail::FillMaterial(c.log, material);
}

void CommandBuffer::SetGlobalTexture(int nameId, const RenderTargetIdentifier& value) {
    Command& c = Add("SetGlobalTexture");
    c.id = nameId;
    c.target = value;
    c.log.name = Shader::IDToName(nameId);
    c.log.source = value.ToString();
}

void CommandBuffer::SetGlobalTexture(std::string_view name, const RenderTargetIdentifier& value) {
    SetGlobalTexture(Shader::PropertyToID(name), value);
}

void CommandBuffer::SetGlobalFloat(int nameId, float value) {
    Command& c = Add("SetGlobalFloat");
    c.id = nameId;
    c.log.name = Shader::IDToName(nameId);
    c.value = Vector4(value, 0, 0, 0);
    c.log.detail = detail::NumberText(value);
    // Repeats the value as a name and text pair, the same form material properties take in the
    // log. It copies name and detail, so both must be set first.
    c.log.properties = {{c.log.name, c.log.detail}};
}

void CommandBuffer::SetGlobalVector(int nameId, Vector4 value) {
    Command& c = Add("SetGlobalVector");
    c.id = nameId;
    c.log.name = Shader::IDToName(nameId);
    c.value = value;
    c.log.detail = detail::VectorText(value);
    c.log.properties = {{c.log.name, c.log.detail}};
}

void CommandBuffer::BeginSample(std::string name) { Add("BeginSample").log.name = std::move(name); }

void CommandBuffer::EndSample(std::string name) { Add("EndSample").log.name = std::move(name); }

}  // namespace engine
