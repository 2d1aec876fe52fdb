#include "core/bridge/NetworkManager.h"

#include <memory>
#include <utility>

#include "core/base/GameSettings.h"
#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/lua/Value.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Engine.h"

namespace zirvel {

bool NetworkManager::s_sending = false;
float NetworkManager::s_time = 0.0f;

namespace {

constexpr float kRetrySeconds = 0.1f;

void EnsureResetHandler() {
    static bool added = false;
    if (added) return;
    added = true;
    engine::Engine::AddResetHandler([] {
        NetworkManager::s_sending = false;
        NetworkManager::s_time = 0.0f;
    });
}

// Ends a request on every path out of its routine, a script error in the callback and the
// routine's end with its host included: the callback's reference is released and the request
// no longer counts as in flight.
struct RequestEnd {
    engine::lua::LuaFunctionRef& callback;
    std::shared_ptr<size_t> inFlight;
    ~RequestEnd() {
        callback.Dispose();
        --*inFlight;
    }
};

}  // namespace

void NetworkManager::SendRequest(const std::string& url, const std::optional<std::string>& data,
                                 engine::lua::LuaFunctionRef callback) {
    EnsureResetHandler();
    ++requestNeedSend;
    StartCoroutine(RequestRoutine(url, data.value_or(std::string()), std::move(callback)));
}

engine::Routine NetworkManager::RequestRoutine(std::string url, std::string body,
                                               engine::lua::LuaFunctionRef callback) {
    ++*m_inFlight;
    RequestEnd end{callback, m_inFlight};
    const int askedAt = engine::Time::frameCount();
    while (s_sending) {
        ++requestWaitCount;
        co_await engine::WaitSeconds(kRetrySeconds);
    }
    s_sending = true;
    ++requestSendCount;

    std::shared_ptr<engine::net::HttpRequest> request;
    if (body.empty()) {
        request = engine::net::HttpRequest::Get(url);
    } else {
        request = engine::net::HttpRequest::Post(url, std::move(body),
                                                 {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    ApplyScriptHttpLimits(*request);
    request->Send();
    co_await request;
    // A request refused before it went out is done at once; its answer still comes on a later
    // frame, never inside the script's call that asked for it.
    if (engine::Time::frameCount() == askedAt) co_await engine::NextFrame();

    if (callback.empty()) co_return;
    if (!callback.alive()) {
        // The restart closed the state the function belongs to; nothing of it may run.
        // The query may carry the script's data; the address without it names the request.
        engine::Debug::LogWarning("HTTP answer dropped, its script state was restarted: " +
                                  url.substr(0, url.find('?')));
        co_return;
    }
    if (request->isNetworkError() || request->isHttpError()) {
        CallFunction(callback, -1, request->error());
    } else {
        CallFunction(callback, static_cast<int32_t>(request->responseCode()), request->text());
    }
}

void NetworkManager::ApplyScriptHttpLimits(engine::net::HttpRequest& request) {
    request.set_timeout(HttpLimits::TimeoutMs());
    request.set_maxBodyBytes(HttpLimits::MaxBodyBytes());
}

void NetworkManager::CallFunction(const engine::lua::LuaFunctionRef& callback, int32_t code,
                                  const std::string& response) {
    callback.Call({engine::lua::Value(code), engine::lua::Value(response)});
}

void NetworkManager::Update() {
    EnsureResetHandler();
    s_sending = false;
    s_time -= engine::Time::deltaTime();
    ++frameCount;
    if (s_time <= 0.0f) {
        s_time = 1.0f;
        requestSendLastSecond = requestSendCount;
        requestNotSendLastSecond = requestNeedSend - requestSendCount;
        requestWaitLastSecond = requestWaitCount;
        frameCountLastSecond = frameCount;
        frameCount = 0;
        requestSendCount = 0;
        requestNeedSend = 0;
        requestWaitCount = 0;
    }
}

}  // namespace zirvel
