#include "engine/base/Random.h"

#include <cmath>
#include <random>

namespace engine {

void RandomGenerator::InitState(int seed) {
    // Each word from the previous one by the multiplier of the Mersenne Twister's seeding.
    m_state.s0 = static_cast<uint32_t>(seed);
    m_state.s1 = m_state.s0 * 1812433253u + 1u;
    m_state.s2 = m_state.s1 * 1812433253u + 1u;
    m_state.s3 = m_state.s2 * 1812433253u + 1u;
}

void RandomGenerator::set_state(State s) {
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
        InitState(0);
        return;
    }
    m_state = s;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = m_state.s0 ^ (m_state.s0 << 11);
    m_state.s0 = m_state.s1;
    m_state.s1 = m_state.s2;
    m_state.s2 = m_state.s3;
    m_state.s3 = m_state.s3 ^ (m_state.s3 >> 19) ^ t ^ (t >> 8);
    return m_state.s3;
}

float RandomGenerator::value() {
    // 23 bits over 2^23 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float RandomGenerator::Range(float min, float max) {
    float t = value();
    return t * max + (1.0f - t) * min;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Unsigned difference: a span over the whole int range does not overflow.
    uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    return static_cast<int>(static_cast<uint32_t>(min) + NextUInt() % span);
}

Vector2 RandomGenerator::insideUnitCircle() {
    // Angle and square-root radius give a uniform density over the disc.
    float angle = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(value());
    return Vector2(r * std::cos(angle), r * std::sin(angle));
}

Vector3 RandomGenerator::onUnitSphere() {
    // Uniform height and angle give a uniform density over the sphere.
    float z = Range(-1.0f, 1.0f);
    float angle = value() * 2.0f * Mathf::PI;
    float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3 RandomGenerator::insideUnitSphere() {
    float r = std::cbrt(value());
    return onUnitSphere() * r;
}

Quaternion RandomGenerator::rotation() {
    // Uniform over rotations (three uniforms mapped onto the unit 4-sphere).
    float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize(Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

RandomGenerator& Random::Default() {
    static RandomGenerator generator(static_cast<int>(std::random_device{}()));
    return generator;
}

}  // namespace engine
