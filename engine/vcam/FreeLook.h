#pragma once

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

// One axis a player steers: `Value` moves by `m_InputAxisValue` (-1..1) times `m_MaxSpeed` per
// second, reaching full speed in `m_AccelTime` seconds and stopping in `m_DecelTime`, and stays
// within [`m_MinValue`, `m_MaxValue`], wrapping round when `m_Wrap`. With a non-empty
// `m_InputAxisName` the input value is read from that input axis on every update (clear the name
// to drive the input value from code). `m_InvertInput` turns the input round.
struct AxisState {
    float Value = 0.0f;
    float m_MaxSpeed = 300.0f;
    float m_AccelTime = 0.1f;
    float m_DecelTime = 0.1f;
    std::string m_InputAxisName;
    float m_InputAxisValue = 0.0f;
    bool m_InvertInput = false;
    float m_MinValue = -180.0f;
    float m_MaxValue = 180.0f;
    bool m_Wrap = true;

    static void Describe(TypeBuilder<AxisState>& t) {
        t.Field("Value", &AxisState::Value)
            .Field("m_MaxSpeed", &AxisState::m_MaxSpeed)
            .Field("m_AccelTime", &AxisState::m_AccelTime)
            .Field("m_DecelTime", &AxisState::m_DecelTime)
            .Field("m_InputAxisName", &AxisState::m_InputAxisName)
            .Field("m_InputAxisValue", &AxisState::m_InputAxisValue)
            .Field("m_InvertInput", &AxisState::m_InvertInput)
            .Field("m_MinValue", &AxisState::m_MinValue)
            .Field("m_MaxValue", &AxisState::m_MaxValue)
            .Field("m_Wrap", &AxisState::m_Wrap);
    }

    // Reads the named input, moves the value by `deltaTime` seconds (< 0: no motion, the speed
    // starts again from rest) and keeps it in range. True when the value changed.
    bool Update(float deltaTime);
    // The value brought into range (wrapped or clamped); the range's low end when it is not finite.
    float Standardize(float value) const;
    // Where the value sits in its range, 0..1 (0 when the range is empty).
    float Normalized() const;

    // Reads an input axis by name; the engine's input axes unless a game replaces it (a game that
    // has its own virtual sticks points this at them). Null reads 0.
    using InputReader = float (*)(const std::string& axisName);
    static InputReader& GetInputAxis();

    float m_currentSpeed = 0.0f;  // runtime only
};

// A ring around the target: `m_Height` above it and `m_Radius` from it.
struct FreeLookOrbit {
    float m_Height = 0.0f;
    float m_Radius = 1.0f;

    static void Describe(TypeBuilder<FreeLookOrbit>& t) {
        t.Field("m_Height", &FreeLookOrbit::m_Height).Field("m_Radius", &FreeLookOrbit::m_Radius);
    }
};

// A camera that orbits its follow target on three rings (the rigs: top, middle, bottom in
// `m_Orbits`). The X axis is the heading in degrees round the target (0 looks along the world's
// +z, or the target's forward when the binding mode locks to it); the Y axis picks the height
// between the rings, 0 the bottom, 0.5 the middle and 1 the top, along a curve through the three
// rings that `m_SplineCurvature` rounds (0: straight between them). The camera looks at the
// look-at target (the follow target without one). The follow point is damped per world axis by
// `m_XDamping`, `m_YDamping`, `m_ZDamping` (seconds to cover 99% of the way; steering an axis is
// not damped). Ring sizes are multiplied by the orbit scale (1 unless a zoom beside it sets one).
// An orbit list with fewer than three rings repeats its last one; an empty list uses the defaults.
class CinemachineFreeLook : public CinemachineVirtualCameraBase {
    ZIRVEL_TYPE(CinemachineFreeLook, CinemachineVirtualCameraBase)

public:
    enum class BindingMode { WorldSpace = 0, LockToTargetWithWorldUp = 1, LockToTarget = 2 };
    enum Rig { Top = 0, Middle = 1, Bottom = 2 };

    static void Describe(TypeBuilder<CinemachineFreeLook>& t) {
        t.Field("m_Lens", &CinemachineFreeLook::m_Lens)
            .Field("m_XAxis", &CinemachineFreeLook::m_XAxis)
            .Field("m_YAxis", &CinemachineFreeLook::m_YAxis)
            .Field("m_Orbits", &CinemachineFreeLook::m_Orbits)
            .Field("m_SplineCurvature", &CinemachineFreeLook::m_SplineCurvature)
            .Field("m_BindingMode", &CinemachineFreeLook::m_BindingMode)
            .Field("m_XDamping", &CinemachineFreeLook::m_XDamping)
            .Field("m_YDamping", &CinemachineFreeLook::m_YDamping)
            .Field("m_ZDamping", &CinemachineFreeLook::m_ZDamping);
    }

    CinemachineFreeLook();

    LensSettings m_Lens;
    AxisState m_XAxis;
    AxisState m_YAxis;
    std::vector<FreeLookOrbit> m_Orbits;
    float m_SplineCurvature = 0.2f;
    BindingMode m_BindingMode = BindingMode::LockToTargetWithWorldUp;
    float m_XDamping = 1.0f;
    float m_YDamping = 1.0f;
    float m_ZDamping = 1.0f;

    // The ring of a rig as it is used (scaled); a rig outside 0..2 reads the middle one.
    FreeLookOrbit GetOrbit(int rig) const;
    // Height and radius on the curve at a Y value (clamped to 0..1), scaled.
    FreeLookOrbit OrbitAt(float y) const;

    float orbitScale() const { return m_orbitScale; }
    void set_orbitScale(float scale) { m_orbitScale = scale; }

    // Steers both axes by `deltaTime`, then places and turns the camera.
    void UpdateCameraState(float deltaTime) override;

private:
    float m_orbitScale = 1.0f;
    Vector3 m_anchor;  // the damped follow point
};

// The name the game's scripts know the free-look camera by.
using VirtCamFreeLook = CinemachineFreeLook;

}  // namespace engine
