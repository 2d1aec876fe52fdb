#pragma once

// A behaviour that records its callbacks ("A.Awake", "A.Update", ...) into a shared trace and
// can run a test's action in any of them.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace scenetest {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

inline void Mark(const std::string& text) { Trace().push_back(text); }

class Probe : public engine::Behaviour {
public:
    explicit Probe(std::string label) : m_label(std::move(label)) {}

    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDisable,
        onDestroy, onParentChanged;

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    void Update() override { Record("Update", onUpdate); }
    void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
    void FixedUpdate() override {
        if (recordFixed) Record("FixedUpdate", onFixedUpdate);
    }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnTransformParentChanged() override { Record("OnTransformParentChanged", onParentChanged); }
    void OnApplicationQuit() override { Record("OnApplicationQuit", nullptr); }

    const std::string& label() const { return m_label; }
    // FixedUpdate runs about twice a frame at the default rates; traces show it on request.
    bool recordFixed = false;

private:
    void Record(const char* what, const std::function<void(Probe&)>& action) {
        Mark(m_label + "." + what);
        if (action) action(*this);
    }
    std::string m_label;
};

// Records only what it is told to: no Update override, so the frame loop never calls it.
class Quiet : public engine::Behaviour {
public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

}  // namespace scenetest
