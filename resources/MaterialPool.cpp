/*
 * Shares material copies through two maps: materials finds a source's copies, refs finds a copy's
 * users. A release must pass the same source and user number as the request, or the copy is not
 * found or keeps a user.
 */
#include "resources/MaterialPool.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "engine/assets/Asset.h"

namespace zirvel {

engine::Material* MaterialPool::CreateMaterial(uint32_t id, engine::Material* mat, int32_t instance) {
    if (!mat) {
        GameDebug::LogError("MaterialPool.CreateMaterial: no source material");
        return nullptr;
    }
    std::vector<MaterialInfo>& list = materials[mat->GetInstanceID()];
    engine::Material* copy = nullptr;
    // Kept apart from copy because a listed entry may hold a destroyed material: that counts as
    // found and returns null instead of creating a replacement.
    bool found = false;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->id == id) {
            copy = it->mat.get();
            found = true;
            break;
        }
    }
    if (!found) {
        copy = engine::Asset::Create<engine::Material>(*mat);
        list.push_back({id, copy});
    }
    // A copy destroyed behind the pool's back has no users to count.
    if (!copy) return nullptr;
    std::vector<int32_t>& users = refs[copy->GetInstanceID()];
    // A user is listed once however often it asks, so one release is enough.
    if (std::find(users.begin(), users.end(), instance) == users.end()) users.push_back(instance);
    return copy;
}

void MaterialPool::ReleaseMaterial(int32_t instance, engine::Material* mat, engine::Material* matInstance) {
    if (!matInstance) return;
    std::vector<int32_t>* users = refs.get(matInstance->GetInstanceID());
    if (!users) return;
    // With users 7 and 9, releasing 7 stops below; releasing 9 empties the list and goes on to
    // destroy the copy.
    std::erase(*users, instance);
    if (!users->empty()) return;
    refs.erase(matInstance->GetInstanceID());

    if (!mat) return;
    std::vector<MaterialInfo>* list = materials.get(mat->GetInstanceID());
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](const MaterialInfo& info) { return info.mat.get() == matInstance; });
    if (it != list->end()) {
        list->erase(it);
        engine::Object::Destroy(matInstance);
    }
    if (list->empty()) materials.erase(mat->GetInstanceID());
}

}  // namespace zirvel
