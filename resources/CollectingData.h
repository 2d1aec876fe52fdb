#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace zirvel {

// Reports each bundle the game loads (once per run, with its assets and dependencies) as a
// form POST to a collection server. Off unless isOpen is set on the component; it sits on a
// scene object of the boot scene with its settings made there.
class CollectingData : public engine::Behaviour {
    ZIRVEL_TYPE(CollectingData, engine::Behaviour)
public:
    static void Describe(engine::TypeBuilder<CollectingData>& t) {
        t.Field("isOpen", &CollectingData::isOpen)
            .Field("url", &CollectingData::url)
            .Field("pack_id", &CollectingData::pack_id)
            .Field("version", &CollectingData::version);
    }
    // Registers the type once.
    static void Register();

    static inline CollectingData* instance = nullptr;

    bool isOpen = false;
    bool isInit = false;
    std::string url = "http://127.0.0.1/api/v1/game/resources";
    std::string pack_id;
    std::string identifier;
    std::string userId;
    std::string initTime;
    std::string version = "0.0.0";
    int32_t levelId = 0;
    std::map<std::string, int64_t> bundleFileSizeDic;
    std::map<std::string, std::string> bundlePathDic;
    std::map<std::string, std::string> customHeader;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Init();
    void SetUserId(std::string id) { userId = std::move(id); }
    void SetLevelId(int32_t id) { levelId = id; }
    void CollectResLoad(std::string_view bundlePath, std::span<const std::string> assetNames,
                        std::span<const std::string_view> dependencies);

    // Senders that nothing in the game calls; scripts and tools may.
    void Request(const std::string& to, const engine::net::HttpForm& form) { Send(to, form); }
    void RequestWithCustomHeader(std::string to, engine::net::HttpForm form);
    void RequestWithJson(std::string to, std::string body);
    // The packaged content folder as a URL.
    static std::string AppContentPath();
    // Reads a text file (its content is not used), then does what Init does.
    void LoadFile(std::string path);

    // Seconds since 1970 UTC, rounded half to even, as decimal text.
    static std::string TimeStamp();
    size_t inFlight() const { return m_sending.size(); }

private:
    void Send(const std::string& to, const engine::net::HttpForm& form);
    engine::Routine SendWithCustomHeader(std::string to, engine::net::HttpForm form);
    engine::Routine SendWithJson(std::string to, std::string body);
    engine::Routine ReadThenInit(std::string path);
    std::vector<std::shared_ptr<engine::net::HttpRequest>> m_sending;
};

}  // namespace zirvel
