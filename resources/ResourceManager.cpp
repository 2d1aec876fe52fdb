#include "resources/ResourceManager.h"

#include <utility>

#include "core/base/FontTable.h"
#include "core/base/GameDebug.h"
#include "core/base/Recursion.h"
#include "core/base/ZirvelConst.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundleManager.h"
#include "resources/AsyncLoadRequest.h"

namespace zirvel {

namespace {

bool EndsWithJson(std::string_view s) { return s.size() >= 5 && s.substr(s.size() - 5) == ".json"; }

// The first element of the bundle's load-all-assets result.
engine::Object* FirstOfAllAssets(AssetBundleInfo* record) { return record ? record->FirstOfAllAssets() : nullptr; }

struct FontRow {
    const char* file;
    const char* name;
};
constexpr FontRow kFonts[] = {
    {"fzzyjt", "FZZhunYuan-M02S"},
    {"fzxz", "FZXuanZhenZhuanBianS-R-GB"},
    {"simkai", "KaiTi"},
};

}  // namespace

// Records.

void ResourceManager::LoadInfo::OnGetObject() { active = true; }

void ResourceManager::LoadInfo::OnReturnObject() {
    active = false;
    // What the record held goes now rather than when it is next handed out.
    onComplete.clear();
    loader.reset();
    heldBundle = nullptr;
    waiting = false;
}

// Construction.

ResourceManager::ResourceManager(engine::GameObject* root, bool useBundlesInEditor) {
    UseBundles = !engine::Application::isEditor() || useBundlesInEditor;
    AssetBundleManager::AB_MODE = UseBundles;
    if (UseBundles && root) {
        AssetBundleManager* manager = root->AddComponent<AssetBundleManager>();
        _assetBundleManager = manager;
        manager->Init();
    }
}

ResourceManager::~ResourceManager() {
    _resLoadInfos.ForEach([this](LoadInfo* info) {
        ReleaseHeldBundle(info);
        info->Dispose();
    });
    _resLoadInfos.Clear();
    // The loaders must not call back into a manager that is gone.
    if (AssetBundleManager* manager = _assetBundleManager.get()) manager->RemoveAll();
}

AssetBundleManager* ResourceManager::assetBundleManager() const { return _assetBundleManager.get(); }

std::function<void()>& ResourceManager::FullScriptCollect() {
    static std::function<void()> hook;
    return hook;
}

ResourceManager::LoadInfo* ResourceManager::Find(std::string_view path) const {
    return _resLoadInfos.Find(path);
}

const ResourceManager::LoadInfo* ResourceManager::FindLoadInfo(std::string_view path) const { return Find(path); }

ResourceManager::LoadInfo* ResourceManager::GetLoader(std::string_view path) {
    LoadInfo* info = Find(path);
    if (!info) {
        info = ObjectPool<LoadInfo>::GetObject();
        info->path.assign(path);
        info->onComplete.clear();
        info->refCount = 0;
        info->loader.reset();
        info->heldBundle = nullptr;
        info->waiting = false;
        _resLoadInfos.Insert(info);
    }
    ++info->refCount;
    return info;
}

void ResourceManager::HoldBundle(LoadInfo* record) {
    if (record->heldBundle || !record->loader) return;
    if (AssetBundleInfo* bundleInfo = record->loader->bundleInfo) {
        bundleInfo->Retain();
        record->heldBundle = bundleInfo;
    }
}

void ResourceManager::ReleaseHeldBundle(LoadInfo* record) {
    AssetBundleInfo* held = std::exchange(record->heldBundle, nullptr);
    // Without the bundle manager its records are gone already.
    if (held && _assetBundleManager) held->Release();
}

void ResourceManager::InvokeAll(std::vector<LoadCallback>& callbacks, engine::Object* asset) {
    for (LoadCallback& callback : callbacks) {
        if (!callback) continue;
        try {
            callback(asset);
        } catch (...) {
            GameDebug::LogWarning(CurrentExceptionText());
        }
    }
}

// Loads.

std::function<void(AssetBundleInfo*)> ResourceManager::MakeCompletion(LoadInfo* record, bool preload) {
    return [this, record, path = record->path, preload](AssetBundleInfo* bundleInfo) {
        OnBundleArrived(record, path, preload, bundleInfo);
    };
}

void ResourceManager::OnBundleArrived(LoadInfo* record, const std::string& path, bool preload,
                                      AssetBundleInfo* bundleInfo) {
    if (bundleInfo) bundleInfo->Retain();
    if (!record->active) {
        GameDebug::LogError(path + "  not active");
        if (bundleInfo) bundleInfo->Release();
        return;
    }
    if (record->path != path) {
        if (bundleInfo) bundleInfo->Release();
        return;
    }
    record->waiting = false;
    if (bundleInfo) {
        // A record holds one reference on its bundle; a synchronous load may have taken it.
        if (!record->heldBundle) record->heldBundle = bundleInfo;
        else bundleInfo->Release();
    }
    if (preload) {
        if (bundleInfo && bundleInfo->bundle) GameDebug::Log("load bundle: " + path);
        else GameDebug::Log("load bundle failed: " + path);
    }
    if (!record->onComplete.empty()) {
        std::vector<LoadCallback> callbacks = std::move(record->onComplete);
        record->onComplete.clear();
        InvokeAll(callbacks, FirstOfAllAssets(bundleInfo));
    }
    // The callbacks may have unloaded the path (which destroyed the record) or loaded it again.
    if (record->active && record->path == path && !record->waiting && record->refCount <= 0) DestroyLoadInfo(record);
}

AsyncResLoadRequest* ResourceManager::LoadNew(std::string_view path, LoadCallback callback, int priority) {
    AsyncLoadRequestManager* manager = AsyncLoadRequestManager::Instance();
    if (!manager) return nullptr;
    return manager->GetAsyncRequest<AsyncResLoadRequest>(path, std::move(callback), priority);
}

void ResourceManager::Load(std::string_view path, LoadCallback callback, int priority) {
    if (path.empty()) return;
    LoadInfo* info = GetLoader(path);
    AssetBundleManager* manager = _assetBundleManager.get();
    if (!UseBundles || !manager) return;
    if (info->loader && info->loader->isComplete() && !info->waiting) {
        HoldBundle(info);
        if (callback) callback(FirstOfAllAssets(info->loader->bundleInfo));
        return;
    }
    if (callback) info->onComplete.push_back(std::move(callback));
    // A request of this path is under way: it serves the new callback, at its own priority.
    if (info->waiting) return;
    info->waiting = true;
    info->loader = manager->Load(path, priority, MakeCompletion(info, false));
}

engine::Object* ResourceManager::LoadSync(std::string_view path) {
    engine::AssetBundle* bundle = LoadAssetBundleSync(path);
    if (!bundle) return nullptr;
    std::vector<std::string> names = bundle->GetAllAssetNames();
    if (names.empty()) return nullptr;
    return bundle->LoadAsset(names.front());
}

engine::AssetBundle* ResourceManager::LoadAssetBundleSync(std::string_view path) {
    if (path.empty()) return nullptr;
    LoadInfo* info = GetLoader(path);
    AssetBundleManager* manager = _assetBundleManager.get();
    if (!UseBundles || !manager) return nullptr;
    std::shared_ptr<AssetBundleLoader> loader = manager->LoadSync(path, 0);
    // A completion of this record may have run inside the load and destroyed the record.
    if (!info->active || info->path != path) return loader->bundleInfo ? loader->bundleInfo->bundle.get() : nullptr;
    info->loader = loader;
    HoldBundle(info);
    return loader->bundleInfo ? loader->bundleInfo->bundle.get() : nullptr;
}

void ResourceManager::Preload(std::string_view path) {
    if (AssetBundleManager::enableLog) {
        GameDebug::LogWarning("<color=yellow>preload ------- " + std::string(path) + "</color>");
    }
    if (path.empty()) return;
    LoadInfo* info = GetLoader(path);
    AssetBundleManager* manager = _assetBundleManager.get();
    if (!UseBundles || !manager || info->waiting) return;
    if (info->loader && info->loader->isComplete()) {
        HoldBundle(info);
        return;
    }
    info->waiting = true;
    info->loader = manager->Load(path, 0, MakeCompletion(info, true));
}

void ResourceManager::Unload(std::string_view path) {
    LoadInfo* info = Find(path);
    if (!info) {
        if (UseBundles) GameDebug::LogWarning("unload fail: no load info exist " + std::string(path));
        return;
    }
    if (info->refCount > 0) --info->refCount;
    if (info->refCount < 1) DestroyLoadInfo(info);
}

void ResourceManager::DestroyLoadInfo(LoadInfo* record) {
    if (AssetBundleManager::enableLog && !EndsWithJson(record->path)) {
        GameDebug::LogWarning("<color=yellow>destroy load info ------- " + record->path + "</color>");
    }
    if (!UseBundles) return;
    // The completion of the request under way destroys the record when the bundle arrives.
    if (record->waiting) return;
    ReleaseHeldBundle(record);
    RemoveLoadInfo(record);
}

void ResourceManager::RemoveLoadInfo(LoadInfo* record) {
    if (AssetBundleManager::enableLog) GameDebug::LogWarning("remove load info: " + record->path);
    record->loader.reset();
    _resLoadInfos.Erase(record);
    record->Dispose();
}

bool ResourceManager::IsLoadComplete(std::string_view path) const {
    const LoadInfo* info = Find(path);
    if (!info) return false;
    if (!UseBundles) return true;
    return info->loader && info->loader->isComplete();
}

bool ResourceManager::CheckAssetsExist(std::string_view path) const {
    if (!UseBundles) return true;
    AssetBundleManager* manager = _assetBundleManager.get();
    return manager && manager->CheckBundleFileExist(path);
}

std::optional<std::string> ResourceManager::LoadDataAsset(std::string_view file) {
    if (!UseBundles) return std::nullopt;
    const std::string path = std::string(ZirvelConst::GameResPath) + "/" + std::string(file);
    engine::Object* asset = LoadSync(path);
    if (auto* text = dynamic_cast<engine::TextAsset*>(asset)) {
        std::string content = text->text();
        Unload(path);
        return content;
    }
    GameDebug::LogWarning("failed to load data: " + std::string(file));
    Unload(path);
    return std::nullopt;
}

void ResourceManager::LoadFont() {
    FontTable::SetDefaultFontName(kFonts[0].name);
    const std::string folder = std::string(ZirvelConst::GameResPath) + "/font";
    for (const FontRow& row : kFonts) {
        const std::string path = engine::Format("{0}/{1}.TTF", folder, row.file);
        auto* font = dynamic_cast<engine::Font*>(LoadSync(path));
        if (!font) {
            GameDebug::LogWarning("load asset failed at path: " + path);
            continue;
        }
        FontTable::RegisterFont(row.name, font);
    }
}

void ResourceManager::RemoveAll() {
    if (!UseBundles) return;
    _resLoadInfos.ForEach([this](LoadInfo* info) {
        ReleaseHeldBundle(info);
        info->Dispose();
    });
    _resLoadInfos.Clear();
    if (AssetBundleManager* manager = _assetBundleManager.get()) {
        manager->RemoveAll();
        manager->Init();
    }
    FontTable::Clear();
}

// Memory.

void ResourceManager::UnloadUnusedBundle(bool force) {
    if (!UseBundles) return;
    if (AssetBundleManager* manager = _assetBundleManager.get()) manager->UnloadUnusedBundle(force);
}

void ResourceManager::FreeMemoryDeep() {
    UnloadUnusedBundle(true);
    Recursion::ClearRecursionFindTransform();
    engine::Debug::LogWarning(" ----- UnLoad Rerouces ----- ");
    FreeMemory();
}

void ResourceManager::FreeMemory() {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now - _lastGCTime > static_cast<double>(_collectGCMinInterval)) {
        FreeGC();
        _lastGCTime = now;
    }
}

void ResourceManager::FreeGC() {
    // The script state's full collection, once the script manager has installed it. The native
    // side has no collector of its own: its objects go when they are destroyed.
    if (const auto& collect = FullScriptCollect()) collect();
    engine::Debug::LogWarning(" ----- Free GC ----- ");
}

bool ResourceManager::IsLoadingAssetBundles() const {
    AssetBundleManager* manager = _assetBundleManager.get();
    return UseBundles && manager && manager->isCurrentLoading();
}

std::string ResourceManager::DumpCurrentLoadingAssetbundles() const {
    AssetBundleManager* manager = _assetBundleManager.get();
    return manager ? manager->DumpLoadingQueue() : std::string();
}

}  // namespace zirvel
