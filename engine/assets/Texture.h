#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"

namespace engine {

enum class TextureFormat { RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

// Bytes per pixel of a format.
int BytesPerPixel(TextureFormat format);

// Base of the texture kinds (2D textures here; render textures come with rendering).
class Texture : public Asset {
public:
    int width() const { return m_width; }
    int height() const { return m_height; }

protected:
    Texture() = default;
    Texture(int width, int height) : m_width(width), m_height(height) {}
    int m_width = 0;
    int m_height = 0;
};

// A 2D texture with readable pixels. Pixel (0, 0) is the bottom-left corner, rows go upward, as
// the engine's texture coordinates do. Pixels are kept as 8-bit RGBA whatever the format;
// the format decides what a pixel can hold (RGB24 has no alpha: it reads as opaque) and the
// memory figure.
class Texture2D final : public Texture {
public:
    // A texture of zero pixels (clear black; opaque black in RGB24); sizes below 1 are taken as 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    TextureFormat format() const { return m_format; }
    bool isReadable() const { return true; }
    int mipmapCount() const { return m_mipChain ? MipCount(m_width, m_height) : 1; }

    // Coordinates outside the texture are clamped to its edge.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    // The array must hold width * height pixels; otherwise it is refused with an error.
    bool SetPixels(const std::vector<Color>& pixels);
    bool SetPixels32(const std::vector<Color32>& pixels);
    // The pixels are kept on the CPU only, so this just counts the uploads.
    void Apply() { ++m_applyCount; }
    int applyCount() const { return m_applyCount; }

    // The largest image side the engine and the pack tool accept, in pixels: a few header bytes
    // can claim any size, and the decoder would allocate it.
    static constexpr int kMaxImageSide = 8192;

    // Replaces size and pixels with a decoded PNG, JPEG or TGA image (format becomes RGBA32).
    // False, with the texture unchanged, when the bytes are not such an image or its header
    // claims a side above kMaxImageSide (checked before anything is decoded).
    bool LoadImage(std::span<const uint8_t> encoded);
    // Pixels in RGBA byte order, rows from the top (the content tool's layout); false when the
    // byte count does not match.
    bool LoadRawTopDown(std::span<const uint8_t> rgba);

    int64_t runtimeMemorySize() const override;
    std::unique_ptr<Asset> Clone() const override;

private:
    static int MipCount(int w, int h);
    size_t Index(int x, int y) const;
    Color32 Restrict(Color32 c) const;

    TextureFormat m_format;
    bool m_mipChain;
    int m_applyCount = 0;
    std::vector<Color32> m_pixels;
};

// A rectangle of a texture shown as an image.
class Sprite final : public Asset {
public:
    // `rect` in pixels of the texture; `pivot` relative to the rectangle (0..1).
    static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.0f);

    Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

    Texture2D* texture() const { return m_texture.get(); }
    Rect rect() const { return m_rect; }
    // In pixels, from the rectangle's bottom-left corner.
    Vector2 pivot() const { return Vector2(m_pivot.x * m_rect.width, m_pivot.y * m_rect.height); }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }

    std::unique_ptr<Asset> Clone() const override;

private:
    Ref<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
};

}  // namespace engine
