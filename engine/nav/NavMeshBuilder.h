#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"

namespace engine {

// What a navigation mesh is baked from: walkable geometry in world space and the agent it is
// baked for. The pack tool reads it from a ".navmesh" source file:
//
//   { "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4, "agentSlope": 45,
//     "cellSize": 0.1, "cellHeight": 0.1,                      (all optional, these defaults)
//     "geometry": [
//        { "vertices": [[x, y, z], ...], "triangles": [i0, i1, i2, ...] },
//        { "box": { "center": [x, y, z], "size": [x, y, z] } } ] }
//
// Triangles wind either way; only their slope decides whether they are walked on. Boxes stand
// axis-aligned: their top is walkable, their sides block.
struct NavMeshBuildSource {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void AddBox(Vector3 center, Vector3 size);
    // Fills this from the source form above; false with `error` on the first problem.
    bool FromJson(const Json& doc, std::string& error);
};

// Bakes the source into a stored navigation mesh (NavMeshData's payload, see NavMesh.h);
// false with `error` when nothing walkable comes out or the source is out of bounds.
bool BakeNavMesh(const NavMeshBuildSource& source, std::vector<uint8_t>& out, std::string& error);

}  // namespace engine
