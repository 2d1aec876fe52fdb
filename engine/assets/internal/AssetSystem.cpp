/*
 * Keeps a queue of deferred jobs and ties the asset layer to the engine's frame and reset. Defer
 * stamps a job with the current frame and queues it, and the end-of-frame hook runs those whose
 * frame has passed. The queue and the started flag live in one function-local static.
 */
#include "engine/assets/internal/AssetSystem.h"

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/internal/SceneAssets.h"
#include "engine/base/Time.h"
#include "engine/scene/Engine.h"

namespace engine::detail {

namespace {
struct Job {
    int frame;
    std::function<void()> run;
};
struct SystemState {
    bool started = false;
    std::vector<Job> jobs;
};
SystemState& S() {
    static SystemState state;
    return state;
}

void RunDueJobs() {
    SystemState& s = S();
    if (s.jobs.empty()) return;
    const int now = Time::frameCount();
    // Jobs queued by these jobs wait for a later frame.
    std::vector<Job> jobs = std::move(s.jobs);
    // The queue must be empty and separate from the list being walked, since a job may call Defer
    // and push to it.
    s.jobs.clear();
    std::vector<Job> later;
    for (Job& job : jobs) {
        // A job queued during frame 10 is held back at the end of frame 10 and runs at the end of
        // 11.
        if (job.frame < now) {
            try {
                job.run();
            } catch (...) {
                Debug::LogCurrentException();
            }
        } else {
            later.push_back(std::move(job));
        }
    }
    // Held-back jobs go before those queued just now, which keeps the queue in the order of the
    // Defer calls.
    for (Job& job : s.jobs) later.push_back(std::move(job));
    s.jobs = std::move(later);
}
}  // namespace

void AssetSystem::EnsureStarted() {
    SystemState& s = S();
    if (s.started) return;
    // Reset leaves this flag set, so the handler and the permanent hook are not registered twice.
    s.started = true;
    Engine::AddResetHandler([] { AssetSystem::Reset(); });
    Engine::AddHook(EnginePhase::EndOfFrame, RunDueJobs, 0, HookLifetime::Permanent);
}

void AssetSystem::Defer(std::function<void()> job) {
    EnsureStarted();
    S().jobs.push_back({Time::frameCount(), std::move(job)});
}

void AssetSystem::Reset() {
    S().jobs.clear();
    AssetBundle::UnloadAllAssetBundles(true);
    Resources::Reset();
    SceneAssets::Reset();
    AssetStore::DestroyAll();
    AssetBundle::ResetDecryptionKey();
}

}  // namespace engine::detail
