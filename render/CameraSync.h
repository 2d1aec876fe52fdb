#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// Keeps its camera's field of view equal to another camera's, set just before it renders.
class CameraSync : public engine::Behaviour, public engine::CameraCallbacks {
    ZIRVEL_TYPE(CameraSync, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraSync>& t) { t.Field("SyncCamera", &CameraSync::SyncCamera); }

    engine::Ref<engine::Camera> SyncCamera;

    void Awake() override;
    void OnPreRender() override;

private:
    engine::Ref<engine::Camera> m_Camera;
};

// Fits a sliced sprite to the view of the orthographic camera on its object: the sprite's height
// becomes the view's height, its width follows at the same aspect.
class CameraOperation : public engine::Behaviour {
    ZIRVEL_TYPE(CameraOperation, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<CameraOperation>& t) { t.Field("sr", &CameraOperation::sr); }

    engine::Ref<engine::SpriteRenderer> sr;

    void Start() override;
};

}  // namespace zirvel
