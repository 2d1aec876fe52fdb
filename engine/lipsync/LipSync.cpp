/*
 * Moves mouth and eyelid blend shapes from audio playback and game time. Both behaviours turn
 * their serialized expressions into lists of ShapeController, and their rebuild methods must run
 * before settings have any effect. After that, LipSync picks one viseme per frame and passes it to
 * Show, while EyeBlink derives open or closed from its clock and passes it to Close. Show and
 * Close remember the last state and write weights only when it changes.
 */
#include "engine/lipsync/LipSync.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine::lipsync {

ShapeController::ShapeController(SkinnedMeshRenderer* renderer, int blendShapeIndex, float minWeight, float maxWeight)
    : m_renderer(renderer), m_index(blendShapeIndex), m_min(minWeight), m_max(maxWeight) {}

void ShapeController::Apply(float t) const {
    // With a range of 0.2 to 0.8, t = 1 writes 80 and t = 0 writes 20, so a shape that is off
    // rests at its minimum and not at zero. Without a renderer nothing is written.
    if (SkinnedMeshRenderer* r = m_renderer.get()) r->SetBlendShapeWeight(m_index, (m_min + (m_max - m_min) * t) * 100.0f);
}

void LipSync::Awake() {
    if (!processor) processor = GetComponent<LipSyncQueueProcessor>();
}

void LipSync::RebuildControllers() {
    // Must come before the list is cleared: the old controllers are the ones that can take the
    // current shape off. It also resets the current viseme, so the next Show is not skipped as
    // unchanged and reaches the new controllers.
    Show(-1);
    m_controllers.clear();
    m_controllers.resize(visemes.size());
    for (size_t v = 0; v < visemes.size(); ++v) {
        std::vector<std::shared_ptr<ShapeController>>& list = m_controllers[v];
        for (const ControllerSetting& s : visemes[v].controllerSettings)
            if (SkinnedMeshRenderer* r = s.renderer.get())
                list.push_back(std::make_shared<ShapeController>(r, s.blendShapeIndex, s.minWeight, s.maxWeight));
        for (const ExpressionComponent& c : visemes[v].components)
            if (c.controller) list.push_back(c.controller);
    }
}

void LipSync::Show(int viseme) {
    if (viseme == m_current) return;
    auto apply = [this](int v, float t) {
        // Covers -1 for no viseme, and visemes added since the last rebuild, which have no
        // controllers yet.
        if (v < 0 || static_cast<size_t>(v) >= m_controllers.size()) return;
        for (const auto& c : m_controllers[static_cast<size_t>(v)]) c->Apply(t);
    };
    // Off before on, because two visemes may drive the same blend shape; the other order would
    // erase the weight just set.
    apply(m_current, 0.0f);
    m_current = viseme;
    apply(m_current, 1.0f);
}

void LipSync::LateUpdate() {
    AudioSource* source = audioSource.get();
    const bool playing = m_ready && source && source->isPlaying() && !visemes.empty();
    if (!playing) {
        // A line that has ended takes its track with it.
        if (m_wasPlaying)
            if (LipSyncQueueProcessor* p = processor.get()) p->PopFront();
        m_wasPlaying = false;
        Show(-1);
        return;
    }
    m_wasPlaying = true;
    const float clock = source->time();
    int viseme = -1;
    const LipSyncQueueProcessor* p = processor.get();
    if (const LipSyncTrack* track = p ? p->Front() : nullptr) {
        if (!track->visemes.empty() && track->step > 0.0f) {
            // At 0.37 s with a step of 0.1 this gives item 3. Past the last item the mouth closes;
            // it does not fall back to the cycle while a track is queued.
            const auto at = static_cast<size_t>(std::floor(clock / track->step));
            viseme = at < track->visemes.size() ? track->visemes[at] : -1;
        }
    } else if (cycleStep > 0.0f) {
        // At 0.75 s with a step of 0.1 and five visemes, 7 % 5 selects viseme 2.
        viseme = static_cast<int>(static_cast<size_t>(std::floor(clock / cycleStep)) % visemes.size());
    }
    Show(viseme >= 0 && static_cast<size_t>(viseme) < visemes.size() ? viseme : -1);
}

void LipSync::OnDisable() {
    Show(-1);
    // With the flag cleared, the next LateUpdate sees no ended line, so the front track stays
    // queued.
    m_wasPlaying = false;
}

void EyeBlink::RebuildEyelidControllers() {
    // Opens the eyes through the old controllers before they are dropped.
    Close(false);
    m_controllers.clear();
    for (const Expression& e : eyelids) {
        for (const ControllerSetting& s : e.controllerSettings)
            if (SkinnedMeshRenderer* r = s.renderer.get())
                m_controllers.push_back(std::make_shared<ShapeController>(r, s.blendShapeIndex, s.minWeight, s.maxWeight));
        for (const ExpressionComponent& c : e.components)
            if (c.controller) m_controllers.push_back(c.controller);
    }
}

void EyeBlink::EnableBlink(bool on) {
    m_blink = on;
    // Restarting the clock puts the next blink a full interval away, even when blinking was
    // already on.
    m_clock = 0.0f;
    if (!on) Close(false);
}

void EyeBlink::Close(bool closed) {
    if (closed == m_closed) return;
    m_closed = closed;
    for (const auto& c : m_controllers) c->Apply(closed ? 1.0f : 0.0f);
}

void EyeBlink::Update() {
    if (!m_blink || interval <= 0.0f) return;
    m_clock += Time::deltaTime();
    // One period is the interval plus the duration. With 3.0 and 0.15, the eyes are closed from
    // 3.0 up to 3.15, and a clock of 3.2 wraps to 0.05, which keeps the overshoot so that blinks
    // do not drift.
    if (m_clock >= interval + duration) m_clock = std::fmod(m_clock, interval + duration);
    Close(m_clock >= interval);
}

}  // namespace engine::lipsync

namespace engine {

void RegisterLipSyncTypes() {
    // Makes repeated calls harmless: only the first one registers anything.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::Get();
    r.Record<lipsync::ControllerSetting>("LipSyncControllerSetting")
        .Field("renderer", &lipsync::ControllerSetting::renderer)
        .Field("blendShapeIndex", &lipsync::ControllerSetting::blendShapeIndex)
        .Field("minWeight", &lipsync::ControllerSetting::minWeight)
        .Field("maxWeight", &lipsync::ControllerSetting::maxWeight);
    // Recorded without fields, so the controller pointer is not part of the described data and is
    // filled at run time.
    r.Record<lipsync::ExpressionComponent>("LipSyncExpressionComponent");
    r.Record<lipsync::Expression>("LipSyncExpression")
        .Field("blendShapeName", &lipsync::Expression::blendShapeName)
        .Field("controllerSettings", &lipsync::Expression::controllerSettings)
        .Field("components", &lipsync::Expression::components);
    r.Register<lipsync::LipSyncQueueProcessor>();
    r.Register<lipsync::LipSync>();
    r.Register<lipsync::EyeBlink>();
}

}  // namespace engine
