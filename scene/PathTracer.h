#pragma once

#include "actor/ActorLinks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "scene/MapPath.h"

namespace zirvel {

// Moves its scene object along a map path at m_Speed units per second, forwards or (reversed)
// backwards facing backwards, offset sideways by m_HOffset.
class PathTracer : public engine::Behaviour, public IActorTracer {
    ZIRVEL_TYPE(PathTracer, engine::Behaviour)

public:
    enum class UpdateMethod { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

    static void Describe(engine::TypeBuilder<PathTracer>& t) {
        t.Field("m_Path", &PathTracer::m_Path)
            .Field("m_Speed", &PathTracer::m_Speed)
            .Field("m_Position", &PathTracer::m_Position)
            .Field("trace_Reverse", &PathTracer::trace_Reverse)
            .Field("m_HOffset", &PathTracer::m_HOffset);
    }

    engine::Ref<MapPath> m_Path;
    UpdateMethod m_UpdateMethod = UpdateMethod::Update;
    MapPath::PositionUnits m_PositionUnits = MapPath::PositionUnits::Distance;
    float m_Speed = 0.0f;
    float m_Position = 0.0f;
    bool trace_Reverse = false;
    float m_HOffset = 0.0f;

    // Moves the position by deltaDistance (back when reversed) and places the object there.
    void SetCartPosition(float deltaDistance);
    engine::Vector3 GetCartPosition(float deltaDistance);

    // The actor's view: the path to follow and how, its speed, its distance along the path.
    void Follow(engine::Component* path, float speed, bool reverse, float horizontalOffset) override;
    void SetTracerSpeed(float speed) override { m_Speed = speed; }
    void SetTracerPosition(float distance) override { m_Position = distance; }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Step(UpdateMethod phase, float dt);
};

}  // namespace zirvel
