/*
 * Copies one camera's field of view to another just before rendering, and once at start resizes a
 * sprite to fill an orthographic camera's height.
 */
#include "render/CameraSync.h"

#include "core/base/GameDebug.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void CameraSync::Awake() { m_Camera = GetComponent<engine::Camera>(); }

void CameraSync::OnPreRender() {
    engine::Camera* own = m_Camera.get();
    engine::Camera* other = SyncCamera.get();
    if (own && other) own->set_fieldOfView(other->fieldOfView());
}

void CameraOperation::Start() {
    auto* cam = GetComponent<engine::Camera>();
    engine::SpriteRenderer* sprite = sr.get();
    if (!cam || !sprite) {
        GameDebug::LogWarning("CameraOperation on " + name() + " needs a camera and a sprite renderer");
        return;
    }
    float s = cam->orthographicSize();
    sprite->set_drawMode(engine::SpriteDrawMode::Sliced);
    engine::Transform* t = sprite->transform();
    engine::Vector3 scale = t->localScale();
    engine::Vector2 own = sprite->spriteSize();
    engine::Vector2 size(scale.x * own.x, scale.y * own.y);
    // The scale was folded into size above, so resetting it to one keeps the proportions.
    t->set_localScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    // Orthographic size is half the view height: with s 5, a 4 by 2 sprite is multiplied by 5 and
    // becomes 20 by 10.
    if (size.y != 0.0f) size = size * (2.0f * s / size.y);
    sprite->set_size(size);
}

}  // namespace zirvel
