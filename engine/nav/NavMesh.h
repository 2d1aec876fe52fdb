#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/base/Vector.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// A baked navigation mesh (".navmesh" sources are baked by the pack tool, see NavMeshBuilder.h).
//
// Stored form (little-endian):
//   bytes 0..3   "ZNAV"
//   bytes 4..7   format version (1)
//   bytes 8..11  size in bytes of the tile that follows
//   bytes 12..   one Detour tile, as dtCreateNavMeshData makes it
//
// The reader checks the header, the tile's own magic and version, that every section the tile
// header counts fits in the bytes given, and every index inside (polygon vertices and
// neighbours, detail meshes and triangles, bounding-volume nodes, off-mesh links) before
// Detour sees it. Detour itself trusts its input.
class NavMeshData : public Asset {
public:
    static constexpr uint32_t kVersion = 1;

    NavMeshData() = default;
    explicit NavMeshData(std::string name) : Asset(std::move(name)) {}

    // Reads the stored form; false with `error` (and nothing kept) when any check fails.
    bool Read(const uint8_t* data, size_t size, std::string& error);
    // The stored form of one Detour tile.
    static void Encode(const uint8_t* tile, size_t size, std::vector<uint8_t>& out);

    const std::vector<uint8_t>& tile() const { return m_tile; }
    Vector3 boundsMin() const { return m_min; }
    Vector3 boundsMax() const { return m_max; }
    float agentRadius() const { return m_radius; }
    float agentHeight() const { return m_height; }
    int polygonCount() const { return m_polys; }
    int64_t runtimeMemorySize() const override { return static_cast<int64_t>(m_tile.size()); }
    std::unique_ptr<Asset> Clone() const override;

private:
    std::vector<uint8_t> m_tile;
    Vector3 m_min, m_max;
    float m_radius = 0.0f;
    float m_height = 0.0f;
    int m_polys = 0;
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0;
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// A computed path: its corners from start to end.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// A navigation mesh in use: made by NavMesh::AddNavMeshData, ended by its Remove.
struct NavMeshDataInstance {
    int id = 0;
    bool valid() const;
    void Remove();
};

namespace nav {
struct Surface;
}

// The navigation meshes in use and the queries on them. Every walkable polygon of a baked mesh
// is of the first area, "Walkable" (mask bit 0); masks select areas by bit.
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    static NavMeshDataInstance AddNavMeshData(NavMeshData* data);
    static void RemoveNavMeshData(NavMeshDataInstance instance);
    static void RemoveAllNavMeshData();
    static int instanceCount();

    // The nearest point on a mesh within `maxDistance` of `sourcePosition`.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
    // A path between two points (each first placed on the mesh within a small reach).
    static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path);

    // For the agent: the mesh nearest to a point within the reach, or null.
    static nav::Surface* FindSurface(Vector3 position, Vector3 halfExtents, int areaMask, uint32_t& ref, Vector3& nearest);
    static nav::Surface* SurfaceById(int id);

    // Path queries keep to this many polygons.
    static constexpr int kMaxPathPolys = 256;
};

namespace nav {

// One mesh in use and its query object.
struct Surface {
    int id = 0;
    Ref<NavMeshData> data;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    ~Surface();
};

}  // namespace nav

}  // namespace engine
