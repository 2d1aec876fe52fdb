/*
 * Enters the enums, plain records and classes of the virtual-camera system into the shared
 * TypeRegistry, after the timeline types. Enums are given as pairs of name and value, records are
 * filled in by their own Describe functions, and classes are registered by type alone. A static
 * flag makes later calls return at once.
 */
#include "engine/vcam/VcamTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/vcam/CinemachinePath.h"
#include "engine/vcam/CinemachineTrack.h"
#include "engine/vcam/FreeLook.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

void RegisterVcamTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made while registration is still running also returns
    // at once.
    done = true;
    // The shot and the track registered at the end derive from the timeline's PlayableAsset and
    // TrackAsset, so the timeline types go first.
    RegisterTimelineTypes();
    TypeRegistry& r = TypeRegistry::Get();
    // These lists are written by hand: an enumerator added to or renamed in the enum has to be
    // changed here as well for the registry to know it.
    r.Enum<PathPositionUnits>("PathPositionUnits", {{"PathUnits", PathPositionUnits::PathUnits},
                                                    {"Distance", PathPositionUnits::Distance},
                                                    {"Normalized", PathPositionUnits::Normalized}});
    using Cart = CinemachineDollyCart;
    r.Enum<Cart::UpdateMethod>("CinemachineDollyCart.UpdateMethod", {{"Update", Cart::UpdateMethod::Update},
                                                                     {"FixedUpdate", Cart::UpdateMethod::FixedUpdate},
                                                                     {"LateUpdate", Cart::UpdateMethod::LateUpdate}});
    using Blend = CinemachineBlendDefinition;
    r.Enum<Blend::Style>("CinemachineBlendDefinition.Style",
                         {{"Cut", Blend::Style::Cut}, {"EaseInOut", Blend::Style::EaseInOut}, {"Linear", Blend::Style::Linear}});
    using V = CinemachineVirtualCamera;
    r.Enum<V::Body>("CinemachineVirtualCamera.Body", {{"DoNothing", V::Body::DoNothing},
                                                      {"HardLockToTarget", V::Body::HardLockToTarget},
                                                      {"Transposer", V::Body::Transposer},
                                                      {"TrackedDolly", V::Body::TrackedDolly}});
    r.Enum<V::Aim>("CinemachineVirtualCamera.Aim",
                   {{"DoNothing", V::Aim::DoNothing}, {"HardLookAt", V::Aim::HardLookAt}, {"Composer", V::Aim::Composer}});
    r.Enum<V::BindingMode>("CinemachineVirtualCamera.BindingMode",
                           {{"WorldSpace", V::BindingMode::WorldSpace}, {"LockToTarget", V::BindingMode::LockToTarget}});
    using F = CinemachineFreeLook;
    // A separate enum from the virtual camera's BindingMode above, with one more mode, so the
    // registered name carries the class name to keep the two apart.
    r.Enum<F::BindingMode>("CinemachineFreeLook.BindingMode", {{"WorldSpace", F::BindingMode::WorldSpace},
                                                               {"LockToTargetWithWorldUp", F::BindingMode::LockToTargetWithWorldUp},
                                                               {"LockToTarget", F::BindingMode::LockToTarget}});
    // The builder is held in a named variable because Describe takes it by non-const reference,
    // which a temporary cannot bind to. The records below follow the same pattern.
    auto axis = r.Record<AxisState>("AxisState");
    AxisState::Describe(axis);
    auto orbit = r.Record<FreeLookOrbit>("FreeLookOrbit");
    FreeLookOrbit::Describe(orbit);
    auto waypoint = r.Record<PathWaypoint>("PathWaypoint");
    PathWaypoint::Describe(waypoint);
    auto lens = r.Record<LensSettings>("LensSettings");
    LensSettings::Describe(lens);
    auto blend = r.Record<CinemachineBlendDefinition>("CinemachineBlendDefinition");
    CinemachineBlendDefinition::Describe(blend);
    auto custom = r.Record<CinemachineCustomBlend>("CinemachineCustomBlend");
    CinemachineCustomBlend::Describe(custom);
    r.Register<CinemachineBlenderSettings>();
    r.Register<CinemachinePath>();
    r.Register<CinemachineDollyCart>();
    // The camera base is entered before the cameras; keep a base ahead of the classes that derive
    // from it.
    r.Register<CinemachineVirtualCameraBase>();
    r.Register<CinemachineVirtualCamera>();
    r.Register<CinemachineFreeLook>();
    r.Register<CinemachineBrain>();
    r.Register<CinemachineShot>();
    r.Register<CinemachineTrack>();
}

}  // namespace engine
