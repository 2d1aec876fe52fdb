#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace engine {
namespace lipsync {

// Which blend shape of which renderer an expression moves, and over which weight range
// (0 to 1, written to the renderer as 0 to 100).
struct ControllerSetting {
    Ref<SkinnedMeshRenderer> renderer;
    int blendShapeIndex = 0;
    float minWeight = 0.0f;
    float maxWeight = 1.0f;

    void Clear() {
        renderer = nullptr;
        blendShapeIndex = 0;
    }
};

// Drives one blend shape: `Apply(t)` writes the weight at `t` (0 to 1) of its range.
class ShapeController {
public:
    ShapeController(SkinnedMeshRenderer* renderer, int blendShapeIndex, float minWeight, float maxWeight);
    void Apply(float t) const;
    SkinnedMeshRenderer* renderer() const { return m_renderer.get(); }
    int blendShapeIndex() const { return m_index; }

private:
    Ref<SkinnedMeshRenderer> m_renderer;
    int m_index;
    float m_min;
    float m_max;
};

// An expression's own controller slot; content leaves it empty and wiring fills it.
struct ExpressionComponent {
    std::shared_ptr<ShapeController> controller;
};

// One mouth shape (viseme) or eyelid pose: the blend-shape name it stands for, its controller
// settings and its expression components.
struct Expression {
    std::string blendShapeName;
    std::vector<ControllerSetting> controllerSettings;
    std::vector<ExpressionComponent> components;
};

// Pending lip-sync work for the next lines: each item is a row of viseme indices, one per
// `step` seconds of the voice line's playback clock.
struct LipSyncTrack {
    std::vector<int> visemes;
    float step = 0.1f;
};

class LipSyncQueueProcessor : public Behaviour {
    ZIRVEL_TYPE(LipSyncQueueProcessor, Behaviour)

public:
    static void Describe(TypeBuilder<LipSyncQueueProcessor>&) {}

    void Enqueue(LipSyncTrack track) { m_queue.push_back(std::move(track)); }
    void ClearQueue() { m_queue.clear(); }
    size_t Count() const { return m_queue.size(); }
    const LipSyncTrack* Front() const { return m_queue.empty() ? nullptr : &m_queue.front(); }
    void PopFront() {
        if (!m_queue.empty()) m_queue.pop_front();
    }

private:
    std::deque<LipSyncTrack> m_queue;
};

// Moves the mouth while its audio source plays: at each frame the viseme under the source's
// playback clock is fully on and the others are off. The viseme comes from the queue
// processor's front track when there is one (the track is dropped when the line ends), else
// from a steady cycle through the visemes, one per `cycleStep` seconds of playback. Nothing
// moves before the component is marked ready.
class LipSync : public Behaviour {
    ZIRVEL_TYPE(LipSync, Behaviour)

public:
    static void Describe(TypeBuilder<LipSync>& t) {
        t.Field("visemes", &LipSync::visemes)
            .Field("audioSource", &LipSync::audioSource)
            .Field("processor", &LipSync::processor)
            .Field("cycleStep", &LipSync::cycleStep);
    }

    // Without a processor of its own it takes the one on its object.
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }
    // Builds each viseme's controllers from its settings (the expression components' own ones
    // are kept); a setting without a renderer makes no controller.
    void RebuildControllers();
    // The viseme shown now, -1 for none.
    int currentViseme() const { return m_current; }

    std::vector<Expression> visemes;
    Ref<AudioSource> audioSource;
    Ref<LipSyncQueueProcessor> processor;
    float cycleStep = 0.1f;

private:
    void Show(int viseme);

    bool m_ready = false;
    bool m_wasPlaying = false;
    int m_current = -1;
    std::vector<std::vector<std::shared_ptr<ShapeController>>> m_controllers;
};

// Closes the eyelids briefly every `interval` seconds of game time (for `duration` seconds)
// while blinking is on.
class EyeBlink : public Behaviour {
    ZIRVEL_TYPE(EyeBlink, Behaviour)

public:
    static void Describe(TypeBuilder<EyeBlink>& t) {
        t.Field("eyelids", &EyeBlink::eyelids).Field("interval", &EyeBlink::interval).Field("duration", &EyeBlink::duration);
    }

    void Update() override;

    void EnableBlink(bool on);
    bool IsBlinking() const { return m_blink; }
    // The eyelid controllers made again from the eyelid expressions' settings.
    void RebuildEyelidControllers();
    // Whether the eyelids are closed right now.
    bool eyesClosed() const { return m_closed; }
    size_t controllerCount() const { return m_controllers.size(); }

    std::vector<Expression> eyelids;
    float interval = 3.0f;
    float duration = 0.15f;

private:
    void Close(bool closed);

    bool m_blink = false;
    bool m_closed = false;
    float m_clock = 0.0f;
    std::vector<std::shared_ptr<ShapeController>> m_controllers;
};

}  // namespace lipsync

void RegisterLipSyncTypes();

}  // namespace engine
