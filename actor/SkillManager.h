#pragma once

#include <functional>
#include <string>

#include "actor/SkillSequenceConfigItem.h"
#include "engine/base/OrderedMap.h"

namespace zirvel {

// Loads skill configurations by name and keeps them for the run.
class SkillManager {
public:
    using Callback = std::function<void(SkillSequenceConfigItem*)>;

    // Made and initialised on first use.
    static SkillManager* Instance();

    void Init();

    // "{GameResPath}/skillconfigs/{name}.asset". A cached path calls back at once; otherwise the
    // configuration loads through the resource manager and calls back on arrival, with none
    // when the asset is of another kind. A configuration that does not load logs
    // "动作文件：{0}不存在!", is not cached and never calls `callback`; `onMissing` runs instead,
    // so that a caller waiting for the skill can end it.
    void LoadSkillConfigItem(const std::string& name, Callback callback, std::function<void()> onMissing = {});

    static std::string SkillConfigPath(const std::string& name);

    // Path -> what arrived there (none for an asset of another kind).
    struct Entry {
        engine::Ref<SkillSequenceConfigItem> item;
        // The arrival was a configuration: an empty handle then means it was unloaded since
        // (a restart releases every resource), and the next request loads it again.
        bool wasSkill = false;
    };
    engine::OrderedMap<std::string, Entry> m_Dic;
};

}  // namespace zirvel
