#include "story/EventAreaLoader.h"

#include "story/DialogueManager.h"

namespace zirvel {

void EventAreaLoader::UpdateAreaShow() {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* area = t->GetChild(i)->gameObject();
        area->SetActive(DialogueManager::IsUsableFunctionOpen(area->name()));
    }
}

}  // namespace zirvel
