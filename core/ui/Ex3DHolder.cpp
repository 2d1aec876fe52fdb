/*
 * Shows one 3D model in the component's holder graph and turns it when the player swipes.
 * ConstructFromXML finds the graph that SetModel needs; SetModel then loads a template,
 * instantiates it, wraps it for the graph and, the first time, hooks up the swipe. The shown model
 * and the one made here sit in separate references, so that only the latter is ever destroyed
 * here. The accessors work on the shown model, whichever of the two it is.
 */
#include "core/ui/Ex3DHolder.h"

#include "core/ui/Ex3DHolderModel.h"
#include "core/ui/Ex3DHolderSwipe.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/base/Debug.h"
#include "engine/ui/gui/GRoot.h"
#include "resources/DebugRefInfo.h"

namespace zirvel {

using engine::GameObject;
using engine::Vector3;
namespace gui = engine::gui;

Ex3DHolder::Ex3DHolder() { DebugRefInfo::AddDebugWeakRefObject(this); }

void Ex3DHolder::ConstructFromXML(const nlohmann::ordered_json& desc) {
    GComponent::ConstructFromXML(desc);
    // Null when the child is absent or is not a graph; SetModel then logs and gives up.
    m_holder = dynamic_cast<gui::GGraph*>(GetChild("holder"));
    isListModel = false;
}

void Ex3DHolder::SetModel(const std::string& path, Vector3 scale, Vector3 eulerAngles, bool listModel) {
    isListModel = listModel;
    gui::GGraph* graph = m_holder.get();
    if (!graph) {
        engine::Debug::LogError("Ex3DHolder " + name() + " has no holder graph");
        return;
    }
    // The template is loaded before the old model is touched, so a missing one leaves the old
    // model on show.
    auto* tmpl = engine::Resources::Load<GameObject>(path);
    if (!tmpl) {
        engine::Debug::LogError("Ex3DHolder: no model template " + path);
        return;
    }
    // One model at a time: the one shown before leaves the holder, and goes when this holder
    // made it (a model the scripts assigned is theirs).
    if (m_model) graph->SetNativeObject(nullptr);
    if (GameObject* own = m_ownModel.get()) engine::Object::Destroy(own);
    GameObject* model = engine::Instantiate(tmpl);
    m_model = model;
    m_ownModel = model;
    engine::Transform* t = model->transform();
    // Puts the model at the pivot, with y negated because the component measures it downwards: a
    // 200 by 100 component with both pivots at 0.5 gives (100, -50, 1000).
    t->set_localPosition(Vector3(width() * pivotX(), -(height() * pivotY()), 1000.0f));
    t->set_localScale(scale * gui::GRoot::contentScaleFactor);
    t->set_localEulerAngles(eulerAngles);
    if (isListModel) Ex3DHolderModel::UseListShaders(model);

    auto wrapper = std::make_unique<gui::GoWrapper>(model);
    wrapper->supportStencil = true;
    graph->SetNativeObject(std::move(wrapper));
    InvalidateBatchingState();

    // One gesture serves every later model, since its handler reads m_model afresh at each move.
    if (!m_swipe) {
        m_swipe = std::make_unique<gui::SwipeGesture>(this);
        m_swipe->onMove.Add([this](gui::EventContext&) { OnSwipeMove(); });
    }
}

void Ex3DHolder::OnSwipeMove() {
    GameObject* model = m_model.get();
    if (!model || !CanRotation) return;
    const float degrees = Ex3DHolderSwipe::TurnDegrees(m_swipe->delta());
    // Turning about the world axis keeps the spin upright even when the model itself is tilted by
    // its Euler angles.
    if (degrees != 0.0f) model->transform()->Rotate(Vector3::up, degrees, engine::Space::World);
}

void Ex3DHolder::SetZ(float z) {
    if (GameObject* m = m_model.get()) {
        Vector3 p = m->transform()->localPosition();
        p.z = z;
        m->transform()->set_localPosition(p);
    }
}

Vector3 Ex3DHolder::ModelPosition() const {
    GameObject* m = m_model.get();
    return m ? m->transform()->localPosition() : Vector3();
}
void Ex3DHolder::set_ModelPosition(Vector3 p) {
    if (GameObject* m = m_model.get()) m->transform()->set_localPosition(p);
}
Vector3 Ex3DHolder::ModelScale() const {
    GameObject* m = m_model.get();
    return m ? m->transform()->localScale() : Vector3();
}
// Applies the content scale factor as SetModel does, while ModelScale returns the stored product:
// with a factor of 2, setting 1 reads back as 2.
void Ex3DHolder::set_ModelScale(Vector3 s) {
    if (GameObject* m = m_model.get()) m->transform()->set_localScale(s * gui::GRoot::contentScaleFactor);
}
Vector3 Ex3DHolder::ModelEulerAngles() const {
    GameObject* m = m_model.get();
    return m ? m->transform()->localEulerAngles() : Vector3();
}
void Ex3DHolder::set_ModelEulerAngles(Vector3 e) {
    if (GameObject* m = m_model.get()) m->transform()->set_localEulerAngles(e);
}
void Ex3DHolder::set_ParticleScale(Vector3 s) { Ex3DHolderModel::SetParticleScale(m_model.get(), s); }

void Ex3DHolder::OnDestroyObject() {
    // The gesture goes first because its handler holds a bare pointer to this component.
    m_swipe.reset();
    // The model this holder made is shown only here.
    if (GameObject* own = m_ownModel.get()) engine::Object::Destroy(own);
    GComponent::OnDestroyObject();
}

}  // namespace zirvel
