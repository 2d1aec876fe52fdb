#include "story/TimelineManager.h"

#include "engine/scene/Transform.h"

namespace zirvel {

void TimelineManager::Init() {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (t->GetChild(i)->name() == "TimelineDirector") {
            directorObject = t->GetChild(i)->gameObject();
            return;
        }
    }
    engine::GameObject* go = engine::GameObject::Create("TimelineDirector");
    go->transform()->SetParent(t, false);
    go->transform()->set_localPosition(engine::Vector3{0, 0, 0});
    directorObject = go;
}

}  // namespace zirvel
