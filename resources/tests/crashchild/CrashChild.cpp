// The process the crash tests of update packages kill: a fresh engine on the given persistent
// folder running one package download or extraction, each script text appended as a line to
// the messages file. Exits 0 once the component is gone.
//   zirvel-crash-child download <root> <messages> <url> <md5> <size>
//   zirvel-crash-child extract  <root> <messages>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/lua/State.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/AsyncUnCompress.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zirvel-crash-child download|extract <root> <messages> [url md5 size]\n");
        return 2;
    }
    const std::string role = argv[1];
    const std::string root = argv[2];
    const std::string messages = argv[3];
    if (role == "download" && argc < 7) return 2;

    engine::Debug::SetConsoleOutput(false);
    engine::Engine::Initialize({root + "/packaged", root + "/persistent", ""});
    int code = 3;
    {
        engine::lua::State lua;
        lua.SetGlobal("messages", messages);
        auto fn = lua.DoString("return function(t) local f = io.open(messages, 'a') f:write(t, '\\n') f:close() end")
                      .at(0)
                      .AsFunction();
        engine::Ref<engine::Behaviour> component;
        if (role == "download") {
            auto* d = engine::GameObject::Create("downloader")->AddComponent<zirvel::AsyncHttpDownload>();
            std::string url = argv[4];
            size_t slash = url.rfind('/');
            d->m_downUrl = url.substr(0, slash);
            d->m_downFileName = url.substr(slash + 1);
            d->m_md5 = argv[5];
            d->m_downFileSize = static_cast<int32_t>(std::atol(argv[6]));
            d->m_luaCallback = fn;
            component = d;
        } else if (role == "extract") {
            auto* u = engine::GameObject::Create("uncompressor")->AddComponent<zirvel::AsyncUnCompress>();
            u->m_filePath = "pkg.zip";
            u->m_luaCallback = fn;
            component = u;
        } else {
            return 2;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (component && std::chrono::steady_clock::now() < deadline) {
            engine::Engine::Step(1.0 / 30.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!component) code = 0;
    }
    engine::Engine::Shutdown();
    engine::Engine::Reset();
    return code;
}
