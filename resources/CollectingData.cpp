/*
 * Turns bundle load reports into form POSTs. Awake publishes the component as instance, stamps the
 * device identifier and start time through Init and installs the hook the loaders call.
 * CollectResLoad then drops repeats, builds the form and passes it to Send, which keeps the
 * request in m_sending until Update finds it done. The other senders run as coroutines that hold
 * their own request and log the answer.
 */
#include "resources/CollectingData.h"

#include <chrono>
#include <cmath>

#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/scene/Application.h"
#include "engine/scene/SystemInfo.h"
#include "resources/AssetBundleLoader.h"

namespace zirvel {

void CollectingData::Register() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // The lookup makes repeated calls harmless: a type that is already known is not registered
    // again.
    if (!r.Of<CollectingData>()) r.Register<CollectingData>();
}

std::string CollectingData::TimeStamp() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    // With the default rounding mode 10.5 gives 10 and 11.5 gives 12. The cast to an integer keeps
    // to_string from printing decimals.
    return std::to_string(static_cast<int64_t>(std::nearbyint(seconds)));
}

void CollectingData::Awake() {
    instance = this;
    customHeader["Content-Type"] = "application/json";
    customHeader["charset"] = "utf-8";
    GameRoot::SetDataCollector(this);
    // Runs before the hook is installed, so the first report already finds isInit true and the
    // identity fields filled.
    Init();
    // The loaders report each finished bundle here.
    CollectResLoadHook() = [](std::string_view bundle, std::span<const std::string> assets,
                              std::span<const std::string_view> deps) {
        // The hook captures nothing and looks instance up at each call, so it follows whichever
        // component woke last.
        if (instance) instance->CollectResLoad(bundle, assets, deps);
    };
}

void CollectingData::OnDestroy() {
    // When a later component has taken over instance, the hook serves that one and must survive
    // the destruction of this one.
    if (instance != this) return;
    instance = nullptr;
    CollectResLoadHook() = nullptr;
}

void CollectingData::Init() {
    identifier = engine::SystemInfo::deviceUniqueIdentifier();
    initTime = TimeStamp();
    isInit = true;
}

void CollectingData::Update() {
    // Answers are not read: a finished transfer, failed or not, is simply dropped.
    std::erase_if(m_sending, [](const auto& r) { return r->isDone(); });
}

void CollectingData::CollectResLoad(std::string_view bundlePath, std::span<const std::string> assetNames,
                                    std::span<const std::string_view> dependencies) {
    // Tested before the path is recorded: a bundle loaded while reporting is off is not marked as
    // seen, and a later load can still report it.
    if (!ZirvelConst::IS_COLLEC_DATA || !isOpen || !isInit) return;
    std::string key(bundlePath);
    if (bundlePathDic.count(key)) return;
    // Recorded before the send and never taken back here, so a failed transfer is not repeated for
    // the same path.
    bundlePathDic[key] = key;

    // Each name is followed by a semicolon, the last one too: "a.png" and "b.mat" become
    // "a.png;b.mat;", and no names give an empty text.
    std::string assets;
    for (const std::string& a : assetNames) assets += a + ";";
    std::string deps;
    for (std::string_view d : dependencies) (deps += d) += ";";
    // A bundle without a recorded size is reported with file_size 0.
    auto size = bundleFileSizeDic.find(key);
    engine::net::HttpForm form = {
        {"pack_id", pack_id},
        {"version", version},
        {"identifier", identifier},
        {"user_id", userId},
        {"init_ime", initTime},
        {"send_time", TimeStamp()},
        {"bundle_path", key},
        {"level_id", std::to_string(levelId)},
        {"all_asset_names", assets},
        {"all_dependencies", deps},
        {"file_size", std::to_string(size == bundleFileSizeDic.end() ? 0 : size->second)},
        {"scene_temp_id", "-1"},
        {"device", "android"},
    };
    Send(url, form);
}

void CollectingData::Send(const std::string& to, const engine::net::HttpForm& form) {
    // The transport rule of the engine's client applies: a refused URL ends at once as an error.
    m_sending.push_back(engine::net::HttpRequest::PostForm(to, form)->Send());
}

void CollectingData::RequestWithCustomHeader(std::string to, engine::net::HttpForm form) {
    StartCoroutine(SendWithCustomHeader(std::move(to), std::move(form)));
}

// The parameters are taken by value because the coroutine outlives the caller's statement;
// references could dangle after the first wait.
engine::Routine CollectingData::SendWithCustomHeader(std::string to, engine::net::HttpForm form) {
    GameDebug::LogWarningFormat("SendWithCustomHeader url={0}", to);
    std::vector<engine::net::HttpHeader> headers;
    for (const auto& [name, value] : customHeader) headers.push_back({name, value});
    auto request = engine::net::HttpRequest::Post(to, engine::net::HttpRequest::EncodeForm(form), std::move(headers))->Send();
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    // A network error only adds one frame of delay; the response text is logged on both paths.
    if (request->isNetworkError()) co_await engine::NextFrame();
    GameDebug::LogWarningFormat("SendWithCustomHeader response:{0}", request->text());
}

void CollectingData::RequestWithJson(std::string to, std::string body) {
    StartCoroutine(SendWithJson(std::move(to), std::move(body)));
}

engine::Routine CollectingData::SendWithJson(std::string to, std::string body) {
    // The body may carry player data: the log names only its size.
    GameDebug::LogWarningFormat("SendWithWebRequestWithJson, url={0}, body={1}", to,
                                engine::Format("({0} bytes)", static_cast<int64_t>(body.size())));
    // Measured before body is moved into the request, since the moved-from string no longer has a
    // dependable size.
    const std::string length = std::to_string(body.size());
    auto request = engine::net::HttpRequest::Post(
        to, std::move(body), {{"Content-Type", "application/json"}, {"Content-Length", length}});
    request->set_timeout(10000);
    request->Send();
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    if (request->text().empty()) GameDebug::LogWarning("SendWithWebRequestWithJson result error");
    else GameDebug::LogWarningFormat("SendWithWebRequestWithJson result={0}", request->text());
}

std::string CollectingData::AppContentPath() { return engine::Application::streamingAssetsPath() + "/"; }

void CollectingData::LoadFile(std::string path) { StartCoroutine(ReadThenInit(std::move(path))); }

engine::Routine CollectingData::ReadThenInit(std::string path) {
    if (engine::FileUtil::FileExists(path)) (void)engine::FileUtil::ReadText(path);
    co_await engine::NextFrame();
    // Runs whether or not the file exists. It renews initTime for later reports but leaves
    // bundlePathDic alone, so bundles already reported stay reported.
    Init();
}

}  // namespace zirvel
