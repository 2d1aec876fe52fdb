/*
 * Tracks enabled shadow projectors and the global shadow settings in one function-local static,
 * created on first use. OnEnable and OnDisable maintain the list, and CountVisible reads it
 * together with the settings.
 */
#include "engine/render/ShadowProjector.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
struct State {
    std::vector<ShadowProjector*> enabled;
    float cutOff = 50.0f;
    bool on = true;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

const std::vector<ShadowProjector*>& ShadowProjector::enabledProjectors() { return S().enabled; }

void ShadowProjector::OnEnable() {
    detail::EnsureRenderSystem();
    S().enabled.push_back(this);
}

void ShadowProjector::OnDisable() { std::erase(S().enabled, this); }

float ShadowProjectorSettings::globalCutOffDistance() { return S().cutOff; }
void ShadowProjectorSettings::set_globalCutOffDistance(float distance) { S().cutOff = distance; }
bool ShadowProjectorSettings::shadowsOn() { return S().on; }
void ShadowProjectorSettings::set_shadowsOn(bool on) { S().on = on; }

int ShadowProjectorSettings::CountVisible(const Camera& camera) {
    const State& s = S();
    if (!s.on) return 0;
    const Vector3 eye = camera.transform()->position();
    const float limit = s.cutOff;
    int n = 0;
    for (const ShadowProjector* p : s.enabled) {
        // The limit is inclusive: at 50, a projector exactly 50 units from the camera counts and
        // one at 50.1 does not.
        if (limit <= 0.0f || Vector3::Distance(p->transform()->position(), eye) <= limit) ++n;
    }
    return n;
}

// Replaces the whole state, so the list of enabled projectors is emptied along with the settings.
void ShadowProjectorSettings::Reset() { S() = State{}; }

}  // namespace engine
