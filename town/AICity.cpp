#include "town/AICity.h"

#include "core/GameDebug.h"
#include "engine/scene/Engine.h"

namespace zirvel {

namespace {

void NotAvailable(const char* what) {
    GameDebug::LogWarning(std::string("AICity.") + what + ": actors are not available yet");
}

}  // namespace

AICity* AICity::Instance() {
    static std::unique_ptr<AICity> instance;
    static const bool registered = (engine::Engine::AddResetHandler([] { instance.reset(); }), true);
    (void)registered;
    if (!instance) instance = std::make_unique<AICity>();
    return instance.get();
}

void AICity::OnUpdate() {
    if (!m_working || !m_hasMainPlayer) return;
    // Binding and releasing slots needs actors; unreachable until a main player can be set.
}

void AICity::StartCityAI() { m_working = true; }

void AICity::EndCityAI() {
    m_working = false;
    m_hasMainPlayer = false;
}

void AICity::ClearAllObject() {}  // no slots or pooled actors can exist yet

void AICity::set_MainPlayer(Actor* actor) {
    if (actor) NotAvailable("MainPlayer");
}

void AICity::PrepareActor(Actor* actor) {
    if (actor) NotAvailable("PrepareActor");
}

void AICity::CreateAINPC(Actor*, const engine::Vector3&, const engine::Quaternion&, AICityBehaviour) {
    NotAvailable("CreateAINPC");
}

void AICity::CreateAIIdleNPC(Actor*, const engine::Vector3&, const engine::Quaternion&) { NotAvailable("CreateAIIdleNPC"); }

}  // namespace zirvel
