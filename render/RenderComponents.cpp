/*
 * Runs one-time setup at Start: batching a subtree, or adding a reflective copy below an object.
 */
#include "render/RenderComponents.h"

#include "core/base/ZirvelExtensions.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/StaticBatching.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void StaticBatchMono::Start() { engine::StaticBatchingUtility::Combine(gameObject()); }

void ReflectiveObject::Start() {
    engine::Transform* parent = transform()->parent();
    // Decided before MakeCopy is considered; otherwise each copy would copy itself without end.
    // Only the direct parent is checked.
    m_isInstance = parent && parent->GetComponent<ReflectiveObject>();
    if (reflectLayer == ZirvelLayer::Reflective && !m_isInstance) MakeCopy();
}

void ReflectiveObject::MakeCopy() {
    if (m_instance) return;
    // Parented while it is made, so the copy's own component starts as an instance.
    engine::GameObject* copy = engine::Instantiate(gameObject(), transform(), false);
    if (!copy) return;
    ZirvelExtensions::SetLayer(copy->transform(), static_cast<int>(reflectLayer));
    // As a child with a neutral local transform, the copy coincides with the original and moves
    // with it.
    copy->transform()->set_localPosition(engine::Vector3(0, 0, 0));
    copy->transform()->set_localRotation(engine::Quaternion::identity);
    copy->transform()->set_localScale(engine::Vector3(1, 1, 1));
    m_instance = copy;
}

}  // namespace zirvel
