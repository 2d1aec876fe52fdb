/*
 * Describes render textures and recycles temporary ones through a single shared pool. GetTemporary
 * hands out a free texture with the same descriptor and filter or makes a new one;
 * ReleaseTemporary only marks it free and notes the frame. Sweep, run at the end of each frame,
 * destroys those left free for too long. Taking and releasing are both reported to the render log,
 * and one static pointer holds the active target.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

const char* RenderTextureFormatName(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::ARGB32: return "ARGB32";
        case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
        case RenderTextureFormat::RHalf: return "RHalf";
        case RenderTextureFormat::R8: return "R8";
        case RenderTextureFormat::Depth: return "Depth";
        case RenderTextureFormat::Default: return "Default";
        case RenderTextureFormat::DefaultHDR: return "DefaultHDR";
    }
    return "Default";
}

const char* FilterModeName(FilterMode mode) {
    switch (mode) {
        case FilterMode::Point: return "Point";
        case FilterMode::Bilinear: return "Bilinear";
        case FilterMode::Trilinear: return "Trilinear";
    }
    return "Bilinear";
}

// Multisampling and sRGB appear only when set, for example "960x540 DefaultHDR depth 24 msaa 4".
std::string RenderTextureDescriptor::ToString() const {
    std::string s = std::to_string(width) + "x" + std::to_string(height) + " " + RenderTextureFormatName(colorFormat) +
                    " depth " + std::to_string(depthBufferBits);
    if (msaaSamples > 1) s += " msaa " + std::to_string(msaaSamples);
    if (sRGB) s += " sRGB";
    return s;
}

namespace {

int BytesPerPixel(RenderTextureFormat f) {
    switch (f) {
        case RenderTextureFormat::ARGBHalf:
        case RenderTextureFormat::DefaultHDR: return 8;
        case RenderTextureFormat::RHalf: return 2;
        case RenderTextureFormat::R8: return 1;
        // No colour data; the depth bits are added separately in runtimeMemorySize.
        case RenderTextureFormat::Depth: return 0;
        default: return 4;
    }
}

RenderTexture*& Active() {
    static RenderTexture* active = nullptr;
    return active;
}

}  // namespace

// The temporary textures, in the order they were made.
struct RenderTexturePool {
    std::vector<Ref<RenderTexture>> textures;
    // Numbers the names of new temporaries. It goes up when one is made, not when one is reused,
    // and restarts only in Clear.
    int made = 0;

    static RenderTexturePool& Get() {
        static RenderTexturePool pool;
        return pool;
    }

    // Drops references whose texture is gone. GetTemporary and temporaryInUseCount use the entries
    // without a null check, so they must call this first.
    void Prune() {
        std::erase_if(textures, [](const Ref<RenderTexture>& r) { return !r; });
    }

    // Textures left unused too long go; the render system calls this at each end of frame.
    void Sweep() {
        const int now = Time::frameCount();
        for (auto& r : textures) {
            RenderTexture* rt = r.get();
            // A texture released in frame 10 goes at the first sweep whose frame number is above
            // 10 + kPoolFrames. Destroying leaves the list as it is during the loop; Prune removes
            // the empty entries afterwards.
            if (rt && !rt->m_inUse && now - rt->m_releasedFrame > RenderTexture::kPoolFrames) Object::DestroyImmediate(rt);
        }
        Prune();
    }

    void Clear() {
        textures.clear();
        made = 0;
        // The active target may be one of the textures just dropped, so the pointer must not
        // outlive them.
        Active() = nullptr;
    }
};

namespace detail {
void SweepTemporaryTextures() { RenderTexturePool::Get().Sweep(); }
void ClearTemporaryTextures() { RenderTexturePool::Get().Clear(); }
}  // namespace detail

RenderTexture::RenderTexture(const RenderTextureDescriptor& desc)
    : Texture(std::max(desc.width, 1), std::max(desc.height, 1)), m_desc(desc) {
    // The base class already raised the size to at least 1, so the descriptor takes it from there
    // and the two agree. A request of 0x-5 with depth 48 ends as 1x1 with depth 32.
    m_desc.width = m_width;
    m_desc.height = m_height;
    m_desc.depthBufferBits = std::clamp(desc.depthBufferBits, 0, 32);
    m_desc.msaaSamples = std::max(desc.msaaSamples, 1);
    m_desc.volumeDepth = std::max(desc.volumeDepth, 1);
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor(width, height, format, depth)) {}

bool RenderTexture::Create() {
    m_created = true;
    return true;
}

int64_t RenderTexture::runtimeMemorySize() const {
    // The cast comes first so that the whole product is computed in 64 bits. 1920x1080 in
    // DefaultHDR with depth 24, one sample and one slice is 2073600 * (8 + 3) = 22809600 bytes.
    int64_t pixels = static_cast<int64_t>(m_width) * m_height * m_desc.volumeDepth * m_desc.msaaSamples;
    return pixels * (BytesPerPixel(m_desc.colorFormat) + m_desc.depthBufferBits / 8);
}

RenderTexture* RenderTexture::active() {
    RenderTexture*& a = Active();
    // Forgets a target destroyed while it was active, so callers get null instead.
    if (a && !a->alive()) a = nullptr;
    return a;
}

void RenderTexture::set_active(RenderTexture* rt) { Active() = rt; }

RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& desc, FilterMode filter) {
    detail::EnsureRenderSystem();
    RenderTexturePool& pool = RenderTexturePool::Get();
    pool.Prune();
    RenderTextureDescriptor wanted = desc;
    // The constructor stores sizes of at least 1, so the request must be raised the same way
    // before comparing, or a width of 0 would never match a pooled texture.
    wanted.width = std::max(wanted.width, 1);
    wanted.height = std::max(wanted.height, 1);
    for (auto& r : pool.textures) {
        RenderTexture* rt = r.get();
        // The match has to be exact, filter included; a larger free texture is not used. The first
        // fit in order of creation wins.
        if (!rt->m_inUse && rt->m_desc == wanted && rt->m_filter == filter) {
            rt->m_inUse = true;
            detail::NoteTemporaryTaken(rt, filter);
            return rt;
        }
    }
    auto* rt = Asset::Create<RenderTexture>(wanted);
    rt->m_temporary = true;
    rt->m_inUse = true;
    rt->m_filter = filter;
    rt->m_created = true;
    // The count comes before the size, as in "TempBuffer 3 960x540", and the name stays with the
    // texture when it is reused.
    rt->set_name("TempBuffer " + std::to_string(++pool.made) + " " + std::to_string(rt->m_width) + "x" +
                 std::to_string(rt->m_height));
    pool.textures.emplace_back(rt);
    detail::NoteTemporaryTaken(rt, filter);
    return rt;
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format,
                                           RenderTextureReadWrite readWrite, int antiAliasing) {
    RenderTextureDescriptor desc(width, height, format, depth);
    desc.sRGB = readWrite == RenderTextureReadWrite::sRGB;
    desc.msaaSamples = std::max(antiAliasing, 1);
    return GetTemporary(desc);
}

bool RenderTexture::ReleaseTemporary(RenderTexture* rt) {
    // Null is refused quietly, whereas a texture that is not a temporary, or is released twice,
    // logs an error.
    if (!rt) return false;
    if (!rt->alive() || !rt->m_temporary || !rt->m_inUse) {
        Debug::LogError("RenderTexture.ReleaseTemporary: '" + rt->name() + "' is not a temporary texture in use");
        return false;
    }
    rt->m_inUse = false;
    // Starts the waiting time that Sweep measures.
    rt->m_releasedFrame = Time::frameCount();
    // Once released it may be handed to another user, so it must not stay the active target.
    if (Active() == rt) Active() = nullptr;
    detail::NoteTemporaryReleased(rt);
    return true;
}

int RenderTexture::temporaryCount() {
    RenderTexturePool& pool = RenderTexturePool::Get();
    pool.Prune();
    return static_cast<int>(pool.textures.size());
}

int RenderTexture::temporaryInUseCount() {
    RenderTexturePool& pool = RenderTexturePool::Get();
    // Needed before counting, because the test below reads each entry without a null check.
    pool.Prune();
    return static_cast<int>(std::count_if(pool.textures.begin(), pool.textures.end(),
                                          [](const Ref<RenderTexture>& r) { return r->m_inUse; }));
}

}  // namespace engine
