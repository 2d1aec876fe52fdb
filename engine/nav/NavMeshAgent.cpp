/*
 * Keeps an agent on a Detour surface and walks it along a planned corridor. The surface is held as
 * an id and looked up on each use, so one that no longer resolves shows up as null.
 * SetDestination, Move and Update start with Rebind, which takes in a transform moved from
 * outside, and then work on the corridor; m_position is copied back from it after a successful
 * move. Attach is the way onto a surface and drops the current path.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Size of the stack buffers in steeringTarget and Corners; Corners clamps its count to this.
constexpr int kMaxCorners = 16;

void ToArray(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

Vector3 FromArray(const float* v) { return Vector3(v[0], v[1], v[2]); }

// Detour polygon flags are 16 bits wide, so only the low half of the mask counts. A polygon passes
// when it shares at least one bit with the mask: flag 1 passes mask 5, but not mask 4.
void MakeFilter(dtQueryFilter& f, int areaMask) {
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
}

}  // namespace

// The corridor's buffer has the same capacity as the polygon array in SetDestination, so a found
// path fits in it.
NavMeshAgent::NavMeshAgent() : m_corridor(std::make_unique<dtPathCorridor>()) {
    m_corridor->init(NavMesh::kMaxPathPolys);
}

// Defined here because unique_ptr needs the complete dtPathCorridor to delete it, and the header
// only declares that class.
NavMeshAgent::~NavMeshAgent() = default;

nav::Surface* NavMeshAgent::surface() const { return NavMesh::SurfaceById(m_surface); }

// findCorners drops corners that the agent is practically standing on, so the first one left is
// the next to walk to.
Vector3 NavMeshAgent::steeringTarget() const {
    float corners[kMaxCorners * 3];
    const int n = Corners(corners, kMaxCorners);
    return n > 0 ? FromArray(corners) : m_position;
}

// The search reach grows with the agent: radius 0.5 and height 2 give extents of 1, 2, 1. The path
// is dropped before the result is known, so a failed call loses it too, while m_position keeps its
// last value.
bool NavMeshAgent::Attach(Vector3 near) {
    uint32_t ref = 0;
    Vector3 nearest;
    const float reach = std::max(radius, 0.1f) * 2.0f;
    nav::Surface* s = NavMesh::FindSurface(near, Vector3(reach, std::max(height, 0.1f), reach), areaMask, ref, nearest);
    m_hasPath = false;
    m_status = NavMeshPathStatus::PathInvalid;
    if (!s) {
        m_surface = 0;
        return false;
    }
    m_surface = s->id;
    m_position = nearest;
    float p[3];
    ToArray(nearest, p);
    // Shrinks the corridor to the one polygon under the agent, with start and target at the same
    // point.
    m_corridor->reset(ref, p);
    return true;
}

bool NavMeshAgent::isOnNavMesh() const { return surface() != nullptr && m_corridor->getFirstPoly() != 0; }

void NavMeshAgent::OnEnable() {
    // The transform sits baseOffset above the surface point: at y 1.5 with an offset of 0.5 the
    // search starts from 1.0. Writes to the transform add the offset back.
    Attach(transform()->position() - Vector3::up * baseOffset);
    if (m_surface && updatePosition) transform()->set_position(m_position + Vector3::up * baseOffset);
}

// The surface id and the corridor stay; only the path flag and the motion are cleared.
void NavMeshAgent::OnDisable() {
    m_hasPath = false;
    m_velocity = m_desired = Vector3();
    m_speedNow = 0.0f;
}

// Takes a point on the surface, so baseOffset is not subtracted here. Writing the transform
// afterwards keeps the next Rebind from seeing the jump as an outside move.
bool NavMeshAgent::Warp(Vector3 position) {
    const bool ok = Attach(position);
    m_velocity = m_desired = Vector3();
    m_speedNow = 0.0f;
    if (ok && updatePosition) transform()->set_position(m_position + Vector3::up * baseOffset);
    return ok;
}

void NavMeshAgent::Rebind() {
    // The object was moved by someone else: the agent follows it on the surface.
    if (!updatePosition) return;
    const Vector3 at = transform()->position() - Vector3::up * baseOffset;
    // The limit is a squared distance, so moves under 0.0001 units are ignored. This absorbs the
    // rounding from adding and subtracting baseOffset.
    if ((at - m_position).sqrMagnitude() < 1e-8f) return;
    nav::Surface* s = surface();
    if (!s || m_corridor->getFirstPoly() == 0) {
        Attach(at);
        return;
    }
    dtQueryFilter filter;
    MakeFilter(filter, areaMask);
    float p[3];
    ToArray(at, p);
    // Sliding the corridor's start over the surface keeps the path; Attach, the fallback, loses
    // it.
    if (!m_corridor->movePosition(p, s->query, &filter)) {
        Attach(at);
        return;
    }
    m_position = FromArray(m_corridor->getPos());
}

// Once the agent is on a surface, the corridor, destination and status are replaced only after a
// route has been found.
bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled()) {
        Debug::LogError("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    Rebind();
    nav::Surface* s = surface();
    if (!s && Attach(m_position)) s = surface();
    if (!s || m_corridor->getFirstPoly() == 0) {
        Debug::LogError("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    dtQueryFilter filter;
    MakeFilter(filter, areaMask);
    // Half extents of the search box: a target 3 above a floor still finds it, one 5 above does
    // not. An empty box is a success with reference 0 in Detour, so both are tested.
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    float tp[3], ep[3];
    ToArray(target, tp);
    dtPolyRef endRef = 0;
    if (dtStatusFailed(s->query->findNearestPoly(tp, ext, &filter, &endRef, ep)) || endRef == 0) {
        Debug::LogWarning("NavMeshAgent " + gameObject()->name() + ": the destination is not on a navigation mesh");
        return false;
    }
    dtPolyRef polys[NavMesh::kMaxPathPolys];
    int count = 0;
    const dtPolyRef startRef = m_corridor->getFirstPoly();
    const dtStatus st = s->query->findPath(startRef, endRef, m_corridor->getPos(), ep, &filter, polys, &count,
                                           NavMesh::kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) {
        Debug::LogWarning("NavMeshAgent " + gameObject()->name() + ": no path to the destination");
        return false;
    }
    float end[3] = {ep[0], ep[1], ep[2]};
    // When the goal can't be reached, findPath returns the route to the polygon it got nearest to.
    // The end is then moved onto that last polygon, and m_destination reports this point, not the
    // requested one.
    const bool partial = polys[count - 1] != endRef;
    if (partial) s->query->closestPointOnPoly(polys[count - 1], ep, end, nullptr);
    m_corridor->setCorridor(end, polys, count);
    m_destination = FromArray(end);
    m_hasPath = true;
    m_status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

// The agent stays on its polygon, and m_destination keeps its old value.
void NavMeshAgent::ResetPath() {
    m_hasPath = false;
    m_status = NavMeshPathStatus::PathInvalid;
    if (m_corridor->getFirstPoly() != 0) {
        float p[3];
        ToArray(m_position, p);
        m_corridor->reset(m_corridor->getFirstPoly(), p);
    }
}

// Needs room for three floats per corner in verts. The flags and polygons are filled for
// findCorners and then discarded.
int NavMeshAgent::Corners(float* verts, int max) const {
    nav::Surface* s = surface();
    if (!s || !m_hasPath) return 0;
    dtQueryFilter filter;
    MakeFilter(filter, areaMask);
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    return m_corridor->findCorners(verts, flags, polys, std::min(max, kMaxCorners), s->query, &filter);
}

float NavMeshAgent::remainingDistance() const {
    if (!m_hasPath) return 0.0f;
    // The corridor holds the whole path; its corners are found a window at a time.
    NavMeshPath p = path();
    float total = 0.0f;
    // Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
    for (size_t i = 1; i < p.corners.size(); ++i) total += Vector3::Distance(p.corners[i - 1], p.corners[i]);
    return total;
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath p;
    nav::Surface* s = surface();
    if (!s || !m_hasPath) return p;
    float straight[NavMesh::kMaxPathPolys * 3];
    int n = 0;
    s->query->findStraightPath(m_corridor->getPos(), m_corridor->getTarget(), m_corridor->getPath(),
                               m_corridor->getPathCount(), straight, nullptr, nullptr, &n, NavMesh::kMaxPathPolys);
    for (int i = 0; i < n; ++i) p.corners.push_back(FromArray(straight + i * 3));
    // A path flagged as present has at least one corner, so callers adding up segments get 0
    // instead of an empty list.
    if (p.corners.empty()) p.corners.push_back(m_position);
    p.status = m_status;
    return p;
}

void NavMeshAgent::Move(Vector3 offset) {
    Rebind();
    nav::Surface* s = surface();
    if (!s && !Attach(m_position)) return;
    s = surface();
    dtQueryFilter filter;
    MakeFilter(filter, areaMask);
    float p[3];
    ToArray(m_position + offset, p);
    // The corridor start moves along with the agent, so an existing path survives the push.
    if (m_corridor->movePosition(p, s->query, &filter)) m_position = FromArray(m_corridor->getPos());
    if (updatePosition) transform()->set_position(m_position + Vector3::up * baseOffset);
}

void NavMeshAgent::Update() {
    Rebind();
    nav::Surface* s = surface();
    if (!s) {
        m_hasPath = false;
        m_velocity = m_desired = Vector3();
        return;
    }
    const float dt = Time::deltaTime();
    // Pausing keeps the path, and the agent speeds up from zero again afterwards.
    if (!m_hasPath || isStopped || dt <= 0.0f) {
        m_velocity = m_desired = Vector3();
        m_speedNow = 0.0f;
        return;
    }
    NavMeshPath p = path();
    float remaining = 0.0f;
    for (size_t i = 1; i < p.corners.size(); ++i) remaining += Vector3::Distance(p.corners[i - 1], p.corners[i]);
    const float left = remaining - stoppingDistance;
    // Arrival also keeps the path, so hasPath stays true while the agent stands within
    // stoppingDistance.
    if (left <= 1e-4f) {
        m_velocity = m_desired = Vector3();
        m_speedNow = 0.0f;
        return;
    }
    m_speedNow = acceleration > 0.0f ? std::min(speed, m_speedNow + acceleration * dt) : speed;
    // The highest speed that can still be shed over the distance left. With acceleration 8 and 1
    // unit left that is sqrt(16) = 4, so an agent at speed 3.5 begins to brake at about 0.77
    // units.
    if (autoBraking && acceleration > 0.0f) m_speedNow = std::min(m_speedNow, std::sqrt(2.0f * acceleration * left));
    float step = std::min(m_speedNow * dt, left);
    // Along the corners by `step`.
    Vector3 at = m_position;
    Vector3 heading;
    // Carries the rest of the step round corners: a step of 0.5 over a first segment of 0.3 ends
    // 0.2 into the next. The heading comes from the first segment with any length.
    for (size_t i = 1; i < p.corners.size() && step > 0.0f; ++i) {
        const Vector3 seg = p.corners[i] - at;
        const float len = seg.magnitude();
        if (len <= 1e-6f) continue;
        if (heading.sqrMagnitude() == 0.0f) heading = seg / len;
        if (len >= step) {
            at = at + seg * (step / len);
            step = 0.0f;
        } else {
            at = p.corners[i];
            step -= len;
        }
    }
    const Vector3 before = m_position;
    dtQueryFilter filter;
    MakeFilter(filter, areaMask);
    float target[3];
    ToArray(at, target);
    if (m_corridor->movePosition(target, s->query, &filter)) m_position = FromArray(m_corridor->getPos());
    // Measured from the distance really covered, so it can differ from m_desired when the surface
    // holds the agent back. The early return above rules out a zero dt.
    m_velocity = (m_position - before) / dt;
    m_desired = heading * m_speedNow;
    if (updatePosition) transform()->set_position(m_position + Vector3::up * baseOffset);
    // Dropping the height keeps the object upright on slopes.
    Vector3 flat(heading.x, 0.0f, heading.z);
    if (updateRotation && flat.sqrMagnitude() > 1e-8f) {
        const Quaternion want = Quaternion::LookRotation(flat.normalized());
        transform()->set_rotation(Quaternion::RotateTowards(transform()->rotation(), want, angularSpeed * dt));
    }
}

}  // namespace engine
