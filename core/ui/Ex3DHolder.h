#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/gui/GComponent.h"
#include "engine/ui/gui/GGraph.h"
#include "engine/ui/gui/SwipeGesture.h"

namespace zirvel {

// Shows a 3D model inside a screen, in the graph named "holder", and turns it when the player
// swipes across the component. One model at a time: showing another destroys the one before
// when the holder made it; a model the scripts assigned to `Model` stays theirs.
class Ex3DHolder : public engine::gui::GComponent {
public:
    Ex3DHolder();

    void ConstructFromXML(const nlohmann::ordered_json& desc) override;

    // Instantiates the built-in template at `path` as the model, placed in front of the
    // component's pivot, scaled by `scale` times the content scale factor, turned by
    // `eulerAngles`; list models swap to the list shaders. A missing template or holder leaves
    // the component as it was (logged).
    void SetModel(const std::string& path, engine::Vector3 scale, engine::Vector3 eulerAngles, bool isListModel);
    // Keeps the model's local x and y.
    void SetZ(float z);

    engine::GameObject* Model() const { return m_model.get(); }
    void set_Model(engine::GameObject* model) { m_model = model; }
    engine::gui::GGraph* holder() const { return m_holder.get(); }
    bool isListModel = false;
    bool CanRotation = true;

    engine::Vector3 ModelPosition() const;
    void set_ModelPosition(engine::Vector3 p);
    engine::Vector3 ModelScale() const;
    void set_ModelScale(engine::Vector3 s);
    engine::Vector3 ModelEulerAngles() const;
    void set_ModelEulerAngles(engine::Vector3 e);
    void set_ParticleScale(engine::Vector3 s);

    engine::gui::SwipeGesture* swipe() const { return m_swipe.get(); }

protected:
    void OnDestroyObject() override;

private:
    void OnSwipeMove();

    engine::Ref<engine::gui::GGraph> m_holder;
    engine::Ref<engine::GameObject> m_model;
    // The model SetModel made: the only one the holder destroys.
    engine::Ref<engine::GameObject> m_ownModel;
    std::unique_ptr<engine::gui::SwipeGesture> m_swipe;
};

}  // namespace zirvel
