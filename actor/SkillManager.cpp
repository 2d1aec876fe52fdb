/*
 * Serves skill configurations by name from a cache and asks the resource manager for those it
 * lacks. The one manager lives in a function-local slot that an engine reset handler empties, so
 * its cache goes with it. An arriving asset looks the manager up through that slot again, because
 * a reset may fall between request and arrival.
 */
#include "actor/SkillManager.h"

#include <memory>

#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/scene/Engine.h"
#include "resources/ResourceManager.h"

namespace zirvel {

namespace {
std::unique_ptr<SkillManager>& Slot() {
    static std::unique_ptr<SkillManager> slot;
    return slot;
}
}  // namespace

SkillManager* SkillManager::Instance() {
    std::unique_ptr<SkillManager>& slot = Slot();
    if (!slot) {
        // The static registers the handler once, however often a reset empties the slot and a new
        // manager is made.
        static const int reset = engine::Engine::AddResetHandler([] { Slot().reset(); });
        (void)reset;
        slot = std::make_unique<SkillManager>();
        slot->Init();
    }
    return slot.get();
}

void SkillManager::Init() { m_Dic.clear(); }

std::string SkillManager::SkillConfigPath(const std::string& name) {
    return engine::Format("{0}/skillconfigs/{1}.asset", ZirvelConst::GameResPath, name);
}

void SkillManager::LoadSkillConfigItem(const std::string& name, Callback callback, std::function<void()> onMissing) {
    const std::string path = SkillConfigPath(name);
    auto it = m_Dic.find(path);
    if (it != m_Dic.end()) {
        // With wasSkill false, null is the lasting answer and is handed out from the cache; with
        // wasSkill true, an empty item falls through to a new load.
        if (!it->second.wasSkill || it->second.item) {
            if (callback) callback(it->second.item.get());
            return;
        }
        // If the entry stayed, the arrival below would find the path taken and keep the empty
        // handle, so each later request would load again.
        m_Dic.erase(path);  // unloaded since it was cached: load it again
    }
    ResourceManager* res = GameRoot::AskResources();
    if (!res) {
        engine::Debug::LogError(engine::Format("动作文件：{0}不存在!", name));
        if (onMissing) onMissing();
        return;
    }
    res->Load(
        path,
        [path, name, callback = std::move(callback), onMissing = std::move(onMissing)](engine::Object* asset) {
            if (!asset) {
                engine::Debug::LogError(engine::Format("动作文件：{0}不存在!", name));
                if (onMissing) onMissing();
                return;
            }
            auto* item = dynamic_cast<SkillSequenceConfigItem*>(asset);
            // The manager of this run (a reset between runs drops it with its cache).
            if (SkillManager* self = Slot().get(); self && self->m_Dic.find(path) == self->m_Dic.end())
                self->m_Dic.insert(path, Entry{item, item != nullptr});
            if (callback) callback(item);
        },
        0);
}

}  // namespace zirvel
