#pragma once

#include <string>

#include "engine/assets/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, ARGBHalf, RHalf, R8, Depth, Default, DefaultHDR };
enum class RenderTextureReadWrite { Default, Linear, sRGB };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureDimension { Tex2D, Tex3D, Cube, Tex2DArray };

const char* RenderTextureFormatName(RenderTextureFormat format);
const char* FilterModeName(FilterMode mode);

// What a render texture is: size, colour format, depth bits, samples, colour space, slices.
struct RenderTextureDescriptor {
    RenderTextureDescriptor() = default;
    RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::Default, int depth = 0)
        : width(w), height(h), colorFormat(format), depthBufferBits(depth) {}

    int width = 0;
    int height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::Default;
    int depthBufferBits = 0;
    int msaaSamples = 1;
    bool sRGB = false;
    int volumeDepth = 1;
    TextureDimension dimension = TextureDimension::Tex2D;

    bool operator==(const RenderTextureDescriptor&) const = default;
    // "480x270 ARGB32 depth 0" for the render log.
    std::string ToString() const;
};

// A texture the cameras and blits render into (headless: it holds no pixels, only what it is).
//
// Temporary textures come from a pool: GetTemporary hands out a free texture of the same
// description and filter, or makes one; ReleaseTemporary gives it back. A texture left in the
// pool unused for kPoolFrames frames is destroyed. Releasing a texture that is not a temporary
// one in use (twice, or one made with `new`) is refused with an error.
class RenderTexture final : public Texture {
public:
    static constexpr int kPoolFrames = 15;

    explicit RenderTexture(const RenderTextureDescriptor& desc);
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::Default);

    const RenderTextureDescriptor& descriptor() const { return m_desc; }
    RenderTextureFormat format() const { return m_desc.colorFormat; }
    int depth() const { return m_desc.depthBufferBits; }
    bool sRGB() const { return m_desc.sRGB; }
    FilterMode filterMode() const { return m_filter; }
    void set_filterMode(FilterMode mode) { m_filter = mode; }
    bool isTemporary() const { return m_temporary; }
    bool IsCreated() const { return m_created; }
    bool Create();
    void Release() { m_created = false; }

    int64_t runtimeMemorySize() const override;

    // The texture that plain draws go to; null is the screen.
    static RenderTexture* active();
    static void set_active(RenderTexture* rt);

    static RenderTexture* GetTemporary(const RenderTextureDescriptor& desc, FilterMode filter = FilterMode::Bilinear);
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default,
                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                       int antiAliasing = 1);
    // False (with an error) when `rt` is not a temporary texture in use; null is ignored.
    static bool ReleaseTemporary(RenderTexture* rt);

    // Pool figures for tests and statistics: textures the pool holds, and those handed out.
    static int temporaryCount();
    static int temporaryInUseCount();

private:
    friend struct RenderTexturePool;
    RenderTextureDescriptor m_desc;
    FilterMode m_filter = FilterMode::Bilinear;
    bool m_temporary = false;
    bool m_inUse = false;
    bool m_created = false;
    int m_releasedFrame = 0;
};

}  // namespace engine
