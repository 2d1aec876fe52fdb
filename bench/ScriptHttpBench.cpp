// A burst of 100 script HTTP requests asked for in one frame, against the loopback server: the
// frames until the last of them has started (each request's callback is a script function).
// Times are game time (frames of 1/30 s); the baseline is the pace of one start every frame, so
// the ratio is frames per request. One start a frame with blocked starts retried every 0.1 s
// gives about one start every 0.1 s: three frames at 30 frames a second.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"
#include "core/bridge/NetworkManager.h"
#include "engine/base/Debug.h"
#include "engine/lua/State.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "testkit/LoopbackServer.h"

namespace {

constexpr int kRequests = 100;
constexpr double kFrame = 1.0 / 30.0;

testkit::LoopbackServer* g_server = nullptr;
long long g_framesToStart = 0;

void Start() {
    engine::Engine::Reset();
    engine::Engine::Initialize({});
    engine::Debug::SetConsoleOutput(false);
}

void Stop() {
    engine::Engine::Shutdown();
    engine::Engine::Reset();
}

// Between measured frames: a burst of connections opened faster than the server accepts
// them overflows its short listen queue, and the refused ones come back only after the
// system's connect retries (seconds).
void Pace() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Steps (with a short sleep, the transfers run in real time) until `done` holds.
template <class F>
void Drain(F done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        engine::Engine::Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ScriptRequests(benchmark::State& state) {
    for (auto _ : state) {
        Start();
        engine::lua::State lua;
        lua.DoString("answers = 0 function OnAnswer(code, text) answers = answers + 1 end");
        auto* net = engine::GameObject::Create("GameZirvel")->AddComponent<zirvel::NetworkManager>();
        engine::Engine::Step(kFrame);  // the first statistics cut

        int started = 0;
        long long frames = 0;
        for (int i = 0; i < kRequests; ++i) {
            net->SendRequest(g_server->Url("/r"), std::nullopt, lua.GetFunction("OnAnswer"));
        }
        started += net->requestSendCount;
        int lastCount = net->requestSendCount;
        while (started < kRequests && frames < 100000) {
            Pace();
            engine::Engine::Step(kFrame);
            ++frames;
            // The counters start again at every statistics cut.
            int now = net->requestSendCount;
            started += now >= lastCount ? now - lastCount : now;
            lastCount = now;
        }
        g_framesToStart = frames;
        state.SetIterationTime(static_cast<double>(frames) * kFrame);
        Drain([&] { return net->inFlight() == 0; });
        lua.Close();
        Stop();
    }
}
BENCHMARK(ScriptRequests)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same requests sent straight through the engine's client, one per frame.
void OnePerFrame(benchmark::State& state) {
    for (auto _ : state) {
        Start();
        std::vector<std::shared_ptr<engine::net::HttpRequest>> requests;
        long long frames = 0;
        for (int i = 0; i < kRequests; ++i) {
            if (i > 0) {
                Pace();
                engine::Engine::Step(kFrame);
                ++frames;
            }
            requests.push_back(engine::net::HttpRequest::Get(g_server->Url("/r")));
            requests.back()->Send();
        }
        state.SetIterationTime(static_cast<double>(frames + 1) * kFrame);
        Drain([&] {
            for (auto& r : requests) {
                if (!r->isDone()) return false;
            }
            return true;
        });
        Stop();
    }
}
BENCHMARK(OnePerFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    {
        testkit::LoopbackServer server;
        // Each answer closes its connection: a kept-alive one holds one of the server's few
        // threads for seconds, and the last requests of a burst would wait for them.
        testkit::LoopbackRoute route;
        route.body = std::make_shared<std::string>("ok");
        route.headers = {{"Connection", "close"}};
        server.Route("/r", route);
        g_server = &server;
        status = bench::RunWithRatios(
            argc, argv,
            {{"script http burst frames / requests", "ScriptRequests/iterations:3/manual_time",
              "OnePerFrame/iterations:3/manual_time", 3.3}});
        std::printf("script http: %d requests asked in one frame started within %lld frames\n", kRequests,
                    g_framesToStart);
        g_server = nullptr;
    }
    return status;
}
