#pragma once

#include <cstdint>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"

namespace engine {

// Seedable xorshift128 generator. Not thread-safe: each thread that needs numbers keeps its
// own instance; the default one belongs to the main thread.
class RandomGenerator {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    RandomGenerator() { InitState(0); }
    explicit RandomGenerator(int seed) { InitState(seed); }

    // The same seed gives the same sequence.
    void InitState(int seed);
    State state() const { return m_state; }
    // A state of all zeros would only ever give zeros; it is replaced by the seed-0 state.
    void set_state(State s);

    // Next raw 32-bit number.
    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included (either order).
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // Uniformly distributed rotation.
    Quaternion rotation();

private:
    State m_state{};
};

// The engine's default generator, seeded from the system at start; tests seed it.
class Random {
public:
    static RandomGenerator& Default();

    static void InitState(int seed) { Default().InitState(seed); }
    static RandomGenerator::State state() { return Default().state(); }
    static void set_state(RandomGenerator::State s) { Default().set_state(s); }
    static float value() { return Default().value(); }
    static float Range(float min, float max) { return Default().Range(min, max); }
    static int Range(int min, int max) { return Default().Range(min, max); }
    static Vector2 insideUnitCircle() { return Default().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Default().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Default().onUnitSphere(); }
    static Quaternion rotation() { return Default().rotation(); }
};

}  // namespace engine
