/*
 * Holds 2D textures as a CPU array of 8-bit RGBA pixels, fills them from encoded images or raw
 * bytes, and describes sprites as rectangles of them. Rows are stored from the bottom, so data
 * that arrives from the top is flipped on the way in. Pixels given by callers pass through
 * Restrict, which keeps alpha at 255 in RGB24. LoadImage decodes, sets the new size and format,
 * then leaves the copying to LoadRawTopDown.
 */
#include "engine/assets/Texture.h"

#include <algorithm>
#include <limits>

#include "engine/base/Debug.h"

// A private copy of the decoder: the content tool links its own, and static functions keep the
// two from clashing.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGB24: return 3;
        case TextureFormat::RGBA32:
        case TextureFormat::ARGB32: return 4;
    }
    return 4;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(std::max(width, 1), std::max(height, 1)), m_format(format), m_mipChain(mipChain) {
    // Uses the clamped members, not the parameters, so there is at least one pixel and Index has a
    // valid range to clamp to.
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Restrict(Color32()));
}

// Halves both sides, rounding down but not below 1, until both are 1. A 5 x 3 texture has 3
// levels: 5 x 3, 2 x 1 and 1 x 1.
int Texture2D::MipCount(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++n;
    }
    return n;
}

// In a texture 4 wide and 3 high, (5, 1) is clamped to (3, 1) and gives 1 * 4 + 3 = 7.
size_t Texture2D::Index(int x, int y) const {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
}

Color32 Texture2D::Restrict(Color32 c) const {
    if (m_format == TextureFormat::RGB24) c.a = 255;
    return c;
}

Color Texture2D::GetPixel(int x, int y) const { return m_pixels[Index(x, y)]; }

Color32 Texture2D::GetPixel32(int x, int y) const { return m_pixels[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, Color color) {
    // Unlike reads, writes outside the texture are ignored; without this check Index would clamp
    // them and overwrite edge pixels.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[Index(x, y)] = Restrict(Color32(color));
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(m_pixels.size());
    for (Color32 c : m_pixels) out.push_back(c);
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const { return m_pixels; }

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    // The count must match exactly, and it is checked before the first write, so a refused array
    // leaves the texture as it was.
    if (pixels.size() != m_pixels.size()) {
        Debug::LogError("SetPixels: the array holds " + std::to_string(pixels.size()) + " pixels, the texture " +
                        std::to_string(m_pixels.size()) + ".");
        return false;
    }
    for (size_t i = 0; i < pixels.size(); ++i) m_pixels[i] = Restrict(Color32(pixels[i]));
    return true;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != m_pixels.size()) {
        Debug::LogError("SetPixels32: the array holds " + std::to_string(pixels.size()) + " pixels, the texture " +
                        std::to_string(m_pixels.size()) + ".");
        return false;
    }
    for (size_t i = 0; i < pixels.size(); ++i) m_pixels[i] = Restrict(pixels[i]);
    return true;
}

bool Texture2D::LoadRawTopDown(std::span<const uint8_t> rgba) {
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    // Compared in size_t and required to be exact, since the loop below reads 4 bytes for each
    // pixel without further checks.
    if (rgba.size() != w * h * 4) return false;
    for (size_t row = 0; row < h; ++row) {
        // Source row 0 is the top; ours is the bottom.
        const uint8_t* src = rgba.data() + (h - 1 - row) * w * 4;
        Color32* dst = m_pixels.data() + row * w;
        for (size_t x = 0; x < w; ++x) dst[x] = Restrict(Color32(src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]));
    }
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> encoded) {
    // The decoder takes the length as an int, so larger input is refused before the casts below.
    if (encoded.empty() || encoded.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so the size can be checked before the decoder allocates the pixels.
    if (!stbi_info_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
    // The final 4 asks for RGBA output whatever the file holds; channels receives the file's own
    // count and is not used afterwards.
    stbi_uc* pixels =
        stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()), &w, &h, &channels, 4);
    if (!pixels) return false;
    m_width = w;
    m_height = h;
    // Must be set before the copy: under RGB24, Restrict would overwrite the decoded alpha with
    // 255. Size and array also come first, because LoadRawTopDown checks against the one and
    // writes into the other.
    m_format = TextureFormat::RGBA32;
    m_pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color32());
    bool ok = LoadRawTopDown(std::span<const uint8_t>(pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    stbi_image_free(pixels);
    return ok;
}

int64_t Texture2D::runtimeMemorySize() const {
    // Counts by format, not by what is stored: RGB24 is reported at 3 bytes a pixel though
    // m_pixels uses a Color32 for each. A 1024 x 1024 RGBA32 texture gives 4194304 bytes, or
    // 5592405 with mips.
    int64_t bytes = static_cast<int64_t>(m_width) * m_height * BytesPerPixel(m_format);
    // A full mip chain adds a third.
    return m_mipChain ? bytes + bytes / 3 : bytes;
}

std::unique_ptr<Asset> Texture2D::Clone() const {
    auto copy = std::make_unique<Texture2D>(m_width, m_height, m_format, m_mipChain);
    // The pixels already obey the format, so they are copied as they are. The apply count starts
    // again at 0.
    copy->m_pixels = m_pixels;
    copy->set_name(name());
    return copy;
}

// Sprite.

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) {
        Debug::LogError("Sprite.Create needs a texture.");
        return nullptr;
    }
    // The rectangle may touch the far edges: in a texture 64 wide, x 32 with width 32 passes and
    // width 33 fails.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > texture->width() ||
        rect.y + rect.height > texture->height()) {
        Debug::LogError("Could not create sprite: the rectangle lies outside the texture '" + texture->name() + "'.");
        return nullptr;
    }
    return Asset::Create<Sprite>(texture, rect, pivot, pixelsPerUnit);
}

Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : m_texture(texture), m_rect(rect), m_pivot(pivot), m_pixelsPerUnit(pixelsPerUnit) {
    if (texture) set_name(texture->name());
}

std::unique_ptr<Asset> Sprite::Clone() const {
    auto copy = std::make_unique<Sprite>(m_texture.get(), m_rect, m_pivot, m_pixelsPerUnit);
    // The constructor took the texture's name, so the sprite's own must be put back. The copy
    // shares the texture itself.
    copy->set_name(name());
    return copy;
}

}  // namespace engine
