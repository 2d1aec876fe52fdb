/*
 * Registers timelines, the director that plays them and the virtual camera family with the script
 * state. BindTimelinesAndCameras is the way in and runs one binder for each half. Assets, clips
 * and tracks are mostly for reading, while the director and the cameras can also be driven by
 * scripts. Director events reach scripts as small handles that name a director and one of its
 * events; the subscriptions themselves live in the director, so a handle may be dropped after use.
 * Engine references are unwrapped to plain pointers on the way out.
 */
#include "core/facade/TimelineBindings.h"

#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/lua/LuaRef.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/vcam/CinemachinePath.h"
#include "engine/vcam/FreeLook.h"
#include "engine/vcam/VirtualCamera.h"
#include "render/VirtCamFreeLookZoom.h"

namespace engine {
namespace {

// One of a director's events as scripts hold it: Add(function(director) ... end) returns an id
// that Remove takes back. A handler whose script state has been closed is not called.
struct DirectorEvent {
    // Names one of the director's three separate Event members; event() turns the name into the
    // member each time it is needed.
    enum class Which { Played, Paused, Stopped };
    // A reference and not a bare pointer, because a script may keep the handle longer than the
    // director exists. get() then gives null and the handle turns inert.
    Ref<PlayableDirector> director;
    Which which = Which::Played;

    // Looks the event up afresh on each use. Keeping the returned pointer would be wrong, as it
    // points into the director and dies with it. Callers must expect null.
    Event<PlayableDirector*>* event() const {
        PlayableDirector* d = director.get();
        if (!d) return nullptr;
        switch (which) {
            case Which::Played: return &d->played;
            case Which::Paused: return &d->paused;
            case Which::Stopped: return &d->stopped;
        }
        // Reached only if which holds a value outside the enum; it keeps every path returning
        // something, and callers treat it like a lost director.
        return nullptr;
    }
    // Subscribes a script function and returns the id that Remove needs. A result of 0 from the
    // early exit means that nothing was subscribed, either because the director is gone or because
    // the handler is empty.
    int Add(lua::LuaFunctionRef handler) const {
        Event<PlayableDirector*>* e = event();
        if (!e || !handler) return 0;
        // The handler is captured by value, so the subscription holds its own reference and does
        // not depend on this handle. It is tested again at call time, because it can become empty
        // between subscribing and the event.
        return e->Add([handler](PlayableDirector* d) {
            if (handler) handler.Invoke(d);
        });
    }
    // Does nothing if the director is gone. The id must go back through the same event that issued
    // it: played, paused and stopped each keep their own handlers, so an id from played means
    // nothing to stopped.
    void Remove(int id) const {
        if (Event<PlayableDirector*>* e = event()) e->Remove(id);
    }
};

}  // namespace
}  // namespace engine

namespace zirvel {

namespace {

using engine::DirectorEvent;

using engine::lua::Class;
using engine::lua::LuaFunctionRef;

// Turns references into the plain pointers that scripts receive, leaving out those that read as
// null. The result can therefore be shorter than the input: with three tracks of which the second
// is gone, the third moves up to second place. Order is kept, but positions should not be matched
// against the unfiltered list.
std::vector<engine::TrackAsset*> Plain(const std::vector<engine::Ref<engine::TrackAsset>>& tracks) {
    std::vector<engine::TrackAsset*> out;
    out.reserve(tracks.size());
    for (const auto& t : tracks)
        if (t.get()) out.push_back(t.get());
    return out;
}

// Registers the enums, then the assets from the general to the specific, then the director and its
// events. The clip and track classes have no constructor here, so scripts obtain them from
// existing assets.
void BindTimeline(engine::lua::State& s) {
    using engine::DirectorUpdateMode;
    using engine::DirectorWrapMode;
    using engine::PlayableAsset;
    using engine::PlayableDirector;
    using engine::PlayState;
    using engine::TimelineAsset;
    using engine::TimelineClip;
    using engine::TrackAsset;

    // The director's state property returns this enum itself, so scripts compare it with the named
    // values and not with a bare number.
    engine::lua::Enum<PlayState>(s, "PlayState").Value("Paused", PlayState::Paused).Value("Playing", PlayState::Playing);
    engine::lua::Enum<DirectorWrapMode>(s, "DirectorWrapMode")
        .Value("Hold", DirectorWrapMode::Hold)
        .Value("Loop", DirectorWrapMode::Loop)
        .Value("None", DirectorWrapMode::None);
    engine::lua::Enum<DirectorUpdateMode>(s, "DirectorUpdateMode")
        .Value("GameTime", DirectorUpdateMode::GameTime)
        .Value("UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime)
        .Value("Manual", DirectorUpdateMode::Manual);

    // The common base of tracks and timelines, registered ahead of both; duration is thus bound
    // once and reached by either through Base.
    Class<PlayableAsset>(s, "PlayableAsset")
        .Base<engine::ScriptableObject>()
        .Property("duration", [](const PlayableAsset& a) { return a.duration(); });
    // Every property is a getter, so a script can inspect a clip but not move or trim it. The
    // asset reference is unwrapped and can come out as null.
    Class<TimelineClip>(s, "TimelineClip")
        .Property("start", [](const TimelineClip& c) { return c.start; })
        .Property("duration", [](const TimelineClip& c) { return c.duration; })
        .Property("end", [](const TimelineClip& c) { return c.end(); })
        .Property("clipIn", [](const TimelineClip& c) { return c.clipIn; })
        .Property("timeScale", [](const TimelineClip& c) { return c.timeScale; })
        .Property("easeInDuration", [](const TimelineClip& c) { return c.easeInDuration; })
        .Property("easeOutDuration", [](const TimelineClip& c) { return c.easeOutDuration; })
        .Property("displayName", [](const TimelineClip& c) { return c.displayName; })
        .Property("asset", [](const TimelineClip& c) { return c.asset.get(); })
        .Method("ToLocalTime", [](const TimelineClip& c, double t) { return c.ToLocalTime(t); });
    // Only muted can be written. GetClips copies the clips into a new list, so what a script holds
    // is a snapshot: later changes to the track do not show in it. GetChildTracks goes through
    // Plain and leaves out lost tracks.
    Class<TrackAsset>(s, "TrackAsset")
        .Base<PlayableAsset>()
        .Property("kind", [](const TrackAsset& t) { return std::string(t.kind()); })
        .Property("muted", &TrackAsset::muted, &TrackAsset::set_muted)
        .Property("isGroup", [](const TrackAsset& t) { return t.isGroup(); })
        .Property("parent", [](const TrackAsset& t) { return t.parent(); })
        .Property("timelineAsset", [](const TrackAsset& t) { return t.timelineAsset(); })
        .Method("GetClips", [](const TrackAsset& t) { return std::vector<TimelineClip>(t.GetClips().begin(), t.GetClips().end()); })
        .Method("GetChildTracks", [](const TrackAsset& t) { return Plain(t.GetChildTracks()); });
    // rootTrackCount is the size of the stored list, whereas GetRootTracks returns the list
    // filtered by Plain. Loop over the returned list and not up to the count, as the two differ
    // when a reference has gone null.
    Class<TimelineAsset>(s, "TimelineAsset")
        .Base<PlayableAsset>()
        .Property("outputTrackCount", [](const TimelineAsset& t) { return t.outputTrackCount(); })
        .Property("rootTrackCount", [](const TimelineAsset& t) { return static_cast<int>(t.GetRootTracks().size()); })
        .Property("fixedDuration", [](const TimelineAsset& t) { return t.fixedDuration; })
        .Method("GetRootTracks", [](const TimelineAsset& t) { return Plain(t.GetRootTracks()); })
        .Method("GetOutputTracks", [](const TimelineAsset& t) { return t.GetOutputTracks(); })
        .Method("GetOutputTrack", [](const TimelineAsset& t, int index) -> TrackAsset* {
            // The list is fetched anew on each call, so a script that walks all tracks does less
            // work by calling GetOutputTracks once.
            const std::vector<TrackAsset*> tracks = t.GetOutputTracks();
            // Indexes start at 0: with three tracks, 0 to 2 give a track, while -1 and 3 give null
            // and no error. The sign is tested before the cast, which would turn a negative index
            // into a huge one.
            return index >= 0 && index < static_cast<int>(tracks.size()) ? tracks[static_cast<size_t>(index)] : nullptr;
        });

    // No constructor is registered; scripts get these handles from the played, paused and stopped
    // properties of a director.
    Class<DirectorEvent>(s, "PlayableDirectorEvent")
        .Method("Add", [](const DirectorEvent& e, LuaFunctionRef f) { return e.Add(std::move(f)); })
        .Method("Remove", [](const DirectorEvent& e, int id) { e.Remove(id); });
    // Builds the handle for one event. The lambda captures nothing and is itself copied into the
    // three property getters below, so it is still there when they run long after this function
    // has returned. Each read of a property makes a new handle, and that is harmless because
    // handles to the same event all reach the same handler list: an id from one can be removed
    // through another.
    auto event = [](PlayableDirector& d, DirectorEvent::Which which) {
        DirectorEvent e;
        e.director = &d;
        e.which = which;
        return e;
    };
    // State and duration are getters only; playback changes through Play, Pause, Resume and Stop.
    // Time, wrap mode and update mode go through the director's setters, not directly into its
    // fields. Play has two forms, chosen by whether the script passes an asset.
    Class<PlayableDirector>(s, "PlayableDirector")
        .Base<engine::Behaviour>()
        .Property("playableAsset", [](const PlayableDirector& d) { return d.playableAsset(); },
                  [](PlayableDirector& d, PlayableAsset* a) { d.set_playableAsset(a); })
        .Property("time", &PlayableDirector::time, &PlayableDirector::set_time)
        .Property("initialTime", &PlayableDirector::initialTime, &PlayableDirector::set_initialTime)
        .Property("duration", [](const PlayableDirector& d) { return d.duration(); })
        .Property("state", [](const PlayableDirector& d) { return d.state(); })
        .Property("timeUpdateMode", &PlayableDirector::timeUpdateMode, &PlayableDirector::set_timeUpdateMode)
        .Property("extrapolationMode", &PlayableDirector::extrapolationMode, &PlayableDirector::set_extrapolationMode)
        .Property("playOnAwake", &PlayableDirector::playOnAwake, &PlayableDirector::set_playOnAwake)
        .Property("played", [event](PlayableDirector& d) { return event(d, DirectorEvent::Which::Played); })
        .Property("paused", [event](PlayableDirector& d) { return event(d, DirectorEvent::Which::Paused); })
        .Property("stopped", [event](PlayableDirector& d) { return event(d, DirectorEvent::Which::Stopped); })
        .Method("Play", [](PlayableDirector& d) { d.Play(); })
        .Method("Play", [](PlayableDirector& d, PlayableAsset* a) { d.Play(a); })
        .Method("Pause", [](PlayableDirector& d) { d.Pause(); })
        .Method("Resume", [](PlayableDirector& d) { d.Resume(); })
        .Method("Stop", [](PlayableDirector& d) { d.Stop(); })
        .Method("Evaluate", [](PlayableDirector& d) { d.Evaluate(); })
        .Method("RebuildGraph", [](PlayableDirector& d) { d.RebuildGraph(); })
        .Method("GetGenericBinding", [](const PlayableDirector& d, engine::Object* track) { return d.GetGenericBinding(track); })
        .Method("SetGenericBinding", [](PlayableDirector& d, engine::Object* track, engine::Object* value) {
            // The track object is the key: GetGenericBinding and ClearGenericBinding need the same
            // one to find this value again.
            d.SetGenericBinding(track, value);
        })
        .Method("ClearGenericBinding", [](PlayableDirector& d, engine::Object* track) { d.ClearGenericBinding(track); })
        .Method("SetReferenceValue",
                [](PlayableDirector& d, const std::string& name, engine::Object* value) { d.SetReferenceValue(name, value); })
        .Method("GetReferenceValue",
                [](const PlayableDirector& d, const std::string& name) {
                    // Filled in by the lookup on the next line, so that call has to come before
                    // the tuple is built. Scripts receive value, valid in that order, and the flag
                    // lets them tell a name that is not known from one whose stored value is null.
                    bool valid = false;
                    engine::Object* value = d.GetReferenceValue(name, valid);
                    return std::tuple<engine::Object*, bool>(value, valid);
                })
        .Method("ClearReferenceValue", [](PlayableDirector& d, const std::string& name) { d.ClearReferenceValue(name); });
}

// Registers the value records first, then the cameras, the brain, the path and the objects that
// use them. To change one number inside a record, a script takes the record, edits it and assigns
// it back: lens = cam.m_Lens, lens.FieldOfView = 40, cam.m_Lens = lens. Leaving out the last step
// would lose the edit.
void BindVirtualCameras(engine::lua::State& s) {
    using engine::AxisState;
    using engine::CinemachineBlendDefinition;
    using engine::CinemachineBrain;
    using engine::CinemachineDollyCart;
    using engine::CinemachineFreeLook;
    using engine::CinemachinePath;
    using engine::CinemachineVirtualCamera;
    using engine::CinemachineVirtualCameraBase;
    using engine::FreeLookOrbit;
    using engine::LensSettings;
    using engine::PathPositionUnits;
    using engine::Vector3;

    // Records a script reads, changes and writes back whole.
    Class<LensSettings>(s, "Cinemachine.LensSettings")
        .Ctor<>()
        .Field("FieldOfView", &LensSettings::FieldOfView)
        .Field("OrthographicSize", &LensSettings::OrthographicSize)
        .Field("NearClipPlane", &LensSettings::NearClipPlane)
        .Field("FarClipPlane", &LensSettings::FarClipPlane)
        .Field("Dutch", &LensSettings::Dutch);
    // One input axis with its value, limits and timing. The fields are written as given; nothing
    // here clamps Value to m_MinValue and m_MaxValue.
    Class<AxisState>(s, "Cinemachine.AxisState")
        .Ctor<>()
        .Field("Value", &AxisState::Value)
        .Field("m_MaxSpeed", &AxisState::m_MaxSpeed)
        .Field("m_AccelTime", &AxisState::m_AccelTime)
        .Field("m_DecelTime", &AxisState::m_DecelTime)
        .Field("m_InputAxisName", &AxisState::m_InputAxisName)
        .Field("m_InputAxisValue", &AxisState::m_InputAxisValue)
        .Field("m_InvertInput", &AxisState::m_InvertInput)
        .Field("m_MinValue", &AxisState::m_MinValue)
        .Field("m_MaxValue", &AxisState::m_MaxValue)
        .Field("m_Wrap", &AxisState::m_Wrap);
    // A height and radius pair for one rig of the free-look camera, whose GetOrbit reads a single
    // pair by rig index.
    Class<FreeLookOrbit>(s, "Cinemachine.CinemachineFreeLook.Orbit")
        .Ctor<>()
        .Field("m_Height", &FreeLookOrbit::m_Height)
        .Field("m_Radius", &FreeLookOrbit::m_Radius);
    // Style and time belong together, so a script sets both on one record before it assigns the
    // brain's m_DefaultBlend.
    Class<CinemachineBlendDefinition>(s, "Cinemachine.CinemachineBlendDefinition")
        .Ctor<>()
        .Field("m_Style", &CinemachineBlendDefinition::m_Style)
        .Field("m_Time", &CinemachineBlendDefinition::m_Time);

    // What both camera kinds share, reached through Base. Priority appears twice: m_Priority
    // writes the member directly, while Priority goes through set_Priority. Follow and LookAt
    // exist only in the setter form.
    Class<CinemachineVirtualCameraBase>(s, "Cinemachine.CinemachineVirtualCameraBase")
        .Base<engine::Behaviour>()
        .Field("m_Priority", &CinemachineVirtualCameraBase::m_Priority)
        .Property("Priority", &CinemachineVirtualCameraBase::Priority, &CinemachineVirtualCameraBase::set_Priority)
        .Property("Follow", &CinemachineVirtualCameraBase::Follow, &CinemachineVirtualCameraBase::set_Follow)
        .Property("LookAt", &CinemachineVirtualCameraBase::LookAt, &CinemachineVirtualCameraBase::set_LookAt);
    // Nearly everything is a plain member, written without a check at this level. m_Path is the
    // exception: it is held in a reference, so its getter unwraps it, possibly to null, and its
    // setter takes a plain path pointer. m_PathPosition is to be read together with
    // m_PositionUnits, since the same number marks another spot under another unit.
    Class<CinemachineVirtualCamera>(s, "Cinemachine.CinemachineVirtualCamera")
        .Base<CinemachineVirtualCameraBase>()
        .Field("m_Lens", &CinemachineVirtualCamera::m_Lens)
        .Field("m_Body", &CinemachineVirtualCamera::m_Body)
        .Field("m_Aim", &CinemachineVirtualCamera::m_Aim)
        .Field("m_FollowOffset", &CinemachineVirtualCamera::m_FollowOffset)
        .Field("m_XDamping", &CinemachineVirtualCamera::m_XDamping)
        .Field("m_YDamping", &CinemachineVirtualCamera::m_YDamping)
        .Field("m_ZDamping", &CinemachineVirtualCamera::m_ZDamping)
        .Property("m_Path", [](const CinemachineVirtualCamera& c) { return c.m_Path.get(); },
                  [](CinemachineVirtualCamera& c, CinemachinePath* p) { c.m_Path = p; })
        .Field("m_PathPosition", &CinemachineVirtualCamera::m_PathPosition)
        .Field("m_PositionUnits", &CinemachineVirtualCamera::m_PositionUnits)
        .Field("m_PathOffset", &CinemachineVirtualCamera::m_PathOffset)
        .Field("m_TrackedObjectOffset", &CinemachineVirtualCamera::m_TrackedObjectOffset)
        .Field("m_ScreenX", &CinemachineVirtualCamera::m_ScreenX)
        .Field("m_ScreenY", &CinemachineVirtualCamera::m_ScreenY)
        .Field("m_HorizontalDamping", &CinemachineVirtualCamera::m_HorizontalDamping)
        .Field("m_VerticalDamping", &CinemachineVirtualCamera::m_VerticalDamping)
        .Field("m_DeadZoneWidth", &CinemachineVirtualCamera::m_DeadZoneWidth)
        .Field("m_DeadZoneHeight", &CinemachineVirtualCamera::m_DeadZoneHeight)
        .Field("m_SoftZoneWidth", &CinemachineVirtualCamera::m_SoftZoneWidth)
        .Field("m_SoftZoneHeight", &CinemachineVirtualCamera::m_SoftZoneHeight);
    // The free-look camera under the name the game's scripts give it.
    Class<CinemachineFreeLook>(s, "VirtCamFreeLook")
        .Base<CinemachineVirtualCameraBase>()
        .Field("m_Lens", &CinemachineFreeLook::m_Lens)
        .Field("m_XAxis", &CinemachineFreeLook::m_XAxis)
        .Field("m_YAxis", &CinemachineFreeLook::m_YAxis)
        .Field("m_Orbits", &CinemachineFreeLook::m_Orbits)
        .Field("m_SplineCurvature", &CinemachineFreeLook::m_SplineCurvature)
        .Field("m_BindingMode", &CinemachineFreeLook::m_BindingMode)
        .Field("m_XDamping", &CinemachineFreeLook::m_XDamping)
        .Field("m_YDamping", &CinemachineFreeLook::m_YDamping)
        .Field("m_ZDamping", &CinemachineFreeLook::m_ZDamping)
        .Method("GetOrbit", [](const CinemachineFreeLook& f, int rig) { return f.GetOrbit(rig); });
    // Scripts choose the default blend and whether time scale is ignored. The active camera, the
    // blending flag and the output camera are the brain's own results and have no setter; to bring
    // another camera forward, a script works on the cameras, for instance on their priority.
    Class<CinemachineBrain>(s, "Cinemachine.CinemachineBrain")
        .Base<engine::Behaviour>()
        .Field("m_DefaultBlend", &CinemachineBrain::m_DefaultBlend)
        .Field("m_IgnoreTimeScale", &CinemachineBrain::m_IgnoreTimeScale)
        .Property("ActiveVirtualCamera", [](const CinemachineBrain& b) { return b.ActiveVirtualCamera(); })
        .Property("IsBlending", [](const CinemachineBrain& b) { return b.IsBlending(); })
        .Property("OutputCamera", [](const CinemachineBrain& b) { return b.OutputCamera(); });
    // The plain Evaluate methods take a position in the path's native units, while the AtUnit
    // forms take the unit along with it. The two conversions run in opposite directions: in
    // ToNativePathUnits the unit describes the number given, in FromPathNativeUnits it describes
    // the number wanted. Mixing the forms raises no error, only a wrong place on the path. Apart
    // from m_Looped the path is read-only, waypoints included.
    Class<CinemachinePath>(s, "Cinemachine.CinemachinePath")
        .Base<engine::Behaviour>()
        .Field("m_Looped", &CinemachinePath::m_Looped)
        .Property("MinPos", [](const CinemachinePath& p) { return p.MinPos(); })
        .Property("MaxPos", [](const CinemachinePath& p) { return p.MaxPos(); })
        .Property("PathLength", [](const CinemachinePath& p) { return p.PathLength(); })
        .Property("WaypointCount", [](const CinemachinePath& p) { return static_cast<int>(p.m_Waypoints.size()); })
        .Method("StandardizePos", [](const CinemachinePath& p, float pos) { return p.StandardizePos(pos); })
        .Method("StandardizeUnit", [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.StandardizeUnit(pos, u); })
        .Method("EvaluatePosition", [](const CinemachinePath& p, float pos) { return p.EvaluatePosition(pos); })
        .Method("EvaluateTangent", [](const CinemachinePath& p, float pos) { return p.EvaluateTangent(pos); })
        .Method("EvaluateOrientation", [](const CinemachinePath& p, float pos) { return p.EvaluateOrientation(pos); })
        .Method("EvaluatePositionAtUnit",
                [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.EvaluatePositionAtUnit(pos, u); })
        .Method("EvaluateTangentAtUnit",
                [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.EvaluateTangentAtUnit(pos, u); })
        .Method("EvaluateOrientationAtUnit",
                [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.EvaluateOrientationAtUnit(pos, u); })
        .Method("ToNativePathUnits", [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.ToNativePathUnits(pos, u); })
        .Method("FromPathNativeUnits",
                [](const CinemachinePath& p, float pos, PathPositionUnits u) { return p.FromPathNativeUnits(pos, u); })
        .Method("FindClosestPoint", [](const CinemachinePath& p, Vector3 at) { return p.FindClosestPoint(at); })
        .Method("FindClosestPoint", [](const CinemachinePath& p, Vector3 at, int startSegment, int searchRadius, int steps) {
            // The search settings are passed on unchanged. Scripts give all three or none, as only
            // these two forms are registered.
            return p.FindClosestPoint(at, startSegment, searchRadius, steps);
        });
    // m_Position is a direct write to the member, while SetCartPosition hands the distance to the
    // cart's own method. m_PositionUnits decides what the position number means, so set it before
    // working out a new position. The path is unwrapped and can read as null.
    Class<CinemachineDollyCart>(s, "Cinemachine.CinemachineDollyCart")
        .Base<engine::Behaviour>()
        .Property("m_Path", [](const CinemachineDollyCart& c) { return c.m_Path.get(); },
                  [](CinemachineDollyCart& c, CinemachinePath* p) { c.m_Path = p; })
        .Field("m_UpdateMethod", &CinemachineDollyCart::m_UpdateMethod)
        .Field("m_PositionUnits", &CinemachineDollyCart::m_PositionUnits)
        .Field("m_Speed", &CinemachineDollyCart::m_Speed)
        .Field("m_Position", &CinemachineDollyCart::m_Position)
        .Method("SetCartPosition", [](CinemachineDollyCart& c, float distance) { c.SetCartPosition(distance); });

    // Scripts steer the zoom through the axis and the two scale limits. Scale and freeLook are
    // results to read and cannot be assigned.
    Class<VirtCamFreeLookZoom>(s, "Zirvel.VirtCamFreeLookZoom")
        .Base<engine::Behaviour>()
        .Field("m_ZAxis", &VirtCamFreeLookZoom::m_ZAxis)
        .Field("m_MinScale", &VirtCamFreeLookZoom::m_MinScale)
        .Field("m_MaxScale", &VirtCamFreeLookZoom::m_MaxScale)
        .Property("Scale", [](const VirtCamFreeLookZoom& z) { return z.Scale(); })
        .Property("freeLook", [](const VirtCamFreeLookZoom& z) { return z.freeLook(); });
}

}  // namespace

// The one function here that is visible outside, as both binders sit in an unnamed namespace.
// Neither half names a type that the other registers.
void BindTimelinesAndCameras(engine::lua::State& s) {
    BindTimeline(s);
    BindVirtualCameras(s);
}

}  // namespace zirvel
