#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// One thing a frame rendered: a command of a command buffer, a blit, a copy, a release.
struct RenderLogCommand {
    // "GetTemporaryRT", "ReleaseTemporaryRT", "SetRenderTarget", "ClearRenderTarget", "Blit",
    // "CopyTexture", "DrawRenderer", "SetGlobalTexture", "SetGlobalFloat", "SetGlobalVector",
    // "BeginSample", "EndSample", "GetTemporary", "ReleaseTemporary" (the last two: the pool's
    // temporary textures taken and given back outside command buffers)
    std::string kind;
    std::string name;         // temporary or global property, sample name, renderer
    std::string source;       // target names: "CameraTarget", "CurrentActive", a property, a texture
    std::string destination;
    std::string depth;        // the separate depth target of SetRenderTarget and blits into it
    std::string material;
    std::string shader;
    int pass = -1;
    int subMesh = -1;
    // What the material had set when the command was recorded (its own values, as text).
    std::vector<std::pair<std::string, std::string>> properties;
    std::string detail;       // size and format of temporaries, clear flags and colour, values
};

struct RenderLogBuffer {
    std::string event;  // the camera event it ran at
    std::string name;
    std::vector<RenderLogCommand> commands;
};

// One image effect of a camera (a component's OnRenderImage) and what it drew.
struct RenderLogEffect {
    std::string component;
    std::string source;
    std::string destination;
    std::vector<RenderLogCommand> commands;
};

struct RenderLogCamera {
    std::string name;
    int instanceId = 0;
    float depth = 0;
    int cullingMask = 0;
    std::string clearFlags;
    std::string target;    // "Screen" or the target texture
    int renderers = 0;     // enabled renderers in its culling mask
    int projectors = 0;    // shadow projectors it draws (within the global cut-off)
    std::vector<RenderLogBuffer> buffers;
    std::vector<RenderLogEffect> imageEffects;
    // Everything else: blits of its pre- and post-render hooks, the image chain's temporaries
    // taken and given back, temporaries its buffers left and that were given back at its end.
    std::vector<RenderLogCommand> commands;
};

struct RenderLogBatch {
    std::string root;
    std::vector<std::string> renderers;
    int vertexCount = 0;
};

struct RenderLogFrame {
    int frame = 0;
    int qualityLevel = 0;
    std::vector<RenderLogCamera> cameras;  // enabled cameras, by depth
    // Blits, copies, temporaries taken and given back outside any camera (a script blurring a
    // still, say).
    std::vector<RenderLogCommand> immediate;
    std::vector<RenderLogBatch> staticBatches;
    // Content problems met while rendering (a missing material, an unknown effect).
    std::vector<std::string> problems;
};

// What each frame rendered. The frame being rendered fills `pending`; at the end of the render
// phase it becomes `last` and goes to the sink, if one is set (the host writes it to a file).
class RenderLog {
public:
    static const RenderLogFrame& last();
    static RenderLogFrame& pending();
    static void set_sink(std::function<void(const RenderLogFrame&)> sink);
    // One JSON line per camera of the frame, then one for the immediate work when there was any.
    static std::vector<std::string> ToJsonLines(const RenderLogFrame& frame);

    // Where new commands go: the camera's buffer or effect being run, or the frame.
    static std::vector<RenderLogCommand>& scope();
    // Null: what is recorded until the matching PopScope is dropped.
    static void PushScope(std::vector<RenderLogCommand>* commands);
    static void PopScope();
    static void Add(RenderLogCommand command) { scope().push_back(std::move(command)); }
    // Logs a content problem once per frame (an error in the log) and keeps it in the record.
    static void Problem(const std::string& text);

    // The render phase: hands `pending` over as `last`.
    static void FinishFrame(int frame, int qualityLevel);
    static void Reset();
};

}  // namespace engine
