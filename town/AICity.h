#pragma once

#include <memory>

#include "engine/base/Object.h"
#include "engine/base/Vector.h"
#include "engine/base/Quaternion.h"

namespace zirvel {

class Actor;

enum class AICityBehaviour { None = 0, Saying = 1 };

// The city AI: binds free actors to slots near the main player and releases far ones.
class AICity {
public:
    // Made on first call; a new engine run starts without one.
    static AICity* Instance();

    void OnUpdate();
    void StartCityAI();
    void EndCityAI();
    void ClearAllObject();
    void set_MainPlayer(Actor* actor);
    void PrepareActor(Actor* actor);
    void CreateAINPC(Actor* actor, const engine::Vector3& position, const engine::Quaternion& rotation, AICityBehaviour aiType);
    void CreateAIIdleNPC(Actor* actor, const engine::Vector3& position, const engine::Quaternion& rotation);

    bool working() const { return m_working; }
    bool hasMainPlayer() const { return m_hasMainPlayer; }

private:
    bool m_working = false;
    // Actors do not exist yet, so no main player can be set.
    bool m_hasMainPlayer = false;
};

}  // namespace zirvel
