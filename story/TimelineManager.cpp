/*
 * Init settles on one director under this object and stores it in playable, which is empty until
 * then.
 */
#include "story/TimelineManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace zirvel {

void TimelineManager::Init() {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        // The first hit ends Init, so calling it again finds the director made earlier and does
        // not add a second.
        if (auto* d = t->GetChild(i)->gameObject()->GetComponentInChildren<engine::PlayableDirector>(true)) {
            playable = d;
            return;
        }
    }
    engine::GameObject* go = engine::GameObject::Create("TimelineDirector", t);
    go->transform()->set_localPosition(engine::Vector3{0, 0, 0});
    go->transform()->set_localRotation(engine::Quaternion::identity);
    playable = go->AddComponent<engine::PlayableDirector>();
}

}  // namespace zirvel
