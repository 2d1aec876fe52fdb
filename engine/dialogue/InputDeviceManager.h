#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"

namespace engine::dialogue {

// The dialogue system's view of the player's input. Its axis reader can be replaced (on-screen
// controls put their own axes there); the default reads the engine's input axes. One manager is
// current: the last one woken.
class InputDeviceManager : public Behaviour {
    ZIRVEL_TYPE(InputDeviceManager, Behaviour)

public:
    using AxisReader = std::function<float(const std::string& axisName)>;

    static void Describe(TypeBuilder<InputDeviceManager>&) {}

    static InputDeviceManager* instance();
    // The current manager's reading; 0 when there is no manager.
    static float GetAxis(const std::string& axisName);
    static float DefaultGetAxis(const std::string& axisName);

    // Replaced by whoever feeds the axes; an empty reader falls back to the default.
    AxisReader GetInputAxis = &DefaultGetAxis;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine::dialogue
