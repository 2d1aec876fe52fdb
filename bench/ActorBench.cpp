// The actor manager's table and pool against the plain ways to the same ends:
//   appearance table   "db/appearance.json" of 20,000 rows read into the table, against parsing
//                      the same text with nlohmann::json and walking every row's fields
//   re-dress           50 pooled actors re-dressed each frame (the hair changed on each, the old
//                      hair going back to the template pool, the new one bound to the skeleton
//                      and grafted), against instantiating the new hair template and destroying
//                      the old one for each of the 50; parts carry the bones they were exported
//                      with, as exported parts do

#include "BenchRatio.h"
#include "PackedGame.h"
#include "ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "actor/Actor.h"
#include "actor/ActorManager.h"
#include "actor/AppearanceCom.h"
#include "actor/AppearanceData.h"
#include "core/root/GameZirvel.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 20000;
constexpr int kActors = 50;
constexpr int kSkeletonBones = 60;
constexpr int kGraftBones = 4;
constexpr double kFrame = 1.0 / 30.0;

std::string Root() {
    static const std::string root = bench::MakeScratchFolder("actor-bench");
    return root;
}

// ---- the table ----

const std::string& TableText() {
    static const std::string text = [] {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < kRows; ++i) {
            rows.push_back({{"id", i + 1}, {"role", i % 40}, {"gender", 1 + i % 2}, {"body", i % 90}, {"hair", i % 70},
                            {"attach1", i % 5}, {"appendix", i % 3}, {"head", i % 30}, {"attach2", i % 7},
                            {"attach_effect", i % 11}, {"skeleton", 1 + i % 3}, {"idle", "idle_" + std::to_string(i % 9)}});
        }
        return nlohmann::json{{"appearance", rows}}.dump();
    }();
    return text;
}

void BM_AppearanceTable(benchmark::State& state) {
    const std::string& text = TableText();
    for (auto _ : state) {
        auto table = zirvel::ReadRoleAppearanceTable(text);
        if (!table || table->appearance.size() != static_cast<size_t>(kRows)) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(table);
    }
}

// The same rows walked from the parsed document: every field read as its type, into a row.
struct PlainRow {
    int id, role, gender, body, hair, attach1, appendix, head, attach2, attachEffect, skeleton;
    std::string idle;
};

void BM_JsonParseAndWalk(benchmark::State& state) {
    const std::string& text = TableText();
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        std::vector<PlainRow> rows;
        const nlohmann::json& list = doc.at("appearance");
        rows.reserve(list.size());
        for (const nlohmann::json& r : list) {
            rows.push_back({r.at("id").get<int>(), r.at("role").get<int>(), r.at("gender").get<int>(),
                            r.at("body").get<int>(), r.at("hair").get<int>(), r.at("attach1").get<int>(),
                            r.at("appendix").get<int>(), r.at("head").get<int>(), r.at("attach2").get<int>(),
                            r.at("attach_effect").get<int>(), r.at("skeleton").get<int>(),
                            r.at("idle").get<std::string>()});
        }
        if (rows.size() != static_cast<size_t>(kRows)) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(rows);
    }
}

// ---- the re-dress ----

nlohmann::json Node(const std::string& name, nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name}, {"children", std::move(children)}};
}

// A chain of `count` bones named prefix0, prefix1, ...
nlohmann::json Chain(const std::string& prefix, int count) {
    nlohmann::json node = Node(prefix + std::to_string(count - 1));
    for (int i = count - 2; i >= 0; --i) node = Node(prefix + std::to_string(i), nlohmann::json::array({node}));
    return node;
}

std::string SkeletonText() {
    // Bip001 > Spine > Head > Point_Head, and a spine of numbered bones the parts are weighted to.
    nlohmann::json bones = Node("Bip001", {Node("Spine", {Node("Head", {Node("Point_Head")}), Chain("Bone", kSkeletonBones)})});
    return nlohmann::json{{"name", "male_skeleton_002"},
                          {"components", {{{"type", "ActorSkeleton"}, {"fields", {{"rootBone", {{"$ref", "Bip001"}}}}}}}},
                          {"children", {bones}}}
        .dump();
}

// A part as exported: two skinned meshes weighted to skeleton bones and to its own grafted
// bones, with its copy of the skeleton's bones.
std::string PartText(const std::string& name, const std::string& graft) {
    std::vector<std::string> bones{"Head", "Spine"};
    for (int i = 0; i < kSkeletonBones; i += 3) bones.push_back("Bone" + std::to_string(i));
    for (int i = 0; i < kGraftBones; ++i) bones.push_back(graft + std::to_string(i));
    nlohmann::json children = nlohmann::json::array();
    for (int m = 0; m < 2; ++m) {
        std::string mesh = name + "_mesh" + std::to_string(m);
        children.push_back({{"name", mesh},
                            {"components",
                             {{{"type", "SkinnedMeshRenderer"},
                               {"fields", {{"mesh", {{"name", mesh}, {"vertexCount", 2000}, {"blendShapes", {"blink"}}}}}}}}}});
    }
    // The part's own copy of the bones it was exported with; the mesh binds to the skeleton's.
    children.push_back(Node("Bip001", {Node("Spine", {Node("Head"), Chain("Bone", kSkeletonBones)})}));
    children.push_back(Node("Point_Head", {Chain(graft, kGraftBones)}));
    return nlohmann::json{{"name", name},
                          {"components", {{{"type", "SkinInfo"}, {"fields", {{"rootBoneName", "Bip001"}, {"boneNames", bones}}}}}},
                          {"children", children}}
        .dump();
}

std::string HairPath(int id) { return zirvel::AppearanceCom::GetPartPath(zirvel::ActorGender::Male, zirvel::AppearancePartType::Hair, id, zirvel::AppearanceLevel::High); }

const std::string& Data() {
    static const std::string data = [] {
        using zirvel::AppearanceCom;
        using zirvel::AppearancePartType;
        std::vector<std::pair<std::string, std::string>> files{
            {AppearanceCom::GetSkeletonPath(zirvel::ActorGender::Male, 2), SkeletonText()},
            {AppearanceCom::GetPartPath(zirvel::ActorGender::Male, AppearancePartType::Head, 1, zirvel::AppearanceLevel::High),
             PartText("head", "Jaw")},
            {AppearanceCom::GetPartPath(zirvel::ActorGender::Male, AppearancePartType::Body, 1, zirvel::AppearanceLevel::High),
             PartText("body", "Skirt")},
            {HairPath(1), PartText("hair1", "Strand")},
            {HairPath(2), PartText("hair2", "Braid")},
            {"Assets/GameRes/db/appearance.json", "{\"appearance\": []}"},
        };
        return bench::PackTree(Root(), "redress", files);
    }();
    return data;
}

class ActorRun {
public:
    ActorRun() : game(Data(), Root()) {
        manager = zirvel::ActorManager::Instance();
        if (!manager || !zirvel::GameZirvel::game()) {
            std::fprintf(stderr, "no game root\n");
            std::exit(2);
        }
    }
    bench::BootedGame game;
    zirvel::ActorManager* manager = nullptr;
};

bool AllReady(const std::vector<zirvel::Actor*>& actors) {
    for (zirvel::Actor* a : actors)
        if (!a->IsActorReady()) return false;
    return true;
}

// Steps frames until every actor is ready; false when they never are.
bool StepUntilReady(const std::vector<zirvel::Actor*>& actors) {
    for (int i = 0; i < 100 && !AllReady(actors); ++i) engine::Engine::Step(kFrame);
    return AllReady(actors);
}

zirvel::AppearanceData Record() {
    zirvel::AppearanceData record;
    record.id = 1;
    record.gender = static_cast<int32_t>(zirvel::ActorGender::Male);
    record.skeleton = 2;
    record.head = 1;
    record.body = 1;
    record.hair = 1;
    return record;
}

// 50 ready actors; both sides run their frames with them.
std::vector<zirvel::Actor*> ReadyActors(ActorRun& run) {
    zirvel::AppearanceData record = Record();
    std::vector<zirvel::Actor*> actors;
    for (int i = 0; i < kActors; ++i)
        actors.push_back(run.manager->LoadActor(&record, zirvel::ShowActorItemType{}, 0, nullptr, nullptr, zirvel::AppearanceLevel::High));
    if (!StepUntilReady(actors)) actors.clear();
    return actors;
}

void BM_PooledRedress(benchmark::State& state) {
    ActorRun run;
    std::vector<zirvel::Actor*> actors = ReadyActors(run);
    if (actors.empty()) {
        state.SkipWithError("actors never ready");
        return;
    }
    // One round trip first, so that both hairs have instances in the template pool.
    for (int hair : {2, 1}) {
        for (zirvel::Actor* a : actors) a->ChangePart("hair", hair);
        if (!StepUntilReady(actors)) {
            state.SkipWithError("re-dress never ready");
            return;
        }
    }
    int hair = 1;
    for (auto _ : state) {
        hair = 3 - hair;
        for (zirvel::Actor* a : actors) a->ChangePart("hair", hair);
        engine::Engine::Step(kFrame);
        if (!AllReady(actors)) {
            state.SkipWithError("a re-dress took more than a frame");
            break;
        }
    }
}

void BM_InstantiateDestroyParts(benchmark::State& state) {
    ActorRun run;
    std::vector<zirvel::Actor*> actors = ReadyActors(run);
    if (actors.empty()) {
        state.SkipWithError("actors never ready");
        return;
    }
    zirvel::ResourceManager& res = *zirvel::GameZirvel::game()->resManager;
    engine::GameObject* templates[2] = {dynamic_cast<engine::GameObject*>(res.LoadSync(HairPath(1))),
                                        dynamic_cast<engine::GameObject*>(res.LoadSync(HairPath(2)))};
    if (!templates[0] || !templates[1]) {
        state.SkipWithError("no hair templates");
        return;
    }
    std::vector<engine::GameObject*> live;
    for (zirvel::Actor* a : actors) live.push_back(engine::Instantiate(templates[0], a->transform()));
    int hair = 0;
    for (auto _ : state) {
        hair = 1 - hair;
        for (size_t i = 0; i < actors.size(); ++i) {
            engine::Object::Destroy(live[i]);
            live[i] = engine::Instantiate(templates[hair], actors[i]->transform());
        }
        engine::Engine::Step(kFrame);
    }
}

BENCHMARK(BM_AppearanceTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PooledRedress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateDestroyParts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int rc = bench::RunWithRatios(argc, argv,
                                  {{"appearance table vs json parse and walk", "BM_AppearanceTable", "BM_JsonParseAndWalk", 1.5},
                                   {"pooled re-dress vs instantiate/destroy", "BM_PooledRedress", "BM_InstantiateDestroyParts", 0.5}});
    std::error_code ec;
    fs::remove_all(Root(), ec);
    return rc;
}
