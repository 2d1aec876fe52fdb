/*
 * Starts visual effects by turning an effect name into a configuration asset, and that
 * configuration into a pooled object carrying the component of its kind. The named requests go
 * through LoadEffect, CreateEffectFromConfig and OnEffectObjLoaded, which hands the finished item
 * to the caller's callback; requests by template path skip the configuration. Loaded
 * configurations stay in infoList, so a second request for the same path goes straight to the
 * pool. Objects needed in a load callback are captured as Ref and tested again there, because they
 * may be gone by then. Buffs report themselves separately and are ended through OnAuraRemove.
 */
#include "actor/EffectManager.h"

#include "actor/BattleCom.h"

#include <algorithm>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "resources/PrefabPoolManager.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {

// A function-local static is built on first use, so the reference does not depend on the
// initialization order of other globals.
engine::Ref<EffectManager>& Current() {
    static engine::Ref<EffectManager> instance;
    return instance;
}

// The file name of a path without folders and extension.
std::string_view Stem(std::string_view path) {
    // The folders go first, so a dot in a folder name is not taken for the extension: "a/b.c/d"
    // gives "d". Only the last extension is cut, and "x/.asset" gives an empty stem.
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

}  // namespace

EffectManager* EffectManager::Existing() { return Current().get(); }

EffectManager* EffectManager::Instance() {
    if (EffectManager* live = Current().get()) return live;
    engine::GameObject* root = GameRoot::Existing();
    if (!root) return nullptr;
    // A manager component already on the root is adopted, so a second one is added only when there
    // is none.
    EffectManager* m = root->GetComponent<EffectManager>();
    if (!m) {
        m = root->AddComponent<EffectManager>();
        GameDebug::LogWarning("EffectManager initialized");
    }
    Current() = m;
    return m;
}

std::string EffectManager::GetEffectPath(std::string_view name) {
    // Without an underscore find returns npos and the whole name becomes the folder: "smoke" gives
    // "smoke/smoke.asset", while "fire_hit_01" gives "fire/fire_hit_01.asset". An empty name ends
    // in "/.asset", which LoadEffect answers with no effect.
    std::string_view prefix = name.substr(0, name.find('_'));
    std::string path(ZirvelConst::GameResPath);
    path += '/';
    path += config_item_root;
    path += prefix;
    path += '/';
    path += name;
    path += ".asset";
    return path;
}

void EffectManager::CreateEffect(const std::string& name, engine::Transform* source, engine::Transform* target,
                                 float overrideDuration) {
    engine::Ref<engine::Transform> src(source), tgt(target);
    LoadEffect(GetEffectPath(name), [src, tgt, overrideDuration](EffectItem* item) {
        // SetData takes the target before the source, the reverse of this method's own parameters.
        if (item) item->SetData(tgt.get(), src.get(), nullptr, overrideDuration, 0, 1.0f);
    });
}

void EffectManager::CreateEffect(const std::string& name, engine::Transform* source, engine::Transform* target,
                                 ObjectCallback startCallback, std::function<void()> endCallback) {
    engine::Ref<engine::Transform> src(source), tgt(target);
    LoadEffect(GetEffectPath(name), [src, tgt, startCallback = std::move(startCallback),
                                     endCallback = std::move(endCallback)](EffectItem* item) {
        if (item) {
            // The effect is started before startCallback runs, so that callback receives an object
            // whose data is already set.
            item->SetData(tgt.get(), src.get(), endCallback, 0.0f, 0, 1.0f);
            if (startCallback) startCallback(item->gameObject());
            return;
        }
        // On failure both callbacks still run, start before end, so a caller waiting for the end
        // is not left hanging.
        if (startCallback) startCallback(nullptr);
        if (endCallback) endCallback();
    });
}

void EffectManager::CreateBattleEffect(const EffectPoint& pointConfig, engine::Transform* source, engine::Transform* target,
                                       BattleCom* battleCom, int32_t hitCount) {
    engine::Ref<engine::Transform> src(source), tgt(target);
    engine::Ref<BattleCom> com(battleCom);
    // The point configuration is captured by value, since the caller's reference need not outlive
    // this call.
    LoadEffect(GetEffectPath(pointConfig.effectConfigName), [src, tgt, com, pointConfig, hitCount](EffectItem* item) {
        if (!item) return;
        // A missing battle component does not stop the effect; it then starts without being listed
        // for clean-up.
        if (BattleCom* c = com.get()) c->AddBattleEffect(item, pointConfig);
        item->SetData(tgt.get(), src.get(), nullptr, pointConfig.overrideDuration, hitCount, pointConfig.playbackSpeed);
    });
}

void EffectManager::CreateEffect(const std::string& name, ObjectCallback callback) {
    LoadEffect(GetEffectPath(name), [callback = std::move(callback)](EffectItem* item) {
        if (callback) callback(item ? item->gameObject() : nullptr);
    });
}

void EffectManager::CreateEffectByPath(const std::string& path, ObjectCallback callback) {
    if (Stem(path).empty()) {
        if (callback) callback(nullptr);
        return;
    }
    LoadEffectWithoutConfig(path, [callback = std::move(callback)](EffectItem* item) {
        if (callback) callback(item ? item->gameObject() : nullptr);
    });
}

// Answers from infoList when the configuration is still held there, otherwise loads it and records
// it. Apart from an empty callback, which is only logged, each failure branch here calls back with
// null.
void EffectManager::LoadEffect(const std::string& path, ItemCallback callback) {
    if (!callback) {
        GameDebug::LogError("load effect fail: callback is null");
        return;
    }
    if (Stem(path).empty()) {
        callback(nullptr);
        return;
    }
    if (EffectConfigInfo* info = FindInfo(path); info && info->config) {
        // The count goes up per request served from the record; a fresh record below starts at 1
        // for the request that loaded it.
        info->Retain();
        CreateEffectFromConfig(info->config.get(), std::move(callback));
        return;
    }
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) {
        callback(nullptr);
        return;
    }
    engine::Ref<EffectManager> self(this);
    res->Load(path, [self, path, callback = std::move(callback)](engine::Object* asset) {
        auto* config = dynamic_cast<EffectConfigItem*>(asset);
        // A configuration that does not load still answers its caller, with no effect.
        if (!config || !self) {
            callback(nullptr);
            return;
        }
        // A record whose configuration is gone is overwritten in place, which keeps its position
        // and so its entry in the index. If there is no such record, a new one is appended.
        auto same = std::find_if(self->infoList.begin(), self->infoList.end(),
                                 [&](const EffectConfigInfo& i) { return i.configPath == path && !i.config; });
        EffectConfigInfo record{path, config, 1};
        if (same != self->infoList.end()) *same = std::move(record);
        else self->AddInfo(std::move(record));
        self->CreateEffectFromConfig(config, callback);
    });
}

// Looks the path up in the index and checks a hit against the list before using it. The returned
// pointer points into infoList, so it must not be kept across AddInfo, which can reallocate the
// vector.
EffectConfigInfo* EffectManager::FindInfo(const std::string& path) {
    auto it = m_infoIndex.find(path);
    // Duplicates make the index smaller than the list, hence <= and not ==: paths A, B, A give two
    // entries for three records. More entries than records means the list has shrunk, and the
    // index is rebuilt.
    const bool fresh = m_infoIndex.size() <= infoList.size() &&
                       (it == m_infoIndex.end() || (it->second < infoList.size() && infoList[it->second].configPath == path));
    if (!fresh) {
        m_infoIndex.clear();
        // try_emplace keeps the first index of a repeated path, so A, B, A maps A to 0.
        for (size_t i = 0; i < infoList.size(); ++i) m_infoIndex.try_emplace(infoList[i].configPath, i);
        it = m_infoIndex.find(path);
    }
    return it == m_infoIndex.end() ? nullptr : &infoList[it->second];
}

void EffectManager::AddInfo(EffectConfigInfo record) {
    // Index first, list second: size() is still the position the record will take, and configPath
    // has not been moved away yet.
    m_infoIndex.try_emplace(record.configPath, infoList.size());
    infoList.push_back(std::move(record));
}

// The callback may be empty here, unlike in CreateEffectFromConfig, which calls it without a test
// and relies on LoadEffect having refused an empty one.
void EffectManager::LoadEffectWithoutConfig(const std::string& path, ItemCallback callback) {
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!pool) {
        if (callback) callback(nullptr);
        return;
    }
    engine::Ref<EffectManager> self(this);
    pool->LoadPrefab(path, [self, callback = std::move(callback)](engine::GameObject* go) {
        if (!self) {
            if (callback) callback(nullptr);
            return;
        }
        self->OnEffectObjLoaded(go, callback, EffectType::Normal, nullptr);
    });
}

void EffectManager::CreateEffectFromConfig(EffectConfigItem* config, ItemCallback callback) {
    PrefabPoolManager* pool = PrefabPoolManager::Instance();
    if (!config || !pool) {
        callback(nullptr);
        return;
    }
    engine::Ref<EffectManager> self(this);
    engine::Ref<EffectConfigItem> held(config);
    pool->LoadPrefab(config->effectPath, [self, held, callback = std::move(callback)](engine::GameObject* go) {
        if (!self || !held) {
            callback(nullptr);
            return;
        }
        self->OnEffectObjLoaded(go, callback, held->type, held.get());
    });
}

namespace {

template <class T>
EffectItem* KindOn(engine::GameObject& go) {
    // An object that already carries the component keeps it, so reuse does not stack a second one.
    if (T* item = go.GetComponent<T>()) return item;
    return go.AddComponent<T>();
}

}  // namespace

// The last step of both load paths: picks the component for the kind and passes it on. Kinds
// without a case of their own get a plain EffectItem.
void EffectManager::OnEffectObjLoaded(engine::GameObject* effectObj, const ItemCallback& callback, EffectType effType,
                                      EffectConfigItem* config) {
    if (!effectObj || !effectObj->alive()) {
        if (callback) callback(nullptr);
        return;
    }
    EffectItem* item = nullptr;
    switch (effType) {
        case EffectType::Buff: item = KindOn<BuffEffect>(*effectObj); break;
        case EffectType::Anim: item = KindOn<AnimEffect>(*effectObj); break;
        case EffectType::Duration: item = KindOn<DurationEffect>(*effectObj); break;
        default: item = KindOn<EffectItem>(*effectObj); break;
    }
    // Set before the callback, which may start the effect at once. It is also written when null,
    // so a reused item does not keep an earlier configuration.
    item->config = config;
    if (callback) callback(item);
}

void EffectManager::ReportBuffEffect(BuffEffect* item) {
    if (!item) return;
    // Each buff is listed once; OnAuraRemove depends on this, as it erases a single entry per
    // buff.
    for (const auto& b : buffEffects)
        if (b.get() == item) return;
    buffEffects.emplace_back(item);
}

void EffectManager::OnAuraRemove(const std::string& effectName, engine::Transform* source) {
    // OnBuffRemove may change this list, so the index is checked again on each round and the buff
    // is searched by pointer before erasing. With A, B, C, if ending C also removes A and B, C is
    // found at position 0, and indexes 1 and 0 are then skipped.
    for (size_t i = buffEffects.size(); i-- > 0;) {
        if (i >= buffEffects.size()) continue;
        BuffEffect* buff = buffEffects[i].get();
        if (!buff) {
            buffEffects.erase(buffEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (buff->OnBuffRemove(effectName, source)) {
            auto it = std::find_if(buffEffects.begin(), buffEffects.end(), [&](const auto& b) { return b.get() == buff; });
            if (it != buffEffects.end()) buffEffects.erase(it);
        }
    }
}

void EffectManager::OnAuraTransformDisappear(engine::Transform* tran) { OnAuraRemove(std::string(), tran); }

// Only lowers the count; the record and its configuration stay in infoList, so a later request
// still finds them at zero. Once OnDestroy has set isDestroying, the call does nothing.
void EffectManager::UnloadConfig(EffectConfigItem* config) {
    if (isDestroying || !config) return;
    for (EffectConfigInfo& info : infoList)
        if (info.config.get() == config) info.Unload();
}

void EffectManager::Update() {
    float dt = engine::Time::deltaTime();
    for (size_t i = 0; i < handles.size(); ++i) handles[i].Update(dt);
    // Finished handles are removed after the loop, so no index shifts while they are being
    // updated.
    handles.erase(std::remove_if(handles.begin(), handles.end(), [](const DelayHandle& h) { return h.IsDie(); }),
                  handles.end());
}

void EffectManager::OnDestroy() {
    isDestroying = true;
    // The shared reference is cleared only by the manager it points to, so destroying another one
    // leaves it alone.
    if (Current().get() == this) Current() = nullptr;
}

}  // namespace zirvel
