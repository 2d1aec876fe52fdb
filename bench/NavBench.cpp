// 1,000 path queries on a baked navigation mesh: through NavMesh.CalculatePath against the same
// queries made on Detour directly (nearest polygons, path, straight path).

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

using engine::Vector3;

// A 40 x 40 floor with a comb of walls that paths have to wind round.
struct Baked {
    // Declared before data, so it is destroyed after the data read from it.
    std::vector<uint8_t> stored;
    engine::NavMeshData data;
    std::vector<std::pair<Vector3, Vector3>> queries;
    Baked() {
        engine::NavMeshBuildSource src;
        src.cellSize = 0.2f;
        src.cellHeight = 0.1f;
        src.AddBox(Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
        // Seven walls, 1 wide and 30 long, stand at x = -15, -10 ... 15. Even i centres a wall at
        // z = 4, so it covers -11 to 19 and leaves its wide gap at the low end; odd i, negative
        // ones included, centres it at -4 and leaves the gap at the high end. Neighbouring gaps
        // therefore lie at opposite ends.
        for (int i = -3; i <= 3; ++i) src.AddBox(Vector3(i * 5.0f, 1, (i % 2 == 0) ? 4.0f : -4.0f), Vector3(1, 3, 30));
        std::string error;
        if (!engine::BakeNavMesh(src, stored, error) || !data.Read(stored.data(), stored.size(), error)) {
            std::fprintf(stderr, "bake failed: %s\n", error.c_str());
            std::abort();
        }
        uint32_t seed = 12345;
        // The fixed seed gives the same points on each run. The multiplication wraps at 32 bits,
        // the top 24 bits become a fraction in [0, 1), and that is stretched to [-18, 18): a
        // fraction of 0.5 gives 0. Points thus stay 2 inside the floor's edge, but may fall within
        // a wall's footprint.
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 36.0f - 18.0f;
        };
        for (int i = 0; i < 1000; ++i) queries.emplace_back(Vector3(next(), 0, next()), Vector3(next(), 0, next()));
    }
};

// Baked on the first call and then shared, so both benchmarks get the same mesh and the same
// queries. Each calls it ahead of its timed loop, which keeps the baking out of the measurement.
Baked& Mesh() {
    static Baked b;
    return b;
}

void BM_PathsThroughNavMesh(benchmark::State& state) {
    Baked& b = Mesh();
    engine::NavMesh::RemoveAllNavMeshData();
    engine::NavMesh::AddNavMeshData(&b.data);
    engine::NavMeshPath path;
    size_t corners = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : b.queries) {
            engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);
            corners += path.corners.size();
        }
    }
    benchmark::DoNotOptimize(corners);
    engine::NavMesh::RemoveAllNavMeshData();
}

void BM_PathsOnDetour(benchmark::State& state) {
    Baked& b = Mesh();
    const auto& tile = b.data.tile();
    // DT_TILE_FREE_DATA makes the mesh release this buffer with dtFree, so it has to be a dtAlloc
    // copy and not the vector's own memory.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    std::memcpy(copy, tile.data(), tile.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    mesh->init(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);
    dtQueryFilter filter;
    // Half extents: the nearest polygon is looked for up to 2 away in x and z and up to 4 above or
    // below the point.
    const float ext[3] = {2, 4, 2};
    constexpr int kMax = engine::NavMesh::kMaxPathPolys;
    dtPolyRef polys[kMax];
    float straight[kMax * 3];
    std::vector<Vector3> corners;
    size_t total = 0;
    for (auto _ : state) {
        for (const auto& [from, to] : b.queries) {
            corners.clear();
            const float a[3] = {from.x, from.y, from.z}, c[3] = {to.x, to.y, to.z};
            dtPolyRef sr = 0, er = 0;
            float sp[3], ep[3];
            query->findNearestPoly(a, ext, &filter, &sr, sp);
            query->findNearestPoly(c, ext, &filter, &er, ep);
            // A reference of 0 means that no polygon lies in the search box. The query is skipped
            // and adds no corners.
            if (!sr || !er) continue;
            int n = 0;
            query->findPath(sr, er, sp, ep, &filter, polys, &n, kMax);
            if (n == 0) continue;
            float target[3] = {ep[0], ep[1], ep[2]};
            // When the goal cannot be reached, or the path is cut at kMax polygons, the last
            // polygon is not the goal's. The target then moves to the point of that last polygon
            // nearest the goal, so that the straight path ends inside the corridor found.
            if (polys[n - 1] != er) query->closestPointOnPoly(polys[n - 1], ep, target, nullptr);
            int m = 0;
            query->findStraightPath(sp, target, polys, n, straight, nullptr, nullptr, &m, kMax);
            for (int i = 0; i < m; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
            total += corners.size();
        }
    }
    benchmark::DoNotOptimize(total);
    // The query refers to the mesh and goes first; freeing the mesh also frees the tile copy.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

BENCHMARK(BM_PathsThroughNavMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathsOnDetour)->Unit(benchmark::kMillisecond);

}  // namespace

// The two BM_ strings are the names the benchmarks are registered under, taken from the function
// names, so a renamed function needs its string changed too.
int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"1000 path queries, NavMesh against Detour", "BM_PathsThroughNavMesh", "BM_PathsOnDetour", 1.2}});
}
