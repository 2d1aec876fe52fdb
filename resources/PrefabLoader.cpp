#include "resources/PrefabLoader.h"

#include <utility>

#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/PrefabPoolManager.h"

namespace zirvel {

std::string PrefabLoader::GetPrefabPath(std::string_view prefabName) { return std::string(prefabName); }

engine::GameObject* PrefabLoader::CreateNewPrefab(std::string_view prefabName) {
    return engine::GameObject::Create(std::string(prefabName));
}

engine::Transform* PrefabLoader::FindPrefab(std::string_view prefabName) {
    // An empty path names the loader itself, which is no child of its own.
    if (prefabName.empty()) return nullptr;
    return transform()->Find(prefabName);
}

void PrefabLoader::AddNewPrefab(std::string_view prefabName, Callback callback, bool sync) {
    std::string path = GetPrefabPath(prefabName);
    if (!engine::Application::isPlaying()) return;
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) return;
    auto handler = [self = engine::Ref<PrefabLoader>(this), name = std::string(prefabName),
                    callback = std::move(callback)](engine::GameObject* go) {
        PrefabLoader* loader = self.get();
        if (go && go->alive() && !loader) {
            // The loader went while the template was loading: the instance goes back to the
            // pool, and the callback, which may belong to the loader, is not called.
            if (PrefabPoolManager* p = PrefabPoolManager::Instance()) p->UnloadPrefab(go, false);
            return;
        }
        if (go && go->alive()) {
            go->transform()->SetParent(loader->transform(), false);
            go->set_name(name);
            if (callback) callback(go);
        } else if (callback) {
            callback(nullptr);
        }
    };
    if (sync) pool->LoadPrefabSync(path, std::move(handler));
    else pool->LoadPrefab(path, std::move(handler), 0);
}

void PrefabLoader::ClearProps(bool exclude) {
    engine::Transform* t = transform();
    std::vector<engine::Ref<engine::GameObject>> children;
    children.reserve(static_cast<size_t>(t->childCount()));
    for (int i = 0; i < t->childCount(); ++i) children.emplace_back(t->GetChild(i)->gameObject());
    PrefabPoolManager* pool = engine::Application::isPlaying() ? PrefabPoolManager::Instance() : nullptr;
    for (const auto& ref : children) {
        engine::GameObject* child = ref.get();
        if (!child) continue;
        if (pool) pool->UnloadPrefab(child, exclude);
        else engine::Object::Destroy(child);
    }
}

std::vector<DialoguePrefabData> PrefabLoader::GenerageConfigList() const {
    std::vector<DialoguePrefabData> list;
    list.reserve(static_cast<size_t>(transform()->childCount()));
    return list;
}

void PrefabLoader::Awake() {
    transform()->SetParent(nullptr, true);
    engine::GameObject::DontDestroyOnLoad(gameObject());
    m_lookup = engine::dialogue::SubjectLookup::Add(
        [self = engine::Ref<PrefabLoader>(this)](std::string_view name) -> engine::Transform* {
            PrefabLoader* loader = self.get();
            return loader ? loader->FindPrefab(name) : nullptr;
        });
}

void PrefabLoader::OnDestroy() {
    engine::dialogue::SubjectLookup::Remove(m_lookup);
    m_lookup = 0;
}

}  // namespace zirvel
