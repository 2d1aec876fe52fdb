/*
 * Checks stored navigation meshes and answers nearest-point and path queries on them through
 * Detour. Read passes the bytes through CheckTile and keeps the tile only if it is accepted;
 * AddNavMeshData then gives a private copy of that tile its own mesh and query object under a new
 * id. SamplePosition and CalculatePath both start in FindSurface, which asks every surface in use
 * for its nearest polygon. The surfaces live in one process-wide list reached through S(), and
 * handles refer to them by id, so a handle can outlive its surface.
 */
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/Debug.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'Z', 'N', 'A', 'V'};
constexpr size_t kHeaderSize = 12;
// Bounds each count so that the section sizes computed from them, and their sum, cannot overflow
// size_t.
constexpr int kMaxCount = 1 << 22;

// Assembles the value byte by byte, so neither alignment nor host byte order matters; 01 02 00 00
// gives 513. The casts come before the shifts because a byte promoted to int could be shifted into
// the sign bit.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void WriteU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Section bytes into aligned records (none for an empty section).
template <class T>
void CopyOut(std::vector<T>& out, const uint8_t* from) {
    // The caller sizes `out` first, and that size sets how much is read. An empty vector may have
    // a null data pointer, which memcpy must not be given.
    if (!out.empty()) std::memcpy(out.data(), from, sizeof(T) * out.size());
}

// Rounds up to a multiple of four: 12 stays 12, 13 becomes 16.
size_t Align4(size_t x) { return (x + 3) & ~size_t(3); }

bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Checks a Detour tile as addTile will read it; "" when sound.
std::string CheckTile(const uint8_t* data, size_t size) {
    if (size < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC) return "the tile is not a Detour tile";
    if (h.version != DT_NAVMESH_VERSION) return "the tile is of Detour version " + std::to_string(h.version);
    const int counts[] = {h.vertCount,       h.polyCount,       h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount,  h.bvNodeCount,  h.offMeshConCount};
    // Must come before the sizes below, where a negative count would turn into a huge unsigned
    // number.
    for (int c : counts)
        if (c < 0 || c > kMaxCount) return "a count of the tile is out of range";
    if (h.polyCount == 0) return "the tile has no polygons";
    // Off-mesh polygons fill the end of the polygon array: with 10 polygons and a base of 8 there
    // must be exactly 2 links.
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.polyCount - h.offMeshBase != h.offMeshConCount)
        return "the tile's off-mesh links do not match its polygons";
    if (h.detailMeshCount != h.polyCount - h.offMeshConCount && h.detailMeshCount != h.polyCount)
        return "the tile's detail meshes do not match its polygons";
    if (!Finite3(h.bmin) || !Finite3(h.bmax) || !std::isfinite(h.bvQuantFactor)) return "the tile's bounds are not numbers";
    // The order and rounding must match the layout Detour's addTile walks, since the offsets below
    // are picked by index. The link section is only measured, because addTile builds its contents
    // itself.
    const size_t sizes[] = {Align4(sizeof(dtMeshHeader)),
                            Align4(sizeof(float) * 3 * h.vertCount),
                            Align4(sizeof(dtPoly) * h.polyCount),
                            Align4(sizeof(dtLink) * h.maxLinkCount),
                            Align4(sizeof(dtPolyDetail) * h.detailMeshCount),
                            Align4(sizeof(float) * 3 * h.detailVertCount),
                            Align4(4 * static_cast<size_t>(h.detailTriCount)),
                            Align4(sizeof(dtBVNode) * h.bvNodeCount),
                            Align4(sizeof(dtOffMeshConnection) * h.offMeshConCount)};
    size_t offsets[9];
    size_t total = 0;
    for (int i = 0; i < 9; ++i) {
        offsets[i] = total;
        total += sizes[i];
    }
    // Every read below relies on this check. Spare bytes after the last section are accepted.
    if (total > size) return "the tile's sections run past its end";
    // Reading floats in place needs `data` aligned to four bytes, which Read arranges; the
    // sections of larger records are copied out instead.
    const auto* verts = reinterpret_cast<const float*>(data + offsets[1]);
    for (int i = 0; i < h.vertCount; ++i)
        if (!Finite3(verts + i * 3)) return "a vertex of the tile is not a number";
    std::vector<dtPoly> polys(static_cast<size_t>(h.polyCount));
    CopyOut(polys, data + offsets[2]);
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // Works both ways: with a base of 8, polygon 8 must be an off-mesh link and polygon 7 must
        // not.
        if (offMesh != (i >= h.offMeshBase)) return "polygon " + std::to_string(i) + " is of the wrong type";
        // Checked before the loop, which indexes the fixed-size vertex and neighbour arrays by
        // this count.
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMesh ? 2 : 3))
            return "polygon " + std::to_string(i) + " has " + std::to_string(p.vertCount) + " vertices";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "polygon " + std::to_string(i) + " names a missing vertex";
            const unsigned short nei = p.neis[j];
            // Zero means no neighbour and DT_EXT_LINK marks an edge on the tile's border; other
            // values are a polygon index plus one. With 10 polygons, 10 passes and 11 is refused.
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount)
                return "polygon " + std::to_string(i) + " names a missing neighbour";
        }
    }
    std::vector<dtPolyDetail> details(static_cast<size_t>(h.detailMeshCount));
    CopyOut(details, data + offsets[4]);
    // Four bytes per triangle: three corner indices, then edge flags, which are not checked.
    const uint8_t* tris = data + offsets[6];
    for (int i = 0; i < h.detailMeshCount; ++i) {
        const dtPolyDetail& d = details[i];
        // Widened to 64 bits so that a large base plus a count cannot wrap round and pass.
        if (static_cast<int64_t>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<int64_t>(d.triBase) + d.triCount > h.detailTriCount)
            return "detail mesh " + std::to_string(i) + " runs past the tile's detail data";
        // Corner indices count the polygon's own vertices first, then the detail ones: 4 plus 2
        // allows 0 to 5.
        const int limit = (i < h.polyCount ? polys[i].vertCount : 0) + d.vertCount;
        for (unsigned k = 0; k < d.triCount; ++k)
            for (int c = 0; c < 3; ++c)
                if (tris[(d.triBase + k) * 4 + c] >= limit) return "a detail triangle names a missing vertex";
    }
    const auto* dverts = reinterpret_cast<const float*>(data + offsets[5]);
    for (int i = 0; i < h.detailVertCount; ++i)
        if (!Finite3(dverts + i * 3)) return "a detail vertex of the tile is not a number";
    std::vector<dtBVNode> nodes(static_cast<size_t>(h.bvNodeCount));
    CopyOut(nodes, data + offsets[7]);
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int n = nodes[i].i;
        // A value of zero or more is a leaf's polygon index; a negative one is how many nodes to
        // skip. Node 5 with -3 jumps to 8, allowed while there are at least 8 nodes, since landing
        // on the end just stops the walk.
        if (n >= 0 ? n >= h.polyCount : (-n < 1 || i + static_cast<int64_t>(-n) > h.bvNodeCount))
            return "a bounding-volume node of the tile is out of range";
    }
    std::vector<dtOffMeshConnection> cons(static_cast<size_t>(h.offMeshConCount));
    CopyOut(cons, data + offsets[8]);
    // Link k must belong to polygon offMeshBase + k. `pos` holds both end points, six floats in
    // all.
    for (int i = 0; i < h.offMeshConCount; ++i)
        if (cons[i].poly != h.offMeshBase + i || !Finite3(cons[i].pos) || !Finite3(cons[i].pos + 3))
            return "an off-mesh link of the tile is out of range";
    return {};
}

struct NavState {
    std::vector<std::unique_ptr<nav::Surface>> surfaces;
    // Starts at 1 because id 0 stands for no instance.
    int nextId = 1;
    bool resetHooked = false;
};

// The first use registers the cleanup on engine reset. The flag is set beforehand because the
// handler itself comes back through S().
NavState& S() {
    static NavState s;
    if (!s.resetHooked) {
        s.resetHooked = true;
        Engine::AddResetHandler([] { NavMesh::RemoveAllNavMeshData(); });
    }
    return s;
}

// Detour accepts a polygon that shares at least one flag bit with the mask, so AllAreas (-1)
// becomes 0xffff and a mask of 0 matches nothing.
void Filter(dtQueryFilter& f, int areaMask) {
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
}

}  // namespace

bool NavMeshData::Read(const uint8_t* data, size_t size, std::string& error) {
    // Cleared first, so after a failed read the tile is empty and AddNavMeshData refuses the
    // asset.
    m_tile.clear();
    m_polys = 0;
    // The size test runs first and also covers the header reads below.
    if (size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0) {
        error = "not a navigation mesh";
        return false;
    }
    const uint32_t version = ReadU32(data + 4);
    if (version != kVersion) {
        error = "a navigation mesh of version " + std::to_string(version) + " (this build reads " +
                std::to_string(kVersion) + ")";
        return false;
    }
    const uint32_t tileSize = ReadU32(data + 8);
    // `size` is at least 12 here, so the subtraction cannot wrap. A 112-byte input must state
    // exactly 100.
    if (tileSize != size - kHeaderSize) {
        error = "the navigation mesh is truncated or has bytes past its end";
        return false;
    }
    // The tile is read in place as Detour's structures: give it aligned storage first.
    std::vector<uint8_t> tile(data + kHeaderSize, data + size);
    // Rounded up to whole words, 10 bytes taking 3; CheckTile still gets the true size, so the
    // padding never counts as data.
    std::vector<uint32_t> aligned((tile.size() + 3) / 4);
    if (!tile.empty()) std::memcpy(aligned.data(), tile.data(), tile.size());
    const std::string problem = CheckTile(reinterpret_cast<const uint8_t*>(aligned.data()), tile.size());
    if (!problem.empty()) {
        error = problem;
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    m_min = Vector3(h.bmin[0], h.bmin[1], h.bmin[2]);
    m_max = Vector3(h.bmax[0], h.bmax[1], h.bmax[2]);
    m_radius = h.walkableRadius;
    m_height = h.walkableHeight;
    m_polys = h.polyCount;
    m_tile = std::move(tile);
    return true;
}

// Replaces whatever `out` held. The tile is not checked here; that is left to Read.
void NavMeshData::Encode(const uint8_t* tile, size_t size, std::vector<uint8_t>& out) {
    out.assign(kMagic, kMagic + 4);
    WriteU32(out, kVersion);
    WriteU32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), tile, tile + size);
}

std::unique_ptr<Asset> NavMeshData::Clone() const {
    auto copy = std::make_unique<NavMeshData>(name());
    copy->m_tile = m_tile;
    copy->m_min = m_min;
    copy->m_max = m_max;
    copy->m_radius = m_radius;
    copy->m_height = m_height;
    copy->m_polys = m_polys;
    return copy;
}

// The query points into the mesh, so it goes first. Freeing the mesh also frees the tile copy it
// owns. Both calls accept null, which a half-built surface relies on.
nav::Surface::~Surface() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

bool NavMeshDataInstance::valid() const { return NavMesh::SurfaceById(id) != nullptr; }

void NavMeshDataInstance::Remove() { NavMesh::RemoveNavMeshData(*this); }

NavMeshDataInstance NavMesh::AddNavMeshData(NavMeshData* data) {
    if (!data || data->tile().empty()) {
        Debug::LogWarning("NavMesh.AddNavMeshData: no navigation mesh data");
        return {};
    }
    auto surface = std::make_unique<nav::Surface>();
    const auto& tile = data->tile();
    // Comes from Detour's allocator because Detour will free it. A copy is needed since addTile
    // writes links into the tile, and the same asset may be added more than once.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    surface->mesh = dtAllocNavMesh();
    surface->query = dtAllocNavMeshQuery();
    if (!copy || !surface->mesh || !surface->query) {
        dtFree(copy);
        Debug::LogError("NavMesh.AddNavMeshData: out of memory");
        return {};
    }
    std::memcpy(copy, tile.data(), tile.size());
    // With DT_TILE_FREE_DATA the mesh owns the copy once init succeeds; after a failure it is
    // still ours to free.
    if (dtStatusFailed(surface->mesh->init(copy, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        Debug::LogWarning("NavMesh.AddNavMeshData: " + data->name() + " could not be used");
        return {};
    }
    // 4096 is the size of the search node pool, which limits how far a path search can spread. On
    // failure the surface's destructor frees everything, the tile copy included.
    if (dtStatusFailed(surface->query->init(surface->mesh, 4096))) {
        Debug::LogError("NavMesh.AddNavMeshData: out of memory");
        return {};
    }
    surface->data = data;
    NavState& s = S();
    surface->id = s.nextId++;
    // Built before the move below, which leaves `surface` null.
    NavMeshDataInstance instance{surface->id};
    s.surfaces.push_back(std::move(surface));
    return instance;
}

// An unknown or already removed id matches nothing. Erasing destroys the Surface, so pointers from
// FindSurface or SurfaceById must not be kept across this call; keep the id instead.
void NavMesh::RemoveNavMeshData(NavMeshDataInstance instance) {
    auto& list = S().surfaces;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& s) { return s->id == instance.id; }), list.end());
}

// nextId is not reset, so old handles cannot match surfaces added later.
void NavMesh::RemoveAllNavMeshData() { S().surfaces.clear(); }

int NavMesh::instanceCount() { return static_cast<int>(S().surfaces.size()); }

nav::Surface* NavMesh::SurfaceById(int id) {
    if (id == 0) return nullptr;
    for (auto& s : S().surfaces)
        if (s->id == id) return s.get();
    return nullptr;
}

// `ref` and `nearest` are written only when a surface is found. On equal distances the surface
// added first wins.
nav::Surface* NavMesh::FindSurface(Vector3 position, Vector3 halfExtents, int areaMask, uint32_t& ref, Vector3& nearest) {
    nav::Surface* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    dtQueryFilter filter;
    Filter(filter, areaMask);
    const float center[3] = {position.x, position.y, position.z};
    const float ext[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    for (auto& s : S().surfaces) {
        dtPolyRef r = 0;
        float p[3];
        // Detour reports success with a zero reference when no polygon lies in the box.
        if (dtStatusFailed(s->query->findNearestPoly(center, ext, &filter, &r, p)) || r == 0) continue;
        const float d = dtVdistSqr(center, p);
        if (d < bestDist) {
            bestDist = d;
            best = s.get();
            ref = static_cast<uint32_t>(r);
            nearest = Vector3(p[0], p[1], p[2]);
        }
    }
    return best;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    hit.distance = std::numeric_limits<float>::infinity();
    hit.position = Vector3(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity());
    // Written as a negation so that a NaN distance is refused too.
    if (!(maxDistance > 0.0f) || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z))
        return false;
    // Keeps the search box finite when the caller passes an infinite distance.
    const float reach = std::min(maxDistance, 1.0e6f);
    uint32_t ref = 0;
    Vector3 nearest;
    if (!FindSurface(source, Vector3(reach, reach, reach), areaMask, ref, nearest)) return false;
    const float d = Vector3::Distance(source, nearest);
    // The search box reaches further at its corners than the distance allows: with a limit of 1, a
    // point 0.9 away on both x and z is found but lies about 1.27 away.
    if (d > maxDistance) return false;
    hit.position = nearest;
    hit.normal = Vector3::up;
    hit.distance = d;
    hit.mask = 1;
    hit.hit = true;
    return true;
}

// Both ends must lie within reach of one surface, the one nearest the start; a path never crosses
// between surfaces. Every early return leaves the path empty and PathInvalid.
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    uint32_t startRef = 0, endRef = 0;
    Vector3 start, end;
    const Vector3 reach(2.0f, 4.0f, 2.0f);
    nav::Surface* s = FindSurface(from, reach, areaMask, startRef, start);
    if (!s) return false;
    dtQueryFilter filter;
    Filter(filter, areaMask);
    const float endCenter[3] = {to.x, to.y, to.z};
    const float ext[3] = {reach.x, reach.y, reach.z};
    dtPolyRef er = 0;
    float ep[3];
    // Asks the start's surface directly, because a polygon reference means something only in its
    // own mesh.
    if (dtStatusFailed(s->query->findNearestPoly(endCenter, ext, &filter, &er, ep)) || er == 0) return false;
    endRef = static_cast<uint32_t>(er);
    end = Vector3(ep[0], ep[1], ep[2]);
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const float sp[3] = {start.x, start.y, start.z};
    const dtStatus st = s->query->findPath(startRef, endRef, sp, ep, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    float target[3] = {ep[0], ep[1], ep[2]};
    // When the goal cannot be reached, findPath still succeeds with a route to the closest polygon
    // it got to, so the last polygon shows whether the path is complete.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    // Moves the goal onto the last polygon reached, since the straight path must end inside the
    // polygons it is given.
    if (polys[count - 1] != endRef) s->query->closestPointOnPoly(polys[count - 1], ep, target, nullptr);
    float straight[kMaxPathPolys * 3];
    int n = 0;
    s->query->findStraightPath(sp, target, polys, count, straight, nullptr, nullptr, &n, kMaxPathPolys);
    for (int i = 0; i < n; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine
