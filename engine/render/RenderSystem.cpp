/*
 * Runs the render phase: sorts the cameras, takes each through its hooks, command buffers and
 * image effects, and records what happened. Running a command buffer here is bookkeeping:
 * temporaries are taken and returned, shader globals set, materials checked and commands logged.
 * Each stage pushes the list it fills onto the RenderLog scope stack and pops it afterwards, so
 * pushes and pops must stay paired. EnsureRenderSystem connects the frame, the texture sweep and
 * the reset to the engine once.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <map>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderLog.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowProjector.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Returns a reference to the pointer, so the same function serves to read the camera and to set
// it.
Camera*& Current() {
    static Camera* current = nullptr;
    return current;
}

// Logs and swallows whatever the callback throws. Callers pop their log scopes by hand further
// down, so an exception passing through would leave a scope pushed and skip the remaining
// clean-up.
template <class F>
void Safely(F&& f) {
    try {
        f();
    } catch (...) {
        Debug::LogCurrentException();
    }
}

std::string TypeName(const Object& obj) {
    const TypeInfo* t = TypeRegistry::Get().TypeOf(obj);
    return t ? t->name() : "Component";
}

// The temporaries a camera's buffers hold, by property id.
struct Execution {
    Camera* camera = nullptr;
    std::map<int, Ref<RenderTexture>> temporaries;
};

void Run(const CommandBuffer& buffer, Execution& ex) {
    for (const CommandBuffer::Command& c : buffer.commands()) {
        // A copy, since the buffer is const and can run again, while details such as the resolved
        // size belong to this run.
        RenderLogCommand log = c.log;
        const std::string& kind = log.kind;
        if (kind == "GetTemporaryRT") {
            RenderTextureDescriptor desc = c.desc;
            // A negative size is a divisor of the camera's pixel size: -2 on a 1920 wide camera
            // gives 960, and -4 on 1366 gives 341, rounded down. Zero passes through and
            // GetTemporary raises it to 1.
            if (desc.width < 0) desc.width = ex.camera->pixelWidth() / -desc.width;
            if (desc.height < 0) desc.height = ex.camera->pixelHeight() / -desc.height;
            // Taking an id that is still held returns the old texture first, or the map would lose
            // track of it. This happens outside the null scope below, so the implied release does
            // appear in the buffer's log.
            if (auto old = ex.temporaries.find(c.id); old != ex.temporaries.end()) {
                RenderTexture::ReleaseTemporary(old->second.get());
                ex.temporaries.erase(old);
            }
            // The command itself records the take; the pool's note would repeat it.
            RenderLog::PushScope(nullptr);
            ex.temporaries[c.id] = RenderTexture::GetTemporary(desc, c.filter);
            RenderLog::PopScope();
            log.detail = desc.ToString() + " " + FilterModeName(c.filter);
        } else if (kind == "ReleaseTemporaryRT") {
            auto it = ex.temporaries.find(c.id);
            if (it == ex.temporaries.end()) {
                RenderLog::Problem("CommandBuffer '" + buffer.name() + "': ReleaseTemporaryRT of '" + log.name +
                                   "', a target it never took");
                log.detail = "never taken";
            } else {
                // The release itself is this command; the pool's note would repeat it.
                RenderLog::PushScope(nullptr);
                RenderTexture::ReleaseTemporary(it->second.get());
                RenderLog::PopScope();
                ex.temporaries.erase(it);
            }
        } else if (kind == "SetGlobalTexture") {
            Texture* tex = c.target.texture();
            // An id of 0 or more means the target is a temporary, looked up among those held now;
            // one not held binds null.
            if (c.target.propertyId() >= 0) {
                auto it = ex.temporaries.find(c.target.propertyId());
                tex = it == ex.temporaries.end() ? nullptr : it->second.get();
            }
            Shader::SetGlobalTexture(Shader::IDToName(c.id), tex);
        } else if (kind == "SetGlobalFloat" || kind == "SetGlobalVector") {
            Shader::SetGlobalVector(Shader::IDToName(c.id), c.value);
        } else if (!log.material.empty() || c.material) {
            // The material is checked only to report problems; the command is logged whatever the
            // outcome. A logged material name with a null reference means the material has gone
            // since recording.
            if (!c.material) RenderLog::Problem("CommandBuffer '" + buffer.name() + "': " + kind + " with a material that no longer exists");
            else RenderSystem::CheckDraw(("CommandBuffer '" + buffer.name() + "'").c_str(), c.material.get(), c.log.pass);
        }
        RenderLog::Add(std::move(log));
    }
}

void RunEvent(Camera& cam, CameraEvent evt, Execution& ex, RenderLogCamera& rec) {
    // A copy: a buffer's commands may not add or remove buffers, but hooks could.
    const std::vector<CommandBufferPtr> buffers = cam.GetCommandBuffers(evt);
    for (const CommandBufferPtr& b : buffers) {
        // The reference stays valid while its command list is the open scope, because the next
        // element is added only after the pop.
        RenderLogBuffer& out = rec.buffers.emplace_back();
        out.event = CameraEventName(evt);
        out.name = b->name();
        RenderLog::PushScope(&out.commands);
        Safely([&] { Run(*b, ex); });
        RenderLog::PopScope();
    }
}

struct Hook {
    Component* component;
    CameraCallbacks* callbacks;
};

// Behaviours that are inactive or disabled are left out; other components with camera callbacks
// always count. The result holds raw pointers and is gathered once per camera, so enabling or
// disabling a component in a hook does not change the list for the camera being rendered.
std::vector<Hook> HooksOf(const Camera& cam) {
    std::vector<Hook> out;
    for (Component* c : cam.gameObject()->GetComponents<Component>()) {
        auto* cb = dynamic_cast<CameraCallbacks*>(c);
        if (!cb) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
        out.push_back({c, cb});
    }
    return out;
}

// Chains the effects so that each reads what the one before wrote. With two effects, A is taken as
// the first source and B as the destination, A is released after the first effect, and the second
// goes from B to the camera's target.
void RunImageEffects(Camera& cam, const std::vector<Hook>& hooks, RenderLogCamera& rec) {
    std::vector<Hook> effects;
    for (const Hook& h : hooks)
        if (h.callbacks->hasImageEffect()) effects.push_back(h);
    if (effects.empty()) return;
    RenderTextureDescriptor desc(cam.pixelWidth(), cam.pixelHeight(),
                                 cam.allowHDR() ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default, 24);
    RenderLog::PushScope(&rec.commands);
    Ref<RenderTexture> source = RenderTexture::GetTemporary(desc);
    RenderLog::PopScope();
    RenderTexture* target = cam.targetTexture();
    for (size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        // The last effect writes straight to the camera's own target, where null stands for the
        // screen.
        RenderTexture* dest = last ? target : RenderTexture::GetTemporary(desc);
        RenderLogEffect& out = rec.imageEffects.emplace_back();
        out.component = TypeName(*effects[i].component);
        out.source = source ? source->name() : "None";
        out.destination = dest ? dest->name() : "Screen";
        RenderLog::PushScope(&out.commands);
        RenderTexture::set_active(dest);
        if (effects[i].component->alive()) Safely([&] { effects[i].callbacks->OnRenderImage(source.get(), dest); });
        RenderLog::PopScope();
        RenderLog::PushScope(&rec.commands);
        // Released only after the effect has read it, and before the next destination is taken.
        // The pool can then hand it out again, so the chain has at most two temporaries in use at
        // once.
        if (source) RenderTexture::ReleaseTemporary(source.get());
        RenderLog::PopScope();
        // After the last effect this is the camera's target, which is not a pool texture; the loop
        // ends before it could be released.
        source = dest;
    }
}

void RenderCamera(Camera& cam) {
    // Built locally and moved into the pending frame at the end, once no scope points into it any
    // more.
    RenderLogCamera rec;
    rec.name = cam.gameObject()->name();
    rec.instanceId = cam.GetInstanceID();
    rec.depth = cam.depth();
    rec.cullingMask = cam.cullingMask();
    rec.clearFlags = CameraClearFlagsName(cam.clearFlags());
    rec.target = cam.targetTexture() ? cam.targetTexture()->name() : "Screen";
    Current() = &cam;
    RenderLog::PushScope(&rec.commands);
    const std::vector<Hook> hooks = HooksOf(cam);
    // Two separate loops, so OnPreCull has run on all hooks before the first OnPreRender.
    for (const Hook& h : hooks)
        if (h.component->alive()) Safely([&] { h.callbacks->OnPreCull(); });
    for (const Hook& h : hooks)
        if (h.component->alive()) Safely([&] { h.callbacks->OnPreRender(); });
    for (const Renderer* r : Renderer::activeRenderers()) {
        // Masking with 31 keeps the shift within the 32 bits of the mask; layer 8 tests bit value
        // 256.
        if (r->enabled() && (cam.cullingMask() & (1 << (r->gameObject()->layer() & 31)))) ++rec.renderers;
    }
    rec.projectors = ShadowProjectorSettings::CountVisible(cam);
    Execution ex;
    ex.camera = &cam;
    // Events run in the order of their enum values, with the image effects right after the
    // BeforeImageEffects buffers. If a callback destroys the camera the loop stops, but the
    // post-render hooks and the return of temporaries below still run.
    for (int e = 0; e < kCameraEventCount; ++e) {
        if (!cam.alive()) break;
        RunEvent(cam, static_cast<CameraEvent>(e), ex, rec);
        if (static_cast<CameraEvent>(e) == CameraEvent::BeforeImageEffects) RunImageEffects(cam, hooks, rec);
    }
    for (const Hook& h : hooks)
        if (h.component->alive()) Safely([&] { h.callbacks->OnPostRender(); });
    // What the buffers took and did not give back goes back when the camera is done.
    for (auto& [id, rt] : ex.temporaries)
        if (rt) RenderTexture::ReleaseTemporary(rt.get());
    RenderLog::PopScope();
    Current() = nullptr;
    RenderTexture::set_active(nullptr);
    RenderLog::pending().cameras.push_back(std::move(rec));
}

}  // namespace

Camera* RenderSystem::current() { return Current(); }

bool RenderSystem::CheckDraw(const char* who, const Material* mat, int pass) {
    if (!mat || !mat->alive()) {
        RenderLog::Problem(std::string(who) + ": a draw without a material");
        return false;
    }
    const Shader* shader = mat->shader();
    if (!shader) {
        RenderLog::Problem(std::string(who) + ": material '" + mat->name() + "' has no shader '" + mat->shaderName() + "'");
        return false;
    }
    // Only the upper bound is tested: with two passes, 0 and 1 are accepted, 2 is reported, and -1
    // is let through.
    if (pass >= shader->passCount()) {
        RenderLog::Problem(std::string(who) + ": shader '" + shader->name() + "' of material '" + mat->name() +
                           "' has no pass " + std::to_string(pass));
        return false;
    }
    return true;
}

void RenderSystem::RenderFrame() {
    std::vector<Camera*> cameras = Camera::allCameras();
    // Lower depth renders first, and the stable sort keeps cameras of equal depth in their list
    // order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
    // One camera's hooks may destroy or disable another, so references are held and each is tested
    // again just before its turn.
    std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
    for (const Ref<Camera>& cam : refs) {
        if (cam && cam->isActiveAndEnabled()) RenderCamera(*cam);
    }
    // Runs even when no camera rendered, so immediate work and problems still reach the log's
    // sink.
    RenderLog::FinishFrame(Time::frameCount(), QualitySettings::GetQualityLevel());
}

namespace detail {

void NoteTemporaryTaken(RenderTexture* rt, FilterMode filter) {
    RenderLogCommand c;
    c.kind = "GetTemporary";
    c.name = rt->name();
    c.detail = rt->descriptor().ToString() + " " + FilterModeName(filter);
    RenderLog::Add(std::move(c));
}

void NoteTemporaryReleased(RenderTexture* rt) {
    RenderLogCommand c;
    c.kind = "ReleaseTemporary";
    c.name = rt->name();
    RenderLog::Add(std::move(c));
}

void EnsureRenderSystem() {
    // Never cleared, so the registration happens once per process and calls after the first return
    // at once; GetTemporary relies on that, as it calls this each time.
    static bool wired = false;
    if (wired) return;
    wired = true;
    Engine::AddHook(EnginePhase::Render, [] { RenderSystem::RenderFrame(); }, 0, HookLifetime::Permanent);
    Engine::AddHook(EnginePhase::EndOfFrame, [] { SweepTemporaryTextures(); }, 0, HookLifetime::Permanent);
    // Returns the shared render state to its starting point. The log's sink is dropped as well, so
    // a host that wants records after a reset has to set it again.
    Engine::AddResetHandler([] {
        ClearTemporaryTextures();
        ClearCameraList();
        ClearRendererList();
        RenderLog::Reset();
        QualitySettings::Reset();
        ShadowProjectorSettings::Reset();
        LightmapSettings::Reset();
        RenderSettings::Reset();
        Shader::ClearGlobals();
        Current() = nullptr;
    });
}

}  // namespace detail

}  // namespace engine
