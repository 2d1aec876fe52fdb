// seeds: update.zip
// An update package as the extraction component unpacks it on its worker thread: whatever the
// archive's entries say (names with "..", absolute names, links, damaged data), nothing is
// written outside the output folder, and the component ends with exactly one "finish" or
// "error".

#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "engine/lua/State.h"
#include "engine/lua/Value.h"
#include "engine/scene/GameObject.h"
#include "FuzzSupport.h"
#include "resources/AsyncUnCompress.h"

using fuzzsupport::Check;
namespace fs = std::filesystem;

namespace {

// Every path below `root` except those inside `skip`.
std::set<std::string> Listing(const fs::path& root, const fs::path& skip) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        out.insert(it->path().string());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::ScratchFolder scratch;
    const fs::path persistent = scratch.Fresh("persistent");
    fuzzsupport::StartEngine(scratch.Fresh("packaged"), persistent);
    fuzzsupport::WriteFile(persistent / "p.zip", fuzzsupport::Text(data, size));
    const std::set<std::string> before = Listing(scratch.root(), persistent / "pack");

    engine::lua::State lua;
    lua.DoString("ends = 0 function heard(t) if not t:find('onProgress') then ends = ends + 1 end end");
    auto* unpack = engine::GameObject::Create("uncompressor")->AddComponent<zirvel::AsyncUnCompress>();
    unpack->m_filePath = "p.zip";
    unpack->m_outDirPath = "";
    unpack->m_luaCallback = lua.DoString("return heard").at(0).AsFunction();
    engine::Ref<zirvel::AsyncUnCompress> alive(unpack);
    for (int frame = 0; alive && frame < 20000; ++frame) {
        engine::Engine::Step(1.0 / 30.0);
        if (alive && alive->workerRunning()) std::this_thread::yield();
    }
    Check(!alive, "the extraction ends");
    Check(lua.GetGlobal<int>("ends") == 1, "exactly one final text");

    // Only the archive may have gone (a finished extraction deletes it).
    std::set<std::string> after = Listing(scratch.root(), persistent / "pack");
    after.insert((persistent / "p.zip").string());
    Check(after == before, "nothing is written outside the output folder");
    engine::Engine::Shutdown();
    return 0;
}
