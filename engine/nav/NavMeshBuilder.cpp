/*
 * Turns a JSON description of boxes and triangle meshes into a stored Detour tile. FromJson checks
 * the input and gathers all parts into one vertex list and one index list, with AddBox appending
 * to the same lists. BakeNavMesh then runs them through Recast: voxels, filters, regions,
 * contours, polygons and height detail, each stage reading the one before, and Detour packs the
 * result. A failing step returns false and leaves its reason in the error string.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/nav/NavMesh.h"

namespace engine {

namespace {

constexpr size_t kMaxVertices = 1u << 20;
// Counts triangles, so the check on the index list compares with three times this.
constexpr size_t kMaxTriangles = 1u << 20;
// With cells of 0.1 this allows just under 409.6 units on a side.
constexpr int kMaxGridCells = 4096;  // per side

// Finiteness is tested after narrowing to float, since 1e39 is a valid JSON number but too large
// for a float. A false return may already have written to out.
bool ReadVector(const Json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const Json& c : j)
        if (!c.is_number()) return false;
    out = Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

// A missing key counts as success and leaves the default in place. The negated comparison also
// refuses NaN.
bool ReadPositive(const Json& doc, const char* key, float& value, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number() || !(it->get<float>() > 0.0f) || !std::isfinite(it->get<float>())) {
        error = std::string("\"") + key + "\" is not a positive number";
        return false;
    }
    value = it->get<float>();
    return true;
}

// Owns the intermediate Recast objects, so each early return in BakeNavMesh frees what was built
// so far. The free functions accept null for stages not reached.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* mesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

// Indices are shifted by the vertices already present: after one box, corner 3 of the second is 8
// + 3 = 11.
void NavMeshBuildSource::AddBox(Vector3 c, Vector3 s) {
    const Vector3 h = s * 0.5f;
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i)
        vertices.emplace_back(c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z));
    // Corner i has +x for bit 0, +y for bit 1, +z for bit 2. Faces wind counter-clockwise seen
    // from outside, as Recast takes walkable faces (their normal points up).
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // Splits the quad along its first and third corners: {2, 6, 7, 3} becomes 2, 6, 7 and 2,
        // 7, 3.
        for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + t);
    }
}

// Appends to the lists without clearing them, and a failure leaves the parts read so far, so start
// from a fresh object and discard it on false.
bool NavMeshBuildSource::FromJson(const Json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "a navigation mesh source is a JSON object";
        return false;
    }
    if (!ReadPositive(doc, "agentRadius", agentRadius, error) || !ReadPositive(doc, "agentHeight", agentHeight, error) ||
        !ReadPositive(doc, "agentClimb", agentClimb, error) || !ReadPositive(doc, "agentSlope", agentSlope, error) ||
        !ReadPositive(doc, "cellSize", cellSize, error) || !ReadPositive(doc, "cellHeight", cellHeight, error))
        return false;
    if (agentSlope >= 90.0f) {
        error = "\"agentSlope\" is not below 90 degrees";
        return false;
    }
    auto g = doc.find("geometry");
    if (g == doc.end() || !g->is_array() || g->empty()) {
        error = "\"geometry\" is not a list of meshes and boxes";
        return false;
    }
    for (size_t i = 0; i < g->size(); ++i) {
        const Json& part = (*g)[i];
        const std::string where = "geometry " + std::to_string(i) + ": ";
        if (!part.is_object()) {
            error = where + "not an object";
            return false;
        }
        // Tested first, so a part with both a box and vertices is read as a box.
        if (auto box = part.find("box"); box != part.end()) {
            Vector3 c, s;
            if (!box->is_object() || !box->contains("center") || !box->contains("size") || !ReadVector((*box)["center"], c) ||
                !ReadVector((*box)["size"], s) || s.x <= 0 || s.y <= 0 || s.z <= 0) {
                error = where + "a box has a \"center\" and a positive \"size\", three numbers each";
                return false;
            }
            AddBox(c, s);
            continue;
        }
        auto v = part.find("vertices");
        auto t = part.find("triangles");
        if (v == part.end() || t == part.end() || !v->is_array() || !t->is_array()) {
            error = where + "neither a box nor \"vertices\" with \"triangles\"";
            return false;
        }
        if (t->size() % 3 != 0 || t->empty()) {
            error = where + "the triangle list is not a whole number of triangles";
            return false;
        }
        // Indices in the file count from the part's own first vertex. Taken before its vertices
        // are added, this offset turns them into indices of the shared list: index 2 with 8
        // vertices before it becomes 10.
        const size_t base = vertices.size();
        if (base + v->size() > kMaxVertices || triangles.size() + t->size() > kMaxTriangles * 3) {
            error = where + "too much geometry";
            return false;
        }
        for (const Json& p : *v) {
            Vector3 q;
            if (!ReadVector(p, q)) {
                error = where + "a vertex is not three numbers";
                return false;
            }
            vertices.push_back(q);
        }
        for (const Json& index : *t) {
            // Compared at 64 bits and before the cast to int, so a huge index can't wrap into the
            // valid range.
            if (!index.is_number_integer() || index.get<int64_t>() < 0 || index.get<int64_t>() >= static_cast<int64_t>(v->size())) {
                error = where + "a triangle index is not one of its vertices";
                return false;
            }
            triangles.push_back(static_cast<int>(base + index.get<int64_t>()));
        }
    }
    return true;
}

bool BakeNavMesh(const NavMeshBuildSource& src, std::vector<uint8_t>& out, std::string& error) {
    // Cleared first, so a failed bake leaves no old data behind.
    out.clear();
    if (src.vertices.empty() || src.triangles.empty() || src.triangles.size() % 3 != 0) {
        error = "no geometry to bake";
        return false;
    }
    const int nv = static_cast<int>(src.vertices.size());
    const int nt = static_cast<int>(src.triangles.size() / 3);
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) {
        verts[i * 3] = src.vertices[i].x;
        verts[i * 3 + 1] = src.vertices[i].y;
        verts[i * 3 + 2] = src.vertices[i].z;
    }
    // Recast uses these indices to read the vertex array without checking them, and a source
    // filled in by hand has not been through FromJson.
    for (int t : src.triangles) {
        if (t < 0 || t >= nv) {
            error = "a triangle index is not one of the vertices";
            return false;
        }
    }
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = src.cellSize;
    cfg.ch = src.cellHeight;
    cfg.walkableSlopeAngle = src.agentSlope;
    // Height and radius round up and climb rounds down, so the cells never allow more than the
    // agent can do. With cells of 0.3, height 2 becomes 7 cells, radius 0.5 becomes 2 and climb
    // 0.4 becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(src.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(src.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(src.agentRadius / cfg.cs));
    // Recast wants this in cells: 12 units at 0.1 are 120.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region limits are areas in cells. At a cell size of 0.1, 64 cells are 0.64 square units and
    // 400 are 4.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour refuses a tile whose polygons may have more vertices than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Unlike the cell counts above, the detail values are in world units: 0.6 at a cell size of
    // 0.1.
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // Room above the highest surface for the agent's height.
    cfg.bmax[1] += src.agentHeight;
    const float spanX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs, spanZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    // Checked on floats before the grid size is converted to int and memory is taken for it.
    // Written as a negated comparison so that NaN fails as well.
    if (!(spanX < kMaxGridCells) || !(spanZ < kMaxGridCells)) {
        error = "the geometry spans more than " + std::to_string(kMaxGridCells) + " cells on a side";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Sizes are rounded to the nearest cell, so geometry narrower than half a cell comes out as
    // zero.
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "nothing in the geometry is walkable for the agent";
        return false;
    }

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    RecastParts p;
    // Zero is Recast's unwalkable area. Marking changes only triangles gentle enough to walk on;
    // the rest stay zero but are still rasterised, so they block as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, src.triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, src.triangles.data(), areas.data(), nt, *p.solid, cfg.walkableClimb)) {
        error = "the geometry could not be rasterised";
        return false;
    }
    // This pass can make low obstacles such as kerbs walkable again, so it has to come before the
    // ledge filter, whose result it would otherwise override. The last filter removes floors with
    // too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);
    p.chf = rcAllocCompactHeightfield();
    // The order matters: eroding by the radius first keeps the agent's centre clear of walls, and
    // the regions are grown from the distance field. The border is 0 because the whole mesh is one
    // tile.
    if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf) || !rcBuildDistanceField(&ctx, *p.chf) ||
        !rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable regions could not be built";
        return false;
    }
    p.contours = rcAllocContourSet();
    p.mesh = rcAllocPolyMesh();
    p.detail = rcAllocPolyMeshDetail();
    if (!p.contours || !p.mesh || !p.detail ||
        !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours) ||
        !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.mesh) ||
        !rcBuildPolyMeshDetail(&ctx, *p.mesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.detail)) {
        error = "the polygons could not be built";
        return false;
    }
    if (p.mesh->npolys == 0) {
        error = "nothing in the geometry is walkable for the agent";
        return false;
    }
    // Everything walkable is the first area ("Walkable", area mask bit 0).
    for (int i = 0; i < p.mesh->npolys; ++i) {
        p.mesh->areas[i] = 0;
        // A query filter passes a polygon only if it shares a flag bit with the mask, so flags
        // left at 0 would make the mesh unusable for every agent.
        p.mesh->flags[i] = 1;
    }
    dtNavMeshCreateParams params;
    // Leaves the optional inputs, such as off-mesh links, empty and puts the tile at grid position
    // 0, 0.
    std::memset(&params, 0, sizeof params);
    params.verts = p.mesh->verts;
    params.vertCount = p.mesh->nverts;
    params.polys = p.mesh->polys;
    params.polyAreas = p.mesh->areas;
    params.polyFlags = p.mesh->flags;
    params.polyCount = p.mesh->npolys;
    params.nvp = p.mesh->nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // World units here, not the cell counts in cfg. The vertices do stay in cells, and Detour
    // scales them by cs and ch from bmin.
    params.walkableHeight = src.agentHeight;
    params.walkableRadius = src.agentRadius;
    params.walkableClimb = src.agentClimb;
    std::memcpy(params.bmin, p.mesh->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, p.mesh->bmax, sizeof params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size) || !data) {
        error = "the navigation tile could not be made (too many vertices in one tile?)";
        return false;
    }
    NavMeshData::Encode(data, static_cast<size_t>(size), out);
    // Detour allocated the tile with its own allocator, so it must be released with dtFree once
    // encoded.
    dtFree(data);
    return true;
}

}  // namespace engine
