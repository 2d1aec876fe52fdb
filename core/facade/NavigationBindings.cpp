/*
 * Registers the navigation types with the script state: the mesh and its queries, the agents that
 * walk it, and a look-at controller. Each Class call ties one C++ type to a script name and hangs
 * small lambdas or member pointers on it, so a script call passes straight through to the engine
 * object. Queries come in two shapes: SamplePosition hands its hit back as a second result, while
 * CalculatePath works on a path object the script made beforehand. Status enums cross over as
 * plain integers. Whatever has a getter but no setter here is read-only to scripts.
 */
#include "core/facade/NavigationBindings.h"

#include <functional>
#include <tuple>

#include "engine/lua/Class.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "render/LookAtIkController.h"

namespace zirvel {

void BindNavigation(engine::lua::State& s) {
    using engine::NavMesh;
    using engine::NavMeshAgent;
    using engine::NavMeshHit;
    using engine::NavMeshPath;
    using engine::Vector3;
    using engine::lua::Class;

    // A result record: scripts can create one and read it, but every property lacks a setter, so
    // the values come from SamplePosition.
    Class<NavMeshHit>(s, "NavMeshHit")
        .Ctor<>()
        .Property("position", [](const NavMeshHit& h) { return h.position; })
        .Property("normal", [](const NavMeshHit& h) { return h.normal; })
        .Property("distance", [](const NavMeshHit& h) { return h.distance; })
        .Property("mask", [](const NavMeshHit& h) { return h.mask; })
        .Property("hit", [](const NavMeshHit& h) { return h.hit; });
    // Scripts create the path themselves and pass it to CalculatePath. The corners getter returns
    // a copy of the list, so changing what it returned does not alter the path; ClearCorners does.
    Class<NavMeshPath>(s, "NavMeshPath")
        .Ctor<>()
        .Property("corners", [](const NavMeshPath& p) { return p.corners; })
        .Property("status", [](const NavMeshPath& p) { return static_cast<int>(p.status); })
        .Method("ClearCorners", [](NavMeshPath& p) { p.ClearCorners(); });
    // No constructor is registered, so scripts can pass a NavMeshData on to AddNavMeshData but
    // cannot build one through this class.
    Class<engine::NavMeshData>(s, "NavMeshData")
        .Base<engine::Object>()
        .Property("polygonCount", [](const engine::NavMeshData& d) { return d.polygonCount(); });
    // The handle that ties added mesh data to its removal. A script keeps what AddNavMeshData
    // returned and gives it up either with Remove on the handle or with NavMesh.RemoveNavMeshData.
    Class<engine::NavMeshDataInstance>(s, "NavMeshDataInstance")
        .Ctor<>()
        .Property("valid", [](const engine::NavMeshDataInstance& i) { return i.valid(); })
        .Method("Remove", [](engine::NavMeshDataInstance& i) { i.Remove(); });
    Class<NavMesh>(s, "NavMesh")
        .Static("AddNavMeshData", [](engine::NavMeshData* data) { return NavMesh::AddNavMeshData(data); })
        .Static("RemoveNavMeshData", [](const engine::NavMeshDataInstance& i) { NavMesh::RemoveNavMeshData(i); })
        .StaticProperty("AllAreas", [] { return NavMesh::AllAreas; })
        // The hit comes back after the answer, as scripts take an out parameter.
        .Static("SamplePosition",
                [](Vector3 source, const NavMeshHit&, float maxDistance, int areaMask) {
                    // The script's own hit argument is unnamed and ignored; a fresh record is
                    // filled instead. A script therefore writes ok, hit =
                    // NavMesh.SamplePosition(p, hit, 2, mask), and the object it passed in stays
                    // as it was unless it takes the second result.
                    NavMeshHit hit;
                    // The query has to finish before the tuple is built. Written inside make_tuple
                    // it could run after hit was copied, because C++ does not fix the order in
                    // which arguments are evaluated.
                    const bool ok = NavMesh::SamplePosition(source, hit, maxDistance, areaMask);
                    // The hit is returned even when ok is false, so scripts test the first result
                    // before they use the second.
                    return std::make_tuple(ok, hit);
                })
        .Static("SamplePosition",
                [](Vector3 source, float maxDistance, int areaMask) {
                    // Same query for scripts that leave the hit argument out: three arguments in,
                    // the same two results back.
                    NavMeshHit hit;
                    const bool ok = NavMesh::SamplePosition(source, hit, maxDistance, areaMask);
                    return std::make_tuple(ok, hit);
                })
        .Static("CalculatePath", [](Vector3 from, Vector3 to, int areaMask, NavMeshPath& path) {
            // Unlike the hit above, the path is taken by reference and handed to the engine as it
            // is, so the script reads the outcome from the object it passed, and the return value
            // is only the answer.
            return NavMesh::CalculatePath(from, to, areaMask, path);
        });

    // Settings are bound as member pointers and are written directly, with no range check at this
    // level. What the agent works out, such as velocity or remainingDistance, has a getter only.
    // Assigning destination goes through its setter and gives nothing back; SetDestination and
    // Warp return the agent's answer.
    Class<NavMeshAgent>(s, "NavMeshAgent")
        .Base<engine::Behaviour>()
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Property("destination", &NavMeshAgent::destination, &NavMeshAgent::set_destination)
        .Property("hasPath", [](const NavMeshAgent& a) { return a.hasPath(); })
        .Property("pathPending", [](const NavMeshAgent& a) { return a.pathPending(); })
        .Property("pathStatus", [](const NavMeshAgent& a) { return static_cast<int>(a.pathStatus()); })
        .Property("isOnNavMesh", [](const NavMeshAgent& a) { return a.isOnNavMesh(); })
        .Property("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); })
        .Property("desiredVelocity", [](const NavMeshAgent& a) { return a.desiredVelocity(); })
        .Property("velocity", [](const NavMeshAgent& a) { return a.velocity(); })
        .Property("nextPosition", [](const NavMeshAgent& a) { return a.nextPosition(); })
        .Property("steeringTarget", [](const NavMeshAgent& a) { return a.steeringTarget(); })
        .Method("SetDestination", [](NavMeshAgent& a, Vector3 p) { return a.SetDestination(p); })
        .Method("ResetPath", [](NavMeshAgent& a) { a.ResetPath(); })
        .Method("Warp", [](NavMeshAgent& a, Vector3 p) { return a.Warp(p); })
        .Method("Move", [](NavMeshAgent& a, Vector3 offset) { a.Move(offset); });

    // IKEnabled is written through its setter, while the speeds and angle limits are written
    // straight into the object. The target sits in a reference wrapper, so the getter unwraps it
    // to a plain pointer and the setter assigns one. The current weight and angles are outputs and
    // cannot be set from scripts.
    Class<LookAtIkController>(s, "LookAtIkController")
        .Base<engine::Behaviour>()
        .Property("IKEnabled", &LookAtIkController::IKEnabled, &LookAtIkController::set_IKEnabled)
        .Property("lookatTarget", [](const LookAtIkController& c) { return c.lookatTarget.get(); },
                  [](LookAtIkController& c, engine::GameObject* target) { c.lookatTarget = target; })
        .Field("ikSpeed", &LookAtIkController::ikSpeed)
        .Field("areaAngle_Horizontal", &LookAtIkController::areaAngle_Horizontal)
        .Field("areaAngle_Vertical_Min", &LookAtIkController::areaAngle_Vertical_Min)
        .Field("areaAngle_Vertical_Max", &LookAtIkController::areaAngle_Vertical_Max)
        .Field("enterAreaSpeed", &LookAtIkController::enterAreaSpeed)
        .Field("exitAreaSpeed", &LookAtIkController::exitAreaSpeed)
        .Property("currentWeight", [](const LookAtIkController& c) { return c.currentWeight; })
        .Property("currentAngle_Horizontal", [](const LookAtIkController& c) { return c.currentAngle_Horizontal; })
        .Property("currentAngle_Vertical", [](const LookAtIkController& c) { return c.currentAngle_Vertical; })
        .Method("Init", [](LookAtIkController& c) { c.Init(); })
        .Method("ToggleIK", [](LookAtIkController& c, bool on) { c.ToggleIK(on); })
        .Method("SetCallBack", [](LookAtIkController& c, std::function<void()> f) { c.SetCallBack(std::move(f)); })
        .Method("FinishAtOnce", [](LookAtIkController& c) { c.FinishAtOnce(); })
        .Method("EnterArea", [](LookAtIkController& c) { return c.EnterArea(); });
}

}  // namespace zirvel
