/*
 * Shows a short effect where the player taps and reuses the effect objects. Play takes one from a
 * parked queue or copies the template and puts it in an active list; Age moves it back to the
 * queue when its time is up. Ordinary and male-actor effects have separate lists, because their
 * templates differ. While modelControl is set, Update only ages the male list and new effects wait
 * for CreatAndPlay. ChangeFX swaps the ordinary template, pairing each load with an unload.
 */
#include "core/ui/ScreenTapFx.h"

#include <cstdlib>

#include "core/base/ZirvelExtensions.h"
#include "core/base/ZirvelLayer.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/ui/gui/Stage.h"
#include "resources/ResourceManager.h"

namespace zirvel {

using engine::GameObject;
using engine::Ref;

namespace {
constexpr const char* kNoEffect = "没有找到屏幕特效";
}

void ScreenTapFx::Awake() {
    UILayer = static_cast<int>(ZirvelLayer::UI);
    LoadingLayer = static_cast<int>(ZirvelLayer::Loading);
    instance = this;
    GameObject* sample = fxSample.get();
    if (!sample) {
        engine::Debug::LogError(kNoEffect);
        set_enabled(false);
        return;
    }
    // Built the same way as in ChangeFX, so fxPath names the current template from the start.
    fxPath = std::string(kFxFolder) + sample->name() + ".prefab";
    sample->SetActive(false);
}

void ScreenTapFx::OnDestroy() {
    // The reference this component took on its loaded template goes with it.
    if (!m_loadedPath.empty())
        if (ResourceManager* res = Resources()) res->Unload(m_loadedPath);
    m_loadedPath.clear();
}

ResourceManager* ScreenTapFx::Resources() const {
    // A manager set on this component takes precedence over the game root's.
    if (m_resources) return m_resources;
    GameZirvel* root = GameZirvel::existing();
    return root ? root->resManager.get() : nullptr;
}

void ScreenTapFx::Update() {
    if (modelControl) {
        Age(m_maleActive, m_malePool);
        return;
    }
    Age(m_active, m_pool);
    PlayAtInput(false, true);
}

void ScreenTapFx::CreatAndPlay(bool istouch) {
    if (!modelControl) return;
    // The scripts call this for a tap they saw, not necessarily in the frame the button went
    // down: away from a phone it plays where the mouse is.
    PlayAtInput(istouch, false);
}

void ScreenTapFx::PlayAtInput(bool male, bool onlyOnMouseDown) {
    // On a phone each touch that began in this frame gets its own effect, so two fingers landing
    // together give two; onlyOnMouseDown matters only elsewhere.
    if (engine::Application::isMobilePlatform()) {
        for (const engine::Touch& t : engine::Input::touches())
            if (t.phase == engine::TouchPhase::Began) Play(t.position, male);
    } else if (!onlyOnMouseDown || engine::Input::GetMouseButtonDown(0)) {
        const engine::Vector3 m = engine::Input::mousePosition();
        Play({m.x, m.y}, male);
    }
}

void ScreenTapFx::Age(std::vector<Ref<GameObject>>& active, std::deque<Ref<GameObject>>& parked) {
    const float now = engine::Time::time();
    // Effects destroyed elsewhere are dropped first, so the loop below can use each pointer
    // unchecked.
    std::erase_if(active, [](const Ref<GameObject>& r) { return !r; });
    for (auto it = active.begin(); it != active.end();) {
        GameObject* fx = it->get();
        // Each effect carries its start time as its name.
        const float born = std::strtof(fx->name().c_str(), nullptr);
        // With a fxLifeTime of 1, an effect named 12.5 is parked in the first frame later than
        // 13.5.
        if (now - born > fxLifeTime) {
            fx->SetActive(false);
            parked.push_back(*it);
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

void ScreenTapFx::Play(engine::Vector2 screen, bool male) {
    auto& parked = male ? m_malePool : m_pool;
    auto& active = male ? m_maleActive : m_active;
    GameObject* fx = nullptr;
    // Takes the effect parked longest ago and skips those destroyed while they were parked.
    while (!fx && !parked.empty()) {
        fx = parked.front().get();
        parked.pop_front();
    }
    if (!fx) {
        GameObject* tmpl = (male ? fxSampleMaleActor : fxSample).get();
        if (!tmpl) return;
        fx = engine::Instantiate(tmpl);
        if (male) ZirvelExtensions::SetLayer(fx->transform(), UILayer);
        // Set on new copies only; a reused effect has been through this already.
        fx->transform()->set_localScale({0.3f, 0.3f, 0.3f});
    }
    active.emplace_back(fx);
    // Restarts the lifetime. A reused effect that kept its old name would be parked again at the
    // next Age.
    fx->set_name(engine::ToString(engine::Time::time()));
    engine::ui::RectTransform* container = fxContainer.get();
    engine::Vector2 local;
    // Without a container the effect keeps its parent and is placed at (0, 0).
    if (container) {
        fx->transform()->SetParent(container->transform(), true);
        engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(container, screen,
                                                                            engine::gui::StageCamera::main(), local);
    }
    ZirvelExtensions::SetLayer(fx->transform(), UILayer);
    engine::ui::RectTransform::Of(fx)->set_anchoredPosition3D({local.x, local.y, 0.0f});
    // Comes last, so that a reused effect appears at its new place and not at the old one.
    fx->SetActive(true);
}

void ScreenTapFx::ChangeFX(const std::string& fxName) {
    // Parked and active copies both come from the outgoing template, so both go. The male lists
    // are left alone, as their template does not change here.
    for (const auto& r : m_pool)
        if (GameObject* fx = r.get()) engine::Object::Destroy(fx);
    for (const auto& r : m_active)
        if (GameObject* fx = r.get()) engine::Object::Destroy(fx);
    m_pool.clear();
    m_active.clear();
    ResourceManager* res = Resources();
    // Only a template this component loaded is released: an editor-placed one holds no
    // reference here.
    if (!m_loadedPath.empty() && res) res->Unload(m_loadedPath);
    m_loadedPath.clear();
    fxPath = std::string(kFxFolder) + fxName + ".prefab";
    // With no manager the change takes the same path as a failed load: an error is logged and the
    // component is disabled.
    if (!res) {
        OnTemplateArrived(fxPath, nullptr);
        return;
    }
    // Recorded before the load starts, so that OnDestroy or another ChangeFX releases this path
    // even if the asset has not arrived.
    m_loadedPath = fxPath;
    // The callback may run after this component is destroyed; the reference then gives null and
    // the result is dropped.
    Ref<ScreenTapFx> self(this);
    // Copied because fxPath may name another effect by the time the asset arrives.
    const std::string path = fxPath;
    res->Load(path, [self, path](engine::Object* asset) {
        if (ScreenTapFx* fx = self.get()) fx->OnTemplateArrived(path, asset);
    });
}

void ScreenTapFx::OnTemplateArrived(const std::string& path, engine::Object* asset) {
    // A later change wins over a load still on its way.
    if (path != fxPath) return;
    // A null asset and one that is not a GameObject both end up as null here.
    auto* tmpl = dynamic_cast<GameObject*>(asset);
    if (!tmpl) {
        engine::Debug::LogError(kNoEffect);
        set_enabled(false);
        return;
    }
    fxSample = tmpl;
    // Keeps the template itself hidden; Play activates each copy once it is placed.
    tmpl->SetActive(false);
}

}  // namespace zirvel
