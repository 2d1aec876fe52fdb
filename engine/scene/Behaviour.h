#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {

class Behaviour;

namespace detail {

enum CallbackBits : uint8_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsFixedUpdate = 4,
    kCallsAll = 7,
};

template <class C>
constexpr bool DeclaredInBehaviour(void (C::*)()) {
    return std::is_same_v<C, Behaviour>;
}

// Whether T (or a class between it and Behaviour) overrides the frame callbacks: &T::Update
// names the class that declares the function it finds. The probe derives from T so that
// protected overrides count as well; private overrides do not compile (make them public or
// protected).
template <class T>
struct CallbackProbe : T {
    static constexpr uint8_t mask() {
        return (DeclaredInBehaviour(&CallbackProbe::Update) ? 0 : kCallsUpdate) |
               (DeclaredInBehaviour(&CallbackProbe::LateUpdate) ? 0 : kCallsLateUpdate) |
               (DeclaredInBehaviour(&CallbackProbe::FixedUpdate) ? 0 : kCallsFixedUpdate);
    }
};

template <class T>
constexpr uint8_t CallbackMaskOf() {
    if constexpr (std::is_final_v<T>) {
        return (DeclaredInBehaviour(&T::Update) ? 0 : kCallsUpdate) |
               (DeclaredInBehaviour(&T::LateUpdate) ? 0 : kCallsLateUpdate) |
               (DeclaredInBehaviour(&T::FixedUpdate) ? 0 : kCallsFixedUpdate);
    } else {
        return CallbackProbe<T>::mask();
    }
}

class FrameLists;
class RoutineScheduler;

}  // namespace detail

// A component with an enabled flag that takes part in the frame loop and hosts routines.
//   Start        once, before the first Update, in the first update phase after the behaviour
//                became enabled and active (never inside AddComponent);
//   Update       every frame while enabled and active, in creation order;
//   LateUpdate   after the frame's routines and animation;
//   FixedUpdate  at every fixed step.
// Behaviours that do not override Update, LateUpdate or FixedUpdate are not called for them.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}

    // Runs the routine now up to its first wait and returns its handle. Refused (with an error,
    // null handle) when the object is not active in the hierarchy. A routine ends when it
    // returns, is stopped, its behaviour is destroyed or its object becomes inactive; disabling
    // the behaviour alone does not end it.
    Coroutine StartCoroutine(Routine routine);
    // Stops a routine this behaviour started; other handles are ignored.
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();
    // Routines of this behaviour that have not ended.
    size_t runningRoutineCount() const { return m_routines.size(); }

protected:
    Behaviour() = default;

    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnObjectDeactivated() override;
    void OnTeardown() override;

private:
    friend class detail::FrameLists;
    friend class detail::RoutineScheduler;
    friend class GameObject;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);

    uint8_t m_callbacks = detail::kCallsAll;
    bool m_started = false;
    int32_t m_startIndex = -1;  // position in the start queue
    // Positions in the frame lists (update, late update, fixed update); -1 when absent.
    int32_t m_listIndex[3] = {-1, -1, -1};
    // Slots of this behaviour's running routines.
    std::vector<uint32_t> m_routines;
};

}  // namespace engine
