/*
 * Writes immediate draws, copies and target changes to the render log as they are called. The
 * active colour target lives in RenderTexture and the matching depth target in a static here;
 * SetRenderTarget sets both, and the Blit without a destination reads both.
 */
#include "engine/render/Graphics.h"

#include "engine/assets/Material.h"
#include "engine/base/Debug.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderLog.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {
Ref<RenderTexture>& DepthTarget() {
    static Ref<RenderTexture> depth;
    return depth;
}

// A null destination reads "Screen", whereas Record logs a null source as "None".
std::string TargetName(const Texture* t) { return t ? t->name() : "Screen"; }

void Record(const char* kind, Texture* source, RenderTexture* dest, Material* mat, int pass, const RenderTexture* depth) {
    RenderLogCommand c;
    c.kind = kind;
    c.source = source ? source->name() : "None";
    c.destination = TargetName(dest);
    if (depth) c.depth = depth->name();
    c.pass = pass;
    if (mat) {
        RenderSystem::CheckDraw("Graphics.Blit", mat, pass);
        // Must come before FillMaterial, so that the logged properties are read with the source
        // already set. The caller's material keeps this texture after the call; a null source
        // leaves its main texture alone.
        if (source) mat->set_mainTexture(source);
        detail::FillMaterial(c, mat);
    }
    RenderLog::Add(std::move(c));
}
}  // namespace

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat, int pass) {
    RenderTexture::set_active(dest);
    // Drops the depth target of an earlier SetRenderTarget, so a following Blit into the active
    // target does not log it.
    DepthTarget() = nullptr;
    Record("Blit", source, dest, mat, pass, nullptr);
}

void Graphics::Blit(Texture* source, Material* mat, int pass) {
    Record("Blit", source, RenderTexture::active(), mat, pass, DepthTarget().get());
}

bool Graphics::CopyTexture(Texture* source, Texture* dest) {
    if (!source || !dest) {
        Debug::LogError("Graphics.CopyTexture: a source and a destination texture are needed");
        return false;
    }
    // Only width and height are compared; a refused copy adds nothing to the render log.
    if (source->width() != dest->width() || source->height() != dest->height()) {
        Debug::LogError("Graphics.CopyTexture: '" + source->name() + "' (" + std::to_string(source->width()) + "x" +
                        std::to_string(source->height()) + ") and '" + dest->name() + "' (" +
                        std::to_string(dest->width()) + "x" + std::to_string(dest->height()) + ") differ in size");
        return false;
    }
    RenderLogCommand c;
    c.kind = "CopyTexture";
    c.source = source->name();
    c.destination = dest->name();
    RenderLog::Add(std::move(c));
    return true;
}

void Graphics::SetRenderTarget(RenderTexture* color, RenderTexture* depth) {
    RenderTexture::set_active(color);
    DepthTarget() = depth;
    RenderLogCommand c;
    c.kind = "SetRenderTarget";
    c.destination = TargetName(color);
    if (depth) c.depth = depth->name();
    RenderLog::Add(std::move(c));
}

}  // namespace engine
