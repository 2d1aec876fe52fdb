#pragma once

#include <functional>

namespace engine {

class Camera;
class Material;
class RenderTexture;
enum class FilterMode;

// The render phase: every enabled camera in depth order runs its pre-render hooks, its command
// buffers at their events, its image effects and its post-render hooks, and the render log
// records it. Wired into the frame loop the first time a camera, renderer or render texture is
// made.
class RenderSystem {
public:
    static void RenderFrame();
    // The camera rendering now, or null outside a camera's render.
    static Camera* current();
    // Checks a material about to be drawn with: true when it and its shader exist and the pass
    // is one of the shader's (or -1); otherwise logs the problem once per frame.
    static bool CheckDraw(const char* who, const Material* mat, int pass);
};

namespace detail {
void EnsureRenderSystem();
// The render log's record of a temporary texture handed out or given back.
void NoteTemporaryTaken(RenderTexture* rt, FilterMode filter);
void NoteTemporaryReleased(RenderTexture* rt);
void SweepTemporaryTextures();
void ClearTemporaryTextures();
void ClearCameraList();
void ClearRendererList();
}  // namespace detail

}  // namespace engine
