#pragma once

namespace engine {

class Material;
class RenderTexture;
class Texture;

// Immediate drawing: each call is recorded in the render log where it happens (inside a
// camera's image effect, or as the frame's immediate work). A null destination is the screen.
class Graphics {
public:
    // Draws `source` (as the material's "_MainTex") into `dest` with one pass of `mat` (pass
    // -1: all passes), or copies it when there is no material. `dest` becomes the active target.
    static void Blit(Texture* source, RenderTexture* dest, Material* mat = nullptr, int pass = -1);
    // The same into the active target (and the depth target SetRenderTarget named).
    static void Blit(Texture* source, Material* mat, int pass = -1);
    // A plain copy between textures of the same size; a size mismatch is refused with an error.
    static bool CopyTexture(Texture* source, Texture* dest);
    // Colour into `color`, depth and stencil from `depth`'s buffer.
    static void SetRenderTarget(RenderTexture* color, RenderTexture* depth);
};

}  // namespace engine
