/*
 * Packs small real bundles and runs a resource manager over them, so that tests can see which
 * bundles open, in what order and with how many references. Leaf and Links describe content and
 * must come before Build or Start, which pack it. RewriteIndex belongs between Build and the
 * creation of the resource manager, which reads the index. The lookups and RunUntilIdle go through
 * res, so they need Start, or a test that sets res itself.
 */
#include "resources/tests/BundleFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/Files.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResourceManager.h"

namespace bundletest {

void RegisterTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    // The registry is shared by the whole process and SetUp runs for every test, so the type is
    // registered only the first time.
    if (!r.Of<LinkAsset>()) r.Register<LinkAsset>();
}

std::string JsonPath(const std::string& name) { return "Assets/GameRes/t/" + name + ".json"; }
std::string LinkPath(const std::string& name) { return "Assets/GameRes/t/" + name + ".asset"; }

void BundleFixture::SetUp() {
    RegisterTypes();
    harness = std::make_unique<testkit::GameHarness>();
    content = std::make_unique<testkit::ContentBuilder>();
    content->Runtime("");
    // One hook does two jobs: it logs the open and returns its delay, 0 for a bundle without a
    // Delay entry. It captures this, so TearDown has to clear it before the fixture goes away.
    zirvel::MobileAssetBundleLoader::openDelayFrames = [this](std::string_view name) {
        m_openOrder.emplace_back(name);
        auto it = m_delays.find(std::string(name));
        return it == m_delays.end() ? 0 : it->second;
    };
}

void BundleFixture::TearDown() {
    // The resource manager goes first, while the harness it ran under still exists. The static
    // hooks and the log switch are then reset so nothing carries over into the next test.
    res.reset();
    zirvel::MobileAssetBundleLoader::openDelayFrames = nullptr;
    zirvel::CollectResLoadHook() = nullptr;
    zirvel::AssetBundleManager::enableLog = false;
    harness.reset();
    content.reset();
}

BundleFixture& BundleFixture::Leaf(const std::string& name) {
    content->Json(JsonPath(name), {{"name", name}});
    return *this;
}

BundleFixture& BundleFixture::Links(const std::string& name, const std::vector<std::string>& targets) {
    nlohmann::json links = nlohmann::json::array();
    for (const auto& t : targets) links.push_back({{"$asset", t}});
    // The type and field names must match those LinkAsset declares. A target x becomes {"$asset":
    // x} in links.
    content->Json(LinkPath(name), {{"type", "BundleTestLink"}, {"fields", {{"label", name}, {"links", links}}}});
    return *this;
}

void BundleFixture::Build() { ASSERT_TRUE(content->BuildInto(harness->packagedPath())) << content->error(); }

void BundleFixture::Start() {
    Build();
    root = engine::GameObject::Create("root");
    res = std::make_unique<zirvel::ResourceManager>(root, false);
}

bool BundleFixture::RunUntilIdle(int maxFrames) {
    return harness->StepUntil([this] { return !manager().isCurrentLoading(); }, maxFrames);
}

zirvel::AssetBundleManager& BundleFixture::manager() const { return *res->assetBundleManager(); }

std::string BundleFixture::BundleName(const std::string& path) { return testkit::ContentBuilder::BundleName(path); }

zirvel::AssetBundleInfo* BundleFixture::Record(const std::string& path) const {
    for (zirvel::AssetBundleInfo* r : manager().LoadedBundles()) {
        if (r->bundleName == BundleName(path)) return r;
    }
    return nullptr;
}

int BundleFixture::BundleRefs(const std::string& path) const {
    zirvel::AssetBundleInfo* r = Record(path);
    // -1 keeps "not loaded" apart from a loaded bundle that nobody references, which gives 0.
    return r ? r->refCount : -1;
}

int BundleFixture::OpenCount(const std::string& path) const {
    return static_cast<int>(std::count(m_openOrder.begin(), m_openOrder.end(), BundleName(path)));
}

// Reads the packed index, lets edit change copies of its records and writes the result over the
// same file. Edited records hold views into keep, so keep must live until WriteText is done; its
// deques do not move earlier elements as they grow.
void BundleFixture::RewriteIndex(const std::function<void(std::vector<zirvel::AssetBundleData>&, Keep&)>& edit) {
    const std::string indexPath = harness->packagedPath() + "/AssetBundles/dep.all";
    std::ifstream in(indexPath, std::ios::binary);
    zirvel::BundleIndexReadResult read = zirvel::ReadBundleIndex(in);
    ASSERT_TRUE(read.reader && read.ok) << read.error;
    std::vector<zirvel::AssetBundleData> records;
    for (const zirvel::AssetBundleData& r : read.reader->infoMap()) records.push_back(r);
    Keep keep;
    edit(records, keep);
    zirvel::AssetBundleDataWriter writer;
    // The resource version is carried over unchanged, so only the records differ from the packed
    // index.
    std::optional<std::string> text = writer.WriteText(records, *read.reader->resVersion());
    ASSERT_TRUE(text) << writer.error();
    ASSERT_TRUE(engine::FileUtil::WriteText(indexPath, *text));
}

std::string BundleFixture::LogDump() const { return harness->log().Dump(); }

}  // namespace bundletest
