#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// How a position along a path is counted: path units (waypoint index: 1.5 is half-way from the
// second waypoint to the third), distance along the path, or 0..1 over its whole length.
enum class PathPositionUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

// One point of a path, in the path object's local space: the curve passes through `position`
// with `tangent` (the Bezier handle towards the next point), and `roll` degrees about the
// path's direction there.
struct PathWaypoint {
    Vector3 position;
    Vector3 tangent;
    float roll = 0.0f;

    static void Describe(TypeBuilder<PathWaypoint>& t) {
        t.Field("position", &PathWaypoint::position).Field("tangent", &PathWaypoint::tangent).Field("roll", &PathWaypoint::roll);
    }
};

// A path of cubic Bezier segments through its waypoints (waypoint i to i+1 with the control
// points position_i + tangent_i and position_i+1 - tangent_i+1), closed when looped. Results are
// in world space through the object's transform. Distances come from a table sampled
// `m_Resolution` times per segment, rebuilt when the waypoints change.
class CinemachinePath : public Behaviour {
    ZIRVEL_TYPE(CinemachinePath, Behaviour)

public:
    static void Describe(TypeBuilder<CinemachinePath>& t) {
        t.Field("m_Looped", &CinemachinePath::m_Looped)
            .Field("m_Waypoints", &CinemachinePath::m_Waypoints)
            .Field("m_Resolution", &CinemachinePath::m_Resolution);
    }

    bool m_Looped = false;
    std::vector<PathWaypoint> m_Waypoints;
    int m_Resolution = 20;

    float MinPos() const { return 0.0f; }
    // The last waypoint's index, or the number of waypoints when looped; 0 without waypoints.
    float MaxPos() const;
    // Wraps (looped) or clamps a position in path units into the path.
    float StandardizePos(float pos) const;
    // Length of the whole path.
    float PathLength() const;
    // Same for the other units: wraps over the length when looped, else clamps.
    float StandardizeUnit(float pos, PathPositionUnits units) const;

    Vector3 EvaluatePosition(float pos) const;
    // The curve's direction (not normalised); at a waypoint, its tangent x 3.
    Vector3 EvaluateTangent(float pos) const;
    // Looking along the tangent with the world's up, turned by the roll.
    Quaternion EvaluateOrientation(float pos) const;

    Vector3 EvaluatePositionAtUnit(float pos, PathPositionUnits units) const { return EvaluatePosition(ToNativePathUnits(pos, units)); }
    Vector3 EvaluateTangentAtUnit(float pos, PathPositionUnits units) const { return EvaluateTangent(ToNativePathUnits(pos, units)); }
    Quaternion EvaluateOrientationAtUnit(float pos, PathPositionUnits units) const {
        return EvaluateOrientation(ToNativePathUnits(pos, units));
    }

    // Conversions between units (standardised).
    float ToNativePathUnits(float pos, PathPositionUnits units) const;
    float FromPathNativeUnits(float pos, PathPositionUnits units) const;

    // The path position (path units) nearest to a world point: every segment sampled
    // `stepsPerSegment` times, then refined about the best sample. A negative `startSegment`
    // searches the whole path; otherwise only `searchRadius` segments each side of it.
    float FindClosestPoint(Vector3 p, int startSegment = -1, int searchRadius = -1, int stepsPerSegment = 10) const;

    // Forces the distance table to be rebuilt (changes of the waypoints are also noticed).
    void InvalidateDistanceCache() { m_cache.clear(); }

private:
    Vector3 LocalPosition(float pos) const;
    Vector3 LocalTangent(float pos) const;
    void Segment(float pos, int& i, int& next, float& t) const;
    void EnsureDistances() const;

    mutable std::vector<float> m_cache;  // cumulative distance at each sample
    mutable std::vector<PathWaypoint> m_cachedFor;
    mutable bool m_cachedLooped = false;
    mutable int m_cachedResolution = 0;
};

// Moves its object along a path: `m_Position` (in `m_PositionUnits`) advances by `m_Speed` per
// second in the chosen update, and the object takes the path's position and orientation there.
class CinemachineDollyCart : public Behaviour {
    ZIRVEL_TYPE(CinemachineDollyCart, Behaviour)

public:
    enum class UpdateMethod { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

    static void Describe(TypeBuilder<CinemachineDollyCart>& t) {
        t.Field("m_Path", &CinemachineDollyCart::m_Path)
            .Field("m_UpdateMethod", &CinemachineDollyCart::m_UpdateMethod)
            .Field("m_PositionUnits", &CinemachineDollyCart::m_PositionUnits)
            .Field("m_Speed", &CinemachineDollyCart::m_Speed)
            .Field("m_Position", &CinemachineDollyCart::m_Position);
    }

    Ref<CinemachinePath> m_Path;
    UpdateMethod m_UpdateMethod = UpdateMethod::Update;
    PathPositionUnits m_PositionUnits = PathPositionUnits::Distance;
    float m_Speed = 0.0f;
    float m_Position = 0.0f;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Advances by `deltaTime` and places the object.
    void SetCartPosition(float distanceAlongPath);
    void Step(float deltaTime);
};

}  // namespace engine
