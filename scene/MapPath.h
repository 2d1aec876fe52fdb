#pragma once

#include <vector>

#include "actor/ActorLinks.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace zirvel {

// A spline path through way-points, open or looped. Each segment is a cubic Bezier curve from
// one way-point to the next, with the way-points' tangents as handles. A position along the
// path is native (way-point index plus fraction), a distance, or a fraction of the length.
// Way-points are in the path object's local space; distances are measured there too.
class MapPath : public engine::Behaviour, public IActorPath {
    ZIRVEL_TYPE(MapPath, engine::Behaviour)

public:
    struct Waypoint {
        engine::Vector3 position;
        engine::Vector3 tangent;  // handle towards the next way-point; the way in mirrors it
        float roll = 0.0f;        // degrees about the path's direction
    };
    enum class PositionUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

    static void Describe(engine::TypeBuilder<MapPath>& t) {
        t.Field("m_Waypoints", &MapPath::m_Waypoints)
            .Field("m_Looped", &MapPath::m_Looped)
            .Field("m_Resolution", &MapPath::m_Resolution);
    }

    // Editing the way-points, the loop flag or the resolution needs InvalidateDistanceCache.
    std::vector<Waypoint> m_Waypoints;
    bool m_Looped = false;
    // Samples per segment for distances.
    int m_Resolution = 20;
    void InvalidateDistanceCache() { m_cacheValid = false; }

    float MinPos() const { return 0.0f; }
    // The last native position: the way-point count minus one, or the count when looped.
    float MaxPos() const;
    float PathLength() const;

    // Wrapped on a looped path, clamped to the ends of an open one.
    float StandardizeUnit(float pos, PositionUnits units) const;
    float ToNativePathUnits(float pos, PositionUnits units) const;
    float FromPathNativeUnits(float pos, PositionUnits units) const;

    engine::Vector3 EvaluatePositionAtUnit(float pos, PositionUnits units) const;
    engine::Quaternion EvaluateOrientationAtUnit(float pos, PositionUnits units) const;
    engine::Vector3 EvaluateTangentAtUnit(float pos, PositionUnits units) const;

    // At a native position, in world space.
    engine::Vector3 EvaluatePosition(float pos) const;
    engine::Vector3 EvaluateTangent(float pos) const;
    engine::Quaternion EvaluateOrientation(float pos) const;

    void EvaluateAtDistance(float distance, engine::Vector3& position, engine::Quaternion& orientation,
                            engine::Vector3& tangent) const override {
        position = EvaluatePositionAtUnit(distance, PositionUnits::Distance);
        orientation = EvaluateOrientationAtUnit(distance, PositionUnits::Distance);
        tangent = EvaluateTangentAtUnit(distance, PositionUnits::Distance);
    }

private:
    float StandardizePos(float pos) const;
    // Segment index and fraction of a standardised native position.
    void Segment(float pos, int& from, int& to, float& t) const;
    // The Bezier control points of the segment at a native position, and the fraction in it
    // (two way-points or more).
    void Controls(float pos, engine::Vector3 (&p)[4], float& t) const;
    engine::Vector3 LocalPosition(float pos) const;
    engine::Vector3 LocalTangent(float pos) const;
    void BuildCache() const;

    mutable bool m_cacheValid = false;
    mutable std::vector<float> m_distances;  // distance at native position i / resolution
    mutable int m_cacheResolution = 1;
};

}  // namespace zirvel
