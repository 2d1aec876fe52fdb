/*
 * Builds a record of what each frame rendered and turns finished records into JSON text. Commands
 * land in the list on top of a scope stack, or in the pending frame's immediate list when the
 * stack is empty, while problems go straight to the pending frame. FinishFrame moves the pending
 * frame to last, starts an empty one and calls the sink. All of this sits in one static LogState
 * without a lock, so calls must not overlap across threads.
 */
#include "engine/render/RenderLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {

namespace {

struct LogState {
    RenderLogFrame pending;
    RenderLogFrame last;
    // Raw pointers that the log does not own: a pushed list must stay alive and in place until it
    // is popped.
    std::vector<std::vector<RenderLogCommand>*> scopes;
    std::function<void(const RenderLogFrame&)> sink;
};

LogState& S() {
    static LogState s;
    return s;
}

using OJson = nlohmann::ordered_json;

OJson CommandJson(const RenderLogCommand& c) {
    OJson j;
    j["kind"] = c.kind;
    if (!c.name.empty()) j["name"] = c.name;
    if (!c.source.empty()) j["source"] = c.source;
    if (!c.destination.empty()) j["destination"] = c.destination;
    if (!c.depth.empty()) j["depth"] = c.depth;
    if (!c.material.empty()) j["material"] = c.material;
    if (!c.shader.empty()) j["shader"] = c.shader;
    // A command that names a material shows its pass even when that is -1; without a material, -1
    // is left out.
    if (c.pass >= 0 || !c.material.empty()) j["pass"] = c.pass;
    if (c.subMesh >= 0) j["subMesh"] = c.subMesh;
    if (!c.properties.empty()) {
        OJson props = OJson::object();
        for (const auto& [name, value] : c.properties) props[name] = value;
        j["properties"] = std::move(props);
    }
    if (!c.detail.empty()) j["detail"] = c.detail;
    return j;
}

OJson Commands(const std::vector<RenderLogCommand>& list) {
    OJson a = OJson::array();
    for (const auto& c : list) a.push_back(CommandJson(c));
    return a;
}

}  // namespace

const RenderLogFrame& RenderLog::last() { return S().last; }
RenderLogFrame& RenderLog::pending() { return S().pending; }
void RenderLog::set_sink(std::function<void(const RenderLogFrame&)> sink) { S().sink = std::move(sink); }

std::vector<RenderLogCommand>& RenderLog::scope() {
    LogState& s = S();
    if (s.scopes.empty()) return s.pending.immediate;
    if (!s.scopes.back()) {
        // A null scope drops what is recorded into it.
        static std::vector<RenderLogCommand> discarded;
        // Emptied at each request, so with Add it never holds more than one command.
        discarded.clear();
        return discarded;
    }
    return *s.scopes.back();
}

void RenderLog::PushScope(std::vector<RenderLogCommand>* commands) { S().scopes.push_back(commands); }

void RenderLog::PopScope() {
    LogState& s = S();
    if (!s.scopes.empty()) s.scopes.pop_back();
}

void RenderLog::Problem(const std::string& text) {
    auto& problems = S().pending.problems;
    // The whole text is the key, so a repeat within the frame is neither stored nor logged. The
    // list starts empty again with the next pending frame.
    if (std::find(problems.begin(), problems.end(), text) != problems.end()) return;
    problems.push_back(text);
    Debug::LogError(text);
}

void RenderLog::FinishFrame(int frame, int qualityLevel) {
    LogState& s = S();
    // Scopes left open would catch the next frame's commands, through pointers to lists that may
    // be gone by then.
    s.scopes.clear();
    s.pending.frame = frame;
    s.pending.qualityLevel = qualityLevel;
    s.last = std::move(s.pending);
    // A moved-from frame keeps its numbers and leaves its lists unspecified, so a fresh one
    // replaces it. This comes before the sink call, so anything the sink records belongs to the
    // next frame.
    s.pending = RenderLogFrame{};
    if (s.sink) s.sink(s.last);
}

void RenderLog::Reset() {
    LogState& s = S();
    s.pending = RenderLogFrame{};
    s.last = RenderLogFrame{};
    s.scopes.clear();
    s.sink = nullptr;
}

std::vector<std::string> RenderLog::ToJsonLines(const RenderLogFrame& frame) {
    std::vector<std::string> lines;
    for (const RenderLogCamera& cam : frame.cameras) {
        OJson j;
        j["frame"] = frame.frame;
        j["quality"] = frame.qualityLevel;
        j["camera"] = cam.name;
        j["id"] = cam.instanceId;
        j["depth"] = cam.depth;
        j["cullingMask"] = cam.cullingMask;
        j["clear"] = cam.clearFlags;
        j["target"] = cam.target;
        j["renderers"] = cam.renderers;
        j["projectors"] = cam.projectors;
        OJson buffers = OJson::array();
        for (const RenderLogBuffer& b : cam.buffers)
            buffers.push_back(OJson{{"event", b.event}, {"name", b.name}, {"commands", Commands(b.commands)}});
        j["buffers"] = std::move(buffers);
        OJson effects = OJson::array();
        for (const RenderLogEffect& e : cam.imageEffects)
            effects.push_back(OJson{{"component", e.component},
                                    {"source", e.source},
                                    {"destination", e.destination},
                                    {"commands", Commands(e.commands)}});
        j["imageEffects"] = std::move(effects);
        j["commands"] = Commands(cam.commands);
        lines.push_back(j.dump());
    }
    // Work outside the cameras shares one extra line whose camera is null: two cameras and one
    // problem give three lines, and a frame with nothing to tell gives none.
    if (!frame.immediate.empty() || !frame.staticBatches.empty() || !frame.problems.empty()) {
        OJson j;
        j["frame"] = frame.frame;
        j["quality"] = frame.qualityLevel;
        j["camera"] = nullptr;
        j["commands"] = Commands(frame.immediate);
        OJson batches = OJson::array();
        for (const RenderLogBatch& b : frame.staticBatches)
            batches.push_back(OJson{{"root", b.root}, {"renderers", b.renderers}, {"vertexCount", b.vertexCount}});
        j["staticBatches"] = std::move(batches);
        j["problems"] = frame.problems;
        lines.push_back(j.dump());
    }
    return lines;
}

}  // namespace engine
