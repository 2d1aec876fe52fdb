// Face bones against the plain way to the same end:
//   face bones   100 face codes applied to a skeleton with 1,000 bone controls (decoding each
//                code, then every bone group with its weight, controls sharing a bone kept in
//                step), against writing the same final bone values to the transforms directly

#include "BenchRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "actor/ActorSkeleton.h"
#include "actor/FaceBoneControl.h"
#include "actor/FaceCode.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace zirvel::KneadFace;

// Times applying face codes to a skeleton through its bone controls against writing the same end
// values straight to the same transforms. TheRig builds the skeleton, the control table, the
// random codes and the expected value of each control for each code once; both benchmarks and
// SameBones share that rig. The expected values are worked out from the decoded codes, so the
// direct writer carries no decoding or weighting cost. SameBones runs first in main, which builds
// the rig before timing starts and ends the program with code 1 if the bones differ.
constexpr int kCodes = 100;
constexpr int kControls = 1000;
constexpr int kBones = kControls / 2;  // two controls on every bone
// 1,000 controls do not divide evenly over 307 groups: 1000 = 3 * 307 + 79, so groups 0 to 78 hold
// four controls and the others three.
constexpr int kGroups = zirvel::FaceCodeLayout::FaceBoneCount;

// Control i acts on bone i / 2: the first of a bone moves it up or turns it, the second
// widens it. Control i belongs to group i % 307.
FaceModifyType TypeOf(int i) {
    // The two controls of a bone never write the same channel, so neither overwrites the other.
    // Bone 0 gets PositionY from control 0 and ScaleX from control 1; bone 1 gets Rotation from
    // control 2 and ScaleX from control 3.
    if (i % 2 == 1) return FaceModifyType::ScaleX;
    return (i / 2) % 2 == 0 ? FaceModifyType::PositionY : FaceModifyType::Rotation;
}
// Unit quaternions for -45 and +45 degrees about Z: z is the sine and w the cosine of half the
// angle, 22.5 degrees.
const engine::Quaternion kMinRot(0, 0, -0.38268343f, 0.92387953f);
const engine::Quaternion kMaxRot(0, 0, 0.38268343f, 0.92387953f);

struct Rig {
    engine::GameObject* actor = nullptr;
    // Indexed by bone number, so control i finds its transform at i / 2.
    std::vector<engine::Transform*> bones;
    FaceBoneControl* control = nullptr;
    std::vector<std::string> codes;
    // Per code, per control: the value the direct writer puts on the bone.
    std::vector<std::vector<float>> linear;
    // Holds identity for controls that do not rotate, just as linear holds 0 for those that do;
    // TypeOf(i) says which of the two tables counts.
    std::vector<std::vector<engine::Quaternion>> turns;
};

// Does not clamp t; callers pass the absolute value of a weight, which stays within 0 to 1.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Rig& TheRig() {
    // A function-local static, so the lambda runs on the first call and later calls return the
    // same rig, with the bones as the previous user left them.
    static Rig rig = [] {
        engine::Engine::Initialize({});
        Rig r;
        r.actor = engine::GameObject::Create("actor");
        engine::GameObject* skeleton = engine::GameObject::Create("skeleton");
        skeleton->transform()->SetParent(r.actor->transform(), false);
        engine::GameObject* root = engine::GameObject::Create("Bip001");
        root->transform()->SetParent(skeleton->transform(), false);
        for (int b = 0; b < kBones; ++b) {
            engine::Transform* t = engine::GameObject::Create("bone_" + std::to_string(b))->transform();
            t->SetParent(root->transform(), false);
            // The rest height, 0 to 0.49. The expected PositionY values below start from the same
            // formula with i / 2 as the bone, so the two must change together.
            t->set_localPosition({0, 0.01f * static_cast<float>(b % 50), 0});
            r.bones.push_back(t);
        }
        skeleton->AddComponent<zirvel::ActorSkeleton>()->rootBone = root->transform();

        std::vector<FaceBoneData> records;
        for (int i = 0; i < kControls; ++i) {
            FaceBoneData d;
            // Has to match the name given to the bone object above. Controls 2 and 3 both name
            // bone_1, which is how two controls come to share a bone.
            d.name = "bone_" + std::to_string(i / 2);
            d.type = TypeOf(i);
            d.minRot = kMinRot;
            d.maxRot = kMaxRot;
            // A scale runs from half to double size around a rest of 1. Rotation records get the
            // position limits too, but their expected values use minRot and maxRot.
            d.minValue = d.type == FaceModifyType::ScaleX ? 0.5f : -0.2f;
            d.maxValue = d.type == FaceModifyType::ScaleX ? 2.0f : 0.4f;
            records.push_back(d);
        }
        std::vector<FaceGroupData> groups(kGroups);
        // Ids go in ascending order: group 0 gets 0, 307, 614 and 921. BM_DirectWrites walks its
        // controls in that same order. The highest id, 999, fits an int16_t.
        for (int i = 0; i < kControls; ++i) groups[static_cast<size_t>(i % kGroups)].controlIds.push_back(static_cast<int16_t>(i));
        for (auto& g : groups) g.controlCount = static_cast<int32_t>(g.controlIds.size());
        // Stored before Initial is called for the same shape. The moves leave records and groups
        // without usable contents, so nothing below may read them.
        FaceBoneControl::dataMat[RoleShape::FEMALE] = FaceBoneDatas(std::move(records), std::move(groups));
        r.control = r.actor->AddComponent<FaceBoneControl>();
        r.control->Initial(r.actor, RoleShape::FEMALE);

        // A fixed seed gives the same codes on each run, so timings can be compared between runs.
        uint32_t seed = 4242;
        for (int c = 0; c < kCodes; ++c) {
            std::vector<float> values(zirvel::FaceCodeLayout::FaceValueCount);
            for (float& v : values) {
                seed = seed * 1664525u + 1013904223u;
                // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24, so v
                // lies in [0, 1) and never reaches 1.
                v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
            }
            r.codes.push_back(*zirvel::EncodeFaceData(std::span<const float>(values)));
            // The values as the code carries them, and each control's final value.
            const std::vector<float> carried = *zirvel::DecodeFaceData(r.codes.back());
            std::vector<float> linear(kControls);
            std::vector<engine::Quaternion> turns(kControls, engine::Quaternion::identity);
            for (int i = 0; i < kControls; ++i) {
                // Maps 0..1 to -1..1: the sign picks the limit and the size tells how far to go
                // from rest towards it, so 0.5 leaves the bone at rest. A carried 0.25 gives w =
                // -0.5, and a ScaleX control ends at Lerp(1, 0.5, 0.5) = 0.75.
                const float w = 2.0f * carried[static_cast<size_t>(i % kGroups)] - 1.0f;
                const float t = std::fabs(w);
                const FaceModifyType type = TypeOf(i);
                if (type == FaceModifyType::Rotation) {
                    turns[static_cast<size_t>(i)] = engine::Quaternion::Lerp(engine::Quaternion::identity, w < 0 ? kMinRot : kMaxRot, t);
                } else if (type == FaceModifyType::ScaleX) {
                    linear[static_cast<size_t>(i)] = Lerp(1.0f, w < 0 ? 0.5f : 2.0f, t);
                } else {
                    // The rest height of the bone. For control 20 on bone 10 it is 0.1, and a
                    // weight of 0.5 ends at Lerp(0.1, 0.4, 0.5) = 0.25.
                    const float base = 0.01f * static_cast<float>((i / 2) % 50);
                    linear[static_cast<size_t>(i)] = Lerp(base, w < 0 ? -0.2f : 0.4f, t);
                }
            }
            r.linear.push_back(std::move(linear));
            r.turns.push_back(std::move(turns));
        }
        return r;
    }();
    return rig;
}

// One iteration applies 100 codes of 307 groups, 30,700 calls of ProcessKneadBone, with the
// decoding inside the timed part.
void BM_FaceBones(benchmark::State& state) {
    Rig& rig = TheRig();
    // Kept outside the loops so that one vector serves as the output of all the decodes.
    std::vector<float> values;
    for (auto _ : state) {
        for (const std::string& code : rig.codes) {
            zirvel::DecodeFaceData(code, values);
            // The first kGroups values of a face are the bone weights; any values after them are
            // decoded but not applied here.
            for (int g = 0; g < kGroups; ++g)
                rig.control->ProcessKneadBone(g, 2.0f * std::clamp(values[static_cast<size_t>(g)], 0.0f, 1.0f) - 1.0f);
        }
    }
    benchmark::DoNotOptimize(rig.bones[7]->localScale().x);
}

// The same final values, group by group as the codes give them, written straight to the bones.
void BM_DirectWrites(benchmark::State& state) {
    Rig& rig = TheRig();
    for (auto _ : state) {
        for (int c = 0; c < kCodes; ++c) {
            const std::vector<float>& linear = rig.linear[static_cast<size_t>(c)];
            const std::vector<engine::Quaternion>& turns = rig.turns[static_cast<size_t>(c)];
            // Steps through i = g, g + 307, g + 614 and so on, which are the controls of group g,
            // so the bones are touched in the order the groups give.
            for (int g = 0; g < kGroups; ++g)
                for (int i = g; i < kControls; i += kGroups) {
                    engine::Transform* t = rig.bones[static_cast<size_t>(i / 2)];
                    switch (TypeOf(i)) {
                        case FaceModifyType::Rotation: t->set_localRotation(turns[static_cast<size_t>(i)]); break;
                        case FaceModifyType::ScaleX: {
                            // Reads the whole vector first because just x changes; y and z must
                            // keep their values. The position case does the same for y.
                            engine::Vector3 s = t->localScale();
                            s.x = linear[static_cast<size_t>(i)];
                            t->set_localScale(s);
                            break;
                        }
                        default: {
                            engine::Vector3 p = t->localPosition();
                            p.y = linear[static_cast<size_t>(i)];
                            t->set_localPosition(p);
                        }
                    }
                }
        }
    }
    benchmark::DoNotOptimize(rig.bones[7]->localScale().x);
}

BENCHMARK(BM_FaceBones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWrites)->Unit(benchmark::kMillisecond);

}  // namespace

// Both ways must end with the same bones: one code applied each way, the poses compared.
bool SameBones() {
    // The direct writes are not carried out here: the values stored in the rig stand for them and
    // are compared with the pose the controls produce.
    Rig& rig = TheRig();
    std::vector<float> values;
    const int last = kCodes - 1;
    zirvel::DecodeFaceData(rig.codes[static_cast<size_t>(last)], values);
    for (int g = 0; g < kGroups; ++g) rig.control->ProcessKneadBone(g, 2.0f * values[static_cast<size_t>(g)] - 1.0f);
    std::vector<engine::Vector3> pos, scale;
    std::vector<engine::Quaternion> rot;
    // Copies the pose after all groups are applied, because a bone's two controls belong to
    // different groups and its pose is final only then.
    for (engine::Transform* t : rig.bones) {
        pos.push_back(t->localPosition());
        scale.push_back(t->localScale());
        rot.push_back(t->localRotation());
    }
    for (int i = 0; i < kControls; ++i) {
        engine::Transform* t = rig.bones[static_cast<size_t>(i / 2)];
        const size_t b = static_cast<size_t>(i / 2);
        const float want = rig.linear[static_cast<size_t>(last)][static_cast<size_t>(i)];
        switch (TypeOf(i)) {
            case FaceModifyType::Rotation: {
                const engine::Quaternion q = rig.turns[static_cast<size_t>(last)][static_cast<size_t>(i)];
                // Expected turns are about Z alone, so z and w describe them fully. The tolerance
                // absorbs float rounding from the two ways of computing.
                if (std::fabs(q.z - rot[b].z) > 1e-5f || std::fabs(q.w - rot[b].w) > 1e-5f) return false;
                break;
            }
            case FaceModifyType::ScaleX:
                if (std::fabs(want - scale[b].x) > 1e-5f) return false;
                break;
            default:
                if (std::fabs(want - pos[b].y) > 1e-5f) return false;
        }
        (void)t;
    }
    return true;
}

int main(int argc, char** argv) {
    if (!SameBones()) {
        std::printf("face bones: the two ways give different bones\n");
        return 1;
    }
    // The two names must equal the registered benchmark names, since the pair is given by text.
    return bench::RunWithRatios(argc, argv, {{"face bones vs direct writes", "BM_FaceBones", "BM_DirectWrites", 2.0}});
}
