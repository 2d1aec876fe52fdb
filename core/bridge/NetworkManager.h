#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace engine::net {
class HttpRequest;
}

namespace zirvel {

// The scripts' HTTP requests, on the game root's scene object. At most one request starts per
// frame: a request that finds the frame's start taken tries again 0.1 s later. No body sends a
// GET, a body a form POST exactly as the script encoded it. Each answer goes to the script
// function given with the request, which is released afterwards on every path. Answers whose
// function belongs to a script state that a restart has closed are dropped with one log line.
class NetworkManager : public engine::Behaviour {
public:
    // A request has started in this frame; cleared by the per-frame update.
    static bool s_sending;
    // Seconds left until the next statistics cut.
    static float s_time;

    // The last completed second.
    int requestSendLastSecond = 0;
    int requestNotSendLastSecond = 0;
    int requestWaitLastSecond = 0;
    int frameCountLastSecond = 0;
    // The running second.
    int frameCount = 0;
    int requestSendCount = 0;
    int requestNeedSend = 0;
    int requestWaitCount = 0;

    // Empty or absent `data`: GET `url`; otherwise POST `data` as
    // "application/x-www-form-urlencoded". The first start attempt happens inside the call.
    // callback(code, text): code -1 and the error text on a network or HTTP error, otherwise
    // the status and the body.
    void SendRequest(const std::string& url, const std::optional<std::string>& data,
                     engine::lua::LuaFunctionRef callback);

    // The game's bounds of a request (HttpLimits: a whole-request time-out and the largest
    // answer kept in memory). A request past either ends as a network error: callback(-1, the
    // reason).
    static void ApplyScriptHttpLimits(engine::net::HttpRequest& request);

    // callback(code, response) in one protected call; a script error comes back as LuaError.
    static void CallFunction(const engine::lua::LuaFunctionRef& callback, int32_t code, const std::string& response);

    // Requests asked for and not yet finished.
    size_t inFlight() const { return *m_inFlight; }

    void Update() override;

private:
    engine::Routine RequestRoutine(std::string url, std::string body, engine::lua::LuaFunctionRef callback);

    // Shared with the routines, whose frames may outlive the component while it is destroyed.
    std::shared_ptr<size_t> m_inFlight = std::make_shared<size_t>(0);
};

}  // namespace zirvel
