#pragma once

#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Behaviour.h"

class dtPathCorridor;

namespace engine {

// Walks its object over the navigation meshes in use. Given a destination it asks Detour for a
// path and keeps a corridor along it; each frame it moves towards the corridor's next corners
// at up to `speed` (gaining speed by `acceleration` a second, and with `autoBraking` slowing so
// as to stop where it should), turns its object towards where it goes at `angularSpeed`
// degrees a second, and stops `stoppingDistance` short of the end. The object stays on the
// surface: its position is the agent's.
class NavMeshAgent : public Behaviour {
    ZIRVEL_TYPE(NavMeshAgent, Behaviour)

public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    static void Describe(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Field("autoBraking", &NavMeshAgent::autoBraking)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("baseOffset", &NavMeshAgent::baseOffset)
            .Field("updatePosition", &NavMeshAgent::updatePosition)
            .Field("updateRotation", &NavMeshAgent::updateRotation)
            .Field("areaMask", &NavMeshAgent::areaMask);
    }

    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;
    bool isStopped = false;

    // Plans a path to the point (placed on the mesh first); false, with no path, when the agent
    // is not on a mesh or the point is not near one.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return m_destination; }
    void set_destination(Vector3 target) { SetDestination(target); }
    void ResetPath();
    // Places the agent at a point of a mesh (its object follows); false when no mesh is near.
    bool Warp(Vector3 position);
    // Moves the agent by an offset along the surface, sliding along its edges.
    void Move(Vector3 offset);

    bool hasPath() const { return m_hasPath; }
    // Paths are computed at once, so none is ever pending.
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const { return m_status; }
    bool isOnNavMesh() const;
    // Distance left along the path's corners; 0 without a path.
    float remainingDistance() const;
    Vector3 desiredVelocity() const { return m_desired; }
    Vector3 velocity() const { return m_velocity; }
    Vector3 nextPosition() const { return m_position; }
    Vector3 steeringTarget() const;
    // The path's corners from the agent to the end.
    NavMeshPath path() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool Attach(Vector3 near);
    nav::Surface* surface() const;
    int Corners(float* verts, int max) const;
    void Rebind();

    std::unique_ptr<dtPathCorridor> m_corridor;
    int m_surface = 0;
    Vector3 m_position;
    Vector3 m_destination;
    Vector3 m_velocity;
    Vector3 m_desired;
    float m_speedNow = 0.0f;
    bool m_hasPath = false;
    NavMeshPathStatus m_status = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
