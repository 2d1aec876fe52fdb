// Spring bones against the plain way to the same end:
//   spring bones   20 actors with 80 spring bones (10 strands of 8) and 12 colliders (6 spheres,
//                  6 capsules) each, their roots swaying, stepped for 300 frames by their
//                  managers, against one loop over flat arrays doing the same pose chain, verlet
//                  step, length constraint, collision pushes and aiming

#include "BenchRatio.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "actor/ActorTypes.h"
#include "actor/SpringManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The counts size both sides alike: 20 * 10 * 8 = 1600 moving tips in the flat arrays, and 20 * 10
// = 200 strand ends kept from the scene.
constexpr int kActors = 20;
constexpr int kStrands = 10;
constexpr int kLinks = 8;
constexpr int kSpheres = 6;
constexpr int kCapsules = 6;
constexpr int kFrames = 300;
constexpr float kLink = 0.05f;
constexpr float kStiffness = 0.01f;
constexpr float kDrag = 0.4f;
constexpr float kTipRadius = 0.02f;
const Vector3 kAxis(0.0f, -1.0f, 0.0f);
const Vector3 kSpringForce(0.0f, -0.0001f, 0.0f);

// The strands hang from a ring of radius 0.12 at height 1.6, 36 degrees apart, in the actor's own
// space. Eight links of 0.05 reach down to 1.2, past the spheres at 1.45.
Vector3 StrandBase(int s) {
    const float a = 6.2831853f * static_cast<float>(s) / kStrands;
    return {0.12f * std::cos(a), 1.6f, 0.12f * std::sin(a)};
}
Vector3 SphereCentre(int c) {
    // The added half step puts the first sphere at 30 degrees, close to strand 1 at 36, so that
    // strand starts within reach of a collider.
    const float a = 6.2831853f * (static_cast<float>(c) + 0.5f) / kSpheres;
    return {0.13f * std::cos(a), 1.45f, 0.13f * std::sin(a)};
}
// Takes the capsule's own index from 0, so the scene loop subtracts kSpheres first. Heights run
// from 1.0 to 1.5 on the actor's axis.
Vector3 CapsuleCentre(int c) { return {0.0f, 1.0f + 0.1f * static_cast<float>(c), 0.0f}; }
constexpr float kSphereRadius = 0.04f;
constexpr float kCapsuleLength = 0.15f;
constexpr float kCapsuleStart = 0.1f;
constexpr float kCapsuleEnd = 0.12f;
// Five actors to a row: actor 7 stands at x = 7 % 5 - 2 = 0 and z = 3 + 7 / 5 = 4.
Vector3 ActorPosition(int a) { return {static_cast<float>(a % 5) - 2.0f, 0.0f, 3.0f + static_cast<float>(a / 5)}; }
// The yaw depends on nothing but actor and frame, so both sides see the same motion in every run.
// It swings up to 40 degrees each way, and the actor number shifts the phase, so at frame 0 actor
// 1 already stands at about 34 degrees.
Quaternion Sway(int a, int frame) {
    return Quaternion::Euler(0.0f, 40.0f * std::sin(0.15f * static_cast<float>(frame) + static_cast<float>(a)), 0.0f);
}

struct Scene {
    std::vector<engine::Transform*> roots;
    std::vector<zirvel::SpringManager*> managers;
    std::vector<engine::Transform*> tips;  // the last link's tip of each strand, actor by actor
};

// Built on the first call and kept for the whole process, so the check in main and the benchmark
// share one scene. Whoever runs it has to put it back to rest for the next user.
Scene& TheScene() {
    static Scene scene = [] {
        engine::Engine::Initialize({});
        zirvel::RegisterActorTypes();
        engine::GameObject* cam = engine::GameObject::Create("cam");
        cam->set_tag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform()->set_position({0.0f, 1.5f, -6.0f});
        Scene s;
        for (int a = 0; a < kActors; ++a) {
            engine::GameObject* root = engine::GameObject::Create("actor" + std::to_string(a));
            root->transform()->set_position(ActorPosition(a));
            auto* m = root->AddComponent<zirvel::SpringManager>();
            m->stiffnessForce = kStiffness;
            m->dragForce = kDrag;
            for (int c = 0; c < kSpheres + kCapsules; ++c) {
                engine::GameObject* go = engine::GameObject::Create("collider" + std::to_string(c));
                go->transform()->SetParent(root->transform(), false);
                zirvel::SpringCollider* col = nullptr;
                if (c < kSpheres) {
                    go->transform()->set_localPosition(SphereCentre(c));
                    auto* sphere = go->AddComponent<zirvel::SpringSphereCollider>();
                    sphere->radius = kSphereRadius;
                    col = sphere;
                } else {
                    go->transform()->set_localPosition(CapsuleCentre(c - kSpheres));
                    auto* capsule = go->AddComponent<zirvel::SpringCapsuleCollider>();
                    capsule->length = kCapsuleLength;
                    capsule->startRadius = kCapsuleStart;
                    capsule->endRadius = kCapsuleEnd;
                    col = capsule;
                }
                // The bones below carry this same part in their collisionFlag; the two settings
                // have to stay in step.
                col->part = zirvel::ColliderPart::Head;
                m->springColliders.emplace_back(col);
            }
            for (int st = 0; st < kStrands; ++st) {
                engine::Transform* parent = root->transform();
                std::vector<zirvel::SpringBone*> links;
                // One node more than there are bones: the ninth carries no SpringBone and serves
                // as the child of the eighth, which makes it the strand's tip.
                for (int i = 0; i <= kLinks; ++i) {
                    engine::GameObject* go = engine::GameObject::Create("s" + std::to_string(st) + "_" + std::to_string(i));
                    go->transform()->SetParent(parent, false);
                    // The first node sits on the ring, relative to the root; each later one hangs
                    // one link below its parent.
                    go->transform()->set_localPosition(i == 0 ? StrandBase(st) : Vector3(0.0f, -kLink, 0.0f));
                    if (!links.empty()) links.back()->child = go->transform();
                    if (i < kLinks) {
                        auto* b = go->AddComponent<zirvel::SpringBone>();
                        b->boneAxis = kAxis;
                        b->radius = kTipRadius;
                        b->collisionFlag = zirvel::ColliderPart::Head;
                        links.push_back(b);
                    } else {
                        s.tips.push_back(go->transform());
                    }
                    parent = go->transform();
                }
                for (zirvel::SpringBone* b : links) {
                    m->springBones.emplace_back(b);
                    // No engine step runs in this benchmark, so Start is called by hand, after the
                    // whole strand has its child links and settings.
                    b->Start();
                }
            }
            m->ResetSpringBones();
            // Roots and managers are pushed together, so one actor number indexes both. The tips
            // are found at actor * kStrands + strand.
            s.roots.push_back(root->transform());
            s.managers.push_back(m);
        }
        return s;
    }();
    return scene;
}

void RunOurs(Scene& s) {
    for (int f = 0; f < kFrames; ++f)
        for (int a = 0; a < kActors; ++a) {
            // The root turns before its manager updates, so the bones work from this frame's pose,
            // as the flat loop does with its q.
            s.roots[static_cast<size_t>(a)]->set_rotation(Sway(a, f));
            s.managers[static_cast<size_t>(a)]->LateUpdate();
        }
}

void ResetOurs(Scene& s) {
    for (int a = 0; a < kActors; ++a) {
        // The rotation goes back first, so the manager resets its bones under an unturned root,
        // the same pose ResetFlat lays out.
        s.roots[static_cast<size_t>(a)]->set_rotation(Quaternion::identity);
        s.managers[static_cast<size_t>(a)]->ResetSpringBones();
    }
}

// The same simulation over flat arrays: per actor its pose, per link its tip state.
struct Flat {
    // These two are the only state carried from frame to frame; a tip's velocity is the difference
    // between them.
    std::vector<Vector3> curr, prev;           // tips, kActors * kStrands * kLinks
    std::vector<Vector3> sphere, capStart, capEnd;  // world colliders of the actor being stepped
    std::vector<Quaternion> finalRot;           // aimed world rotation of each link
    std::vector<Vector3> pos;                   // world position of each link
    float length = kLink;
};

// Puts every strand straight down and at rest. The arrays keep their sizes, so after the first
// call assign reuses their storage.
void ResetFlat(Flat& fl) {
    const size_t n = static_cast<size_t>(kActors * kStrands * kLinks);
    fl.curr.assign(n, {});
    fl.prev.assign(n, {});
    fl.finalRot.assign(static_cast<size_t>(kLinks), Quaternion::identity);
    fl.pos.assign(static_cast<size_t>(kLinks), {});
    fl.sphere.assign(kSpheres, {});
    fl.capStart.assign(kCapsules, {});
    fl.capEnd.assign(kCapsules, {});
    for (int a = 0; a < kActors; ++a)
        for (int st = 0; st < kStrands; ++st)
            for (int i = 0; i < kLinks; ++i) {
                // Actor, strand and link flatten in that order: actor 1, strand 2, link 3 gives (1
                // * 10 + 2) * 8 + 3 = 99. RunFlat and SameStrands rely on the same formula.
                const size_t k = static_cast<size_t>((a * kStrands + st) * kLinks + i);
                // The entry is the link's far end, hence i + 1: link 3 ends 0.2 below its base, at
                // height 1.4.
                fl.curr[k] = ActorPosition(a) + StrandBase(st) + Vector3(0.0f, -kLink * static_cast<float>(i + 1), 0.0f);
                // Equal positions mean no starting velocity.
                fl.prev[k] = fl.curr[k];
            }
}

// Moves p out to the surface of the sphere if it lies inside or exactly on it, and tells whether
// it did, since a push breaks the link length and the caller must restore it.
inline bool Push(const Vector3& centre, float r, Vector3& p) {
    const Vector3 d = p - centre;
    if (d.sqrMagnitude() > r * r) return false;
    p = centre + d.normalized() * r;
    return true;
}

void RunFlat(Flat& fl) {
    constexpr float dt = 1.0f / 60.0f;
    // Forces are scaled by this and later multiplied by dt * dt, so the time step cancels out:
    // stiffness moves a tip 0.01 along its aim each frame, whatever dt is.
    constexpr float invDt2 = 1.0f / (dt * dt);
    for (int f = 0; f < kFrames; ++f)
        for (int a = 0; a < kActors; ++a) {
            const Quaternion q = Sway(a, f);
            const Vector3 r = ActorPosition(a);
            // World colliders are worked out once per actor and frame, then shared by its 80
            // links.
            for (int c = 0; c < kSpheres; ++c) fl.sphere[static_cast<size_t>(c)] = r + q * SphereCentre(c);
            for (int c = 0; c < kCapsules; ++c) {
                const Vector3 centre = r + q * CapsuleCentre(c);
                // The length is laid off to both sides of the centre along the actor's x axis, so
                // the segment is 0.3 long and never degenerate, which the division by its squared
                // length needs.
                const Vector3 half = q * Vector3(kCapsuleLength, 0.0f, 0.0f);
                fl.capStart[static_cast<size_t>(c)] = centre - half;
                fl.capEnd[static_cast<size_t>(c)] = centre + half;
            }
            for (int st = 0; st < kStrands; ++st) {
                // Each strand starts again from the root. Links must go from base to tip, because
                // each one takes its position and rest direction from the parent's newly aimed
                // rotation.
                Quaternion parentRot = q;
                Vector3 parentPos = r;
                Vector3 offset = StrandBase(st);
                for (int i = 0; i < kLinks; ++i) {
                    const size_t k = static_cast<size_t>((a * kStrands + st) * kLinks + i);
                    const Vector3 p = parentPos + parentRot * offset;
                    const Quaternion rot = parentRot;
                    const Vector3 aim = rot * kAxis;
                    Vector3 force = aim * (kStiffness * invDt2);
                    // Points against the last movement: with drag 0.4 a tip keeps 0.6 of its
                    // previous step.
                    force += (fl.prev[k] - fl.curr[k]) * (kDrag * invDt2);
                    force += kSpringForce * (kDrag * invDt2);
                    const Vector3 old = fl.curr[k];
                    Vector3 c = fl.curr[k] * 2.0f - fl.prev[k] + force * (dt * dt);
                    // The verlet step ignores the link length, so the tip is drawn back to exactly
                    // one link from p.
                    c = p + (c - p).normalized() * fl.length;
                    const float br = kTipRadius;
                    for (int s = 0; s < kSpheres; ++s)
                        if (Push(fl.sphere[static_cast<size_t>(s)], kSphereRadius + br, c)) c = p + (c - p).normalized() * fl.length;
                    for (int s = 0; s < kCapsules; ++s) {
                        const Vector3 a0 = fl.capStart[static_cast<size_t>(s)];
                        const Vector3 seg = fl.capEnd[static_cast<size_t>(s)] - a0;
                        float t = Vector3::Dot(c - a0, seg) / seg.sqrMagnitude();
                        // Clamping to the segment gives the round ends: beyond either end the
                        // nearest point is the end itself.
                        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
                        // The radius grows along the capsule: halfway it is 0.11, and 0.13 with
                        // the tip radius added.
                        const float rad = kCapsuleStart + (kCapsuleEnd - kCapsuleStart) * t;
                        if (Push(a0 + seg * t, rad + br, c)) c = p + (c - p).normalized() * fl.length;
                    }
                    fl.curr[k] = c;
                    // Keeps the position from before the step, so pushes and the length constraint
                    // count as movement in the next frame.
                    fl.prev[k] = old;
                    // Turns the link by the arc from its rest direction to the actual tip. This
                    // becomes the next link's parent rotation, which is how a bend travels down
                    // the strand.
                    parentRot = Quaternion::FromToRotation(aim, c - p) * rot;
                    parentPos = p;
                    offset = Vector3(0.0f, -kLink, 0.0f);
                }
            }
        }
}

Flat& TheFlat() {
    static Flat fl = [] {
        Flat f;
        ResetFlat(f);
        return f;
    }();
    return fl;
}

void BM_SpringBones(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        RunOurs(s);
        // Resetting stays outside the measured time, and each iteration starts from rest.
        state.PauseTiming();
        ResetOurs(s);
        state.ResumeTiming();
    }
    // Reads one resulting position so the work counts as used.
    benchmark::DoNotOptimize(s.tips[7]->position().x);
}

void BM_FlatArrays(benchmark::State& state) {
    Flat& fl = TheFlat();
    for (auto _ : state) {
        RunFlat(fl);
        state.PauseTiming();
        ResetFlat(fl);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fl.curr[7].x);
}

BENCHMARK(BM_SpringBones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatArrays)->Unit(benchmark::kMillisecond);

// Both ways must end with the same strands: 300 frames each way, every last tip compared.
bool SameStrands() {
    Scene& s = TheScene();
    Flat& fl = TheFlat();
    // Both sides start from rest, or leftovers of an earlier run would show up as a difference.
    ResetOurs(s);
    ResetFlat(fl);
    RunOurs(s);
    RunFlat(fl);
    float worst = 0.0f;
    for (int a = 0; a < kActors; ++a)
        for (int st = 0; st < kStrands; ++st) {
            // The last link of the strand, to match the scene's tips: index 7 for the first
            // strand, 15 for the second. Errors higher up carry down to it.
            const size_t k = static_cast<size_t>((a * kStrands + st) * kLinks + kLinks - 1);
            const Vector3 ours = s.tips[static_cast<size_t>(a * kStrands + st)]->position();
            worst = std::fmax(worst, (ours - fl.curr[k]).magnitude());
        }
    // The benchmarks reset after a run, not before it, so the first iteration depends on this.
    ResetOurs(s);
    ResetFlat(fl);
    // The tolerance is a fiftieth of a link's length.
    if (worst > 1e-3f) std::printf("spring bones: the two ways differ by %g at a tip\n", static_cast<double>(worst));
    return worst <= 1e-3f;
}

}  // namespace

int main(int argc, char** argv) {
    // Timings are compared only once both ways agree; otherwise the program ends with status 1 and
    // measures nothing.
    if (!SameStrands()) return 1;
    return bench::RunWithRatios(argc, argv, {{"spring bones vs flat arrays", "BM_SpringBones", "BM_FlatArrays", 1.5}});
}
