/*
 * Builds the template path of an event area and shows or hides the placed areas by asking the
 * scripts about each one's name.
 */
#include "story/EventAreaLoader.h"

#include "core/base/ZirvelConst.h"
#include "engine/base/Format.h"
#include "story/DialogueManager.h"

namespace zirvel {

std::string EventAreaLoader::GetPrefabPath(std::string_view prefabName) {
    return engine::Format("{0}/events/{1}.prefab", ZirvelConst::GameResPath, prefabName);
}

void EventAreaLoader::UpdateAreaShow() {
    engine::Transform* t = transform();
    // Direct children only; deeper objects are not asked about.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* area = t->GetChild(i)->gameObject();
        area->SetActive(DialogueManager::IsUsableFunctionOpen(area->name()));
    }
}

}  // namespace zirvel
