// 200 animators, each with two layers (a walk/run blend tree below, a waving arm at half
// weight above), stepped for 300 frames, against a plain loop that evaluates the same curves,
// blends them with the same weights and writes the same transforms.

#include <cmath>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Keyframe;
using engine::Vector3;

constexpr int kAnimators = 200;
// At 1/30 s a frame this is 10 s of animation per benchmark iteration, so each clip wraps many
// times: the 1.0 s walk and the 0.6 s run in a shared 0.84 s cycle, the 0.8 s wave on its own.
constexpr int kFrames = 300;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kSpeed = 0.4f;  // the blend parameter: walk 0.6, run 0.4
constexpr float kUpperWeight = 0.5f;

// Samples one sine period at five evenly spaced keys and gives each key the sine's exact slope in
// value per second. With amplitude 0.2, length 1 and phase 0 the values run 0, 0.2, 0, -0.2, 0 and
// the first tangent is about 1.26. The last key repeats the first up to float rounding, so a
// looping clip has no jump at its end. The length must not be zero, because the tangent divides by
// it.
AnimationCurve Wave(float amplitude, float length, float phase) {
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 4; ++i) {
        const float t = length * i / 4.0f;
        Keyframe k;
        k.time = t;
        k.value = amplitude * std::sin(phase + 6.2831853f * i / 4.0f);
        k.inTangent = k.outTangent = amplitude * 6.2831853f / length * std::cos(phase + 6.2831853f * i / 4.0f);
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

// Keeps a second set of the curves beside the engine clip, so that the plain loop evaluates the
// same keys as the animators.
struct Clip {
    AnimationClip* clip = nullptr;
    // Body position x/y/z, arm euler x/y/z (the upper clip drives the arm only).
    std::vector<AnimationCurve> curves;
};

// Order in the curve list matters to the plain loop. A full clip interleaves position and rotation
// per axis, so axis k has its position at 2k and its rotation at 2k + 1; an arm-only clip has just
// the rotation, at k.
Clip MakeClip(const std::string& name, float length, float amplitude, bool armOnly) {
    Clip c;
    c.clip = AnimationClip::Create(name, length, true);
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        if (!armOnly) {
            AnimationCurve pos = Wave(amplitude, length, 0.3f * i);
            c.clip->SetCurve("Body", std::string("localPosition.") + axes[i], pos);
            c.curves.push_back(pos);
        }
        AnimationCurve rot = Wave(amplitude * 30.0f, length, 1.1f * i);
        c.clip->SetCurve("Body/Arm", std::string("localEulerAngles.") + axes[i], rot);
        c.curves.push_back(rot);
    }
    return c;
}

struct Scene {
    Clip walk, run, wave;
    engine::AnimatorController* controller = nullptr;
    std::vector<engine::Animator*> animators;
    std::vector<engine::Transform*> bodies, arms;

    // Both benchmarks build the same objects and clips, and only the animators are optional. The
    // vectors are appended to and not cleared, so call this once per scene.
    void Build(bool withAnimators) {
        engine::Engine::Reset();
        engine::Debug::SetConsoleOutput(false);
        engine::Engine::Initialize({});
        engine::RegisterAnimTypes();
        walk = MakeClip("walk", 1.0f, 0.2f, false);
        run = MakeClip("run", 0.6f, 0.35f, false);
        wave = MakeClip("wave", 0.8f, 0.5f, true);
        controller = engine::ScriptableObject::CreateInstance<engine::AnimatorController>();
        engine::AnimatorControllerParameter speed;
        speed.name = "Speed";
        controller->parameters = {speed};
        engine::AnimatorControllerLayer base;
        base.name = "Base Layer";
        engine::AnimatorState move;
        move.name = "Move";
        move.blendTree.blendParameter = "Speed";
        // Thresholds 0 and 1 make the parameter itself the run weight. The plain loop relies on
        // this when it uses 1 - kSpeed and kSpeed as its weights.
        move.blendTree.children = {{walk.clip, 0.0f, 1.0f}, {run.clip, 1.0f, 1.0f}};
        base.states = {move};
        engine::AnimatorControllerLayer upper;
        upper.name = "Upper";
        upper.defaultWeight = kUpperWeight;
        engine::AnimatorState waving;
        waving.name = "Wave";
        waving.motion = wave.clip;
        upper.states = {waving};
        controller->layers = {base, upper};
        for (int i = 0; i < kAnimators; ++i) {
            engine::GameObject* go = engine::GameObject::Create("actor");
            // The clips address their targets by the paths "Body" and "Body/Arm" below the
            // animator's object, so these names and the nesting must match MakeClip.
            engine::GameObject* body = engine::GameObject::Create("Body");
            engine::GameObject* arm = engine::GameObject::Create("Arm");
            body->transform()->SetParent(go->transform(), false);
            arm->transform()->SetParent(body->transform(), false);
            bodies.push_back(body->transform());
            arms.push_back(arm->transform());
            if (withAnimators) {
                auto* a = go->AddComponent<engine::Animator>();
                a->set_runtimeAnimatorController(controller);
                a->SetFloat("Speed", kSpeed);
                animators.push_back(a);
            }
        }
        engine::Engine::Step(kFrame);  // the animators start their default states
    }
};

void BM_Animators(benchmark::State& state) {
    Scene s;
    s.Build(true);
    for (auto _ : state) {
        // Ticks the animators directly instead of stepping the engine, so the rest of a frame's
        // work stays out of the measured time.
        for (int f = 0; f < kFrames; ++f) engine::Animator::TickAll(kFrame);
    }
    benchmark::DoNotOptimize(s.bodies.front()->localPosition());
    engine::Engine::Reset();
}

void BM_PlainCurveLoop(benchmark::State& state) {
    Scene s;
    s.Build(false);
    // Clocks carry over from one iteration to the next; the fmod calls below bring them back into
    // clip range.
    std::vector<float> times(kAnimators, 0.0f);
    const float wWalk = 1.0f - kSpeed, wRun = kSpeed;
    // The blend tree plays its clips in step: one normalised time, the length weighted.
    const float blendLength = wWalk * s.walk.clip->length + wRun * s.run.clip->length;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < kAnimators; ++i) {
                float& t = times[static_cast<size_t>(i)];
                t += kFrame;
                // At t = 1.05, 1.05 / 0.84 leaves n = 0.25, so walk is sampled at 0.25 s and run
                // at 0.15 s.
                const float n = std::fmod(t / blendLength, 1.0f);
                const float tw = n * s.walk.clip->length, tr = n * s.run.clip->length;
                const float tu = std::fmod(t, s.wave.clip->length);
                Vector3 pos, euler, wave;
                for (int k = 0; k < 3; ++k) {
                    pos[k] = wWalk * s.walk.curves[2 * k].Evaluate(tw) + wRun * s.run.curves[2 * k].Evaluate(tr);
                    euler[k] = wWalk * s.walk.curves[2 * k + 1].Evaluate(tw) + wRun * s.run.curves[2 * k + 1].Evaluate(tr);
                    wave[k] = s.wave.curves[k].Evaluate(tu);
                    // Moves the blended arm angle towards the wave by the upper layer's weight: 10
                    // and 30 degrees give 20 at half weight. Position has no such step because the
                    // wave clip has no body curves.
                    euler[k] += (wave[k] - euler[k]) * kUpperWeight;
                }
                s.bodies[static_cast<size_t>(i)]->set_localPosition(pos);
                s.arms[static_cast<size_t>(i)]->set_localEulerAngles(euler);
            }
        }
    }
    benchmark::DoNotOptimize(s.bodies.front()->localPosition());
    engine::Engine::Reset();
}

BENCHMARK(BM_Animators)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCurveLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The names must equal the registered benchmark names, or the pair counts as not measured and
    // the program returns 1.
    return bench::RunWithRatios(
        argc, argv, {{"200 animators x 2 layers x blend tree, 300 frames, against plain curves", "BM_Animators", "BM_PlainCurveLoop", 2.0}});
}
