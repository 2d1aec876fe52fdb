#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "actor/EffectItem.h"
#include "actor/EffectManager.h"
#include "core/base/GameDebug.h"
#include "core/facade/CoreUtil.h"
#include "engine/base/Files.h"
#include "engine/base/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/gui/GObject.h"
#include "engine/ui/gui/GTween.h"
#include "engine/ui/gui/LuaWindow.h"
#include "resources/PrefabPoolManager.h"
#include "scene/EffectClip.h"

namespace zirvel {

namespace {

using engine::ParticleSystem;

// The first particle system of the object and its active descendants.
ParticleSystem* FirstParticles(engine::GameObject* effect) {
    if (!effect || !effect->alive()) return nullptr;
    return effect->GetComponentInChildren<ParticleSystem>(false);
}

// Runs `action` on the particle system now, or after `time` seconds through a UI tween used as
// a timer, when the system still exists then.
void NowOrLater(ParticleSystem* ps, float time, void (*action)(ParticleSystem&)) {
    if (time <= 0.0f) {
        action(*ps);
        return;
    }
    engine::gui::GTween::To(0.0f, 1.0f, time)->OnComplete([ps = engine::Ref<ParticleSystem>(ps), action] {
        if (ParticleSystem* live = ps.get()) action(*live);
    });
}

// A UI object as the log shows it: its name and its class.
std::string TextForm(const engine::gui::GObject& obj) {
    const char* mangled = typeid(obj).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const size_t colon = type.rfind("::");
    if (colon != std::string::npos) type.erase(0, colon + 2);
    return obj.name() + " (" + type + ")";
}

// Windows and components whose behaviour lives in the scripts: what a script effect timer may be
// bound to.
bool IsScriptDriven(const engine::gui::GObject& obj) { return dynamic_cast<const engine::gui::LuaWindow*>(&obj) != nullptr; }

}  // namespace

void CoreUtil::PlayEffect(engine::GameObject* effect, float time) {
    if (ParticleSystem* ps = FirstParticles(effect)) NowOrLater(ps, time, [](ParticleSystem& p) { p.Play(); });
}

void CoreUtil::PauseEffect(engine::GameObject* effect, float time) {
    if (ParticleSystem* ps = FirstParticles(effect)) NowOrLater(ps, time, [](ParticleSystem& p) { p.Pause(); });
}

void CoreUtil::StopEffect(engine::GameObject* effect) {
    if (ParticleSystem* ps = FirstParticles(effect)) ps->Stop();
}

void CoreUtil::PlayEffectOnce(engine::GameObject* effect, engine::gui::GObject* gObject, std::function<void()> callback) {
    ParticleSystem* ps = FirstParticles(effect);
    if (!ps) return;
    ps->Play();
    const float duration = ps->main().startDelay + ps->main().startLifetime - engine::Time::deltaTime();
    engine::gui::GTweener* timer = engine::gui::GTween::To(0.0f, 1.0f, duration);
    timer->OnComplete([ps = engine::Ref<ParticleSystem>(ps), callback = std::move(callback)] {
        if (ParticleSystem* live = ps.get()) live->Pause();
        if (callback) callback();
    });
    if (!gObject) return;
    if (IsScriptDriven(*gObject)) {
        timer->SetTarget(gObject);
    } else {
        GameDebug::LogWarningFormat("play effect to action warning: target type {0} not support", TextForm(*gObject));
    }
}

void CoreUtil::RestartEffect(engine::GameObject* effect) {
    if (!effect || !effect->alive()) return;
    for (ParticleSystem* ps : effect->GetComponentsInChildren<ParticleSystem>(false)) {
        ps->Clear(false);
        ps->Simulate(0.0f, false, true);
        ps->Play(false);
    }
}

void CoreUtil::CreateEffect(engine::Transform* source, engine::Transform* target, const std::string& name,
                            std::function<void(engine::GameObject*)> callback, std::function<void()> endCallback) {
    if (EffectManager* m = EffectManager::Instance()) m->CreateEffect(name, source, target, std::move(callback), std::move(endCallback));
}

void CoreUtil::CreateUIEffect(const std::string& name, std::function<void(engine::GameObject*)> callback) {
    if (EffectManager* m = EffectManager::Instance()) m->CreateEffect(name, std::move(callback));
}

void CoreUtil::CreateUIEffectByPath(const std::string& path, std::function<void(engine::GameObject*)> callback) {
    EffectManager* m = EffectManager::Instance();
    if (!m) return;
    // A path without a file name names no template: the callback hears nothing at once.
    if (engine::FileUtil::GetFileNameWithoutExtension(path).empty()) {
        if (callback) callback(nullptr);
        return;
    }
    m->CreateEffectByPath(path, std::move(callback));
}

void CoreUtil::RemoveUIEffect(engine::GameObject* effect) {
    if (!effect || !effect->alive()) return;
    if (effect->GetComponent<EffectItem>()) {
        if (PrefabPoolManager* pool = PrefabPoolManager::Instance()) pool->UnloadPrefab(effect, false);
        return;
    }
    engine::Object::Destroy(effect);
}

void CoreUtil::OnAuraRemove(engine::Transform* source, const std::string& auraName) {
    // The manager takes the aura first.
    if (EffectManager* m = EffectManager::Instance()) m->OnAuraRemove(auraName, source);
}

void CoreUtil::ClearTranBuffEffect(engine::Transform* tran) {
    if (EffectManager* m = EffectManager::Instance()) m->OnAuraTransformDisappear(tran);
}

void CoreUtil::SetEffectClip(engine::GameObject* obj, engine::Vector3 pos, float w, float h) {
    if (!obj || !obj->alive()) return;
    EffectClip* clip = obj->GetComponent<EffectClip>();
    if (!clip) clip = obj->AddComponent<EffectClip>();
    clip->SetArea(pos, w, h);
}

}  // namespace zirvel
