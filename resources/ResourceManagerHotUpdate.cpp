#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/base/GameDebug.h"
#include "engine/base/Files.h"
#include "engine/scene/Application.h"
#include "engine/scene/GameObject.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleManager.h"
#include "resources/AssetBundlePathResolver.h"
#include "resources/AsyncHttpDownload.h"
#include "resources/AsyncUnCompress.h"
#include "resources/ResourceManager.h"
#include "resources/UpdateFolders.h"

namespace zirvel {

namespace {

std::string SubDir(ResourceManager::AssetType type) {
    if (type != ResourceManager::AssetType::ABS) return "";
    return std::string(AssetBundleManager::pathResolver().BundleSaveDirName()) + "/";
}

std::optional<std::vector<uint8_t>> ReadIn(const std::string& folder, std::string_view name) {
    auto path = UpdateFolders::Resolve(folder, name);
    if (!path || !engine::FileUtil::FileExists(*path)) return std::nullopt;
    return engine::FileUtil::ReadBytes(*path);
}

std::unique_ptr<AssetBundleDataReader> Parse(const std::optional<std::vector<uint8_t>>& bytes) {
    if (!bytes) return nullptr;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    return AssetBundleManager::ReadDepFile(in);
}

ResVersion VersionOf(const AssetBundleDataReader& reader) { return reader.resVersion().value_or(ResVersion{}); }

}  // namespace

std::string ResourceManager::BundleCacheDir(AssetType type) { return UpdateFolders::CacheDir() + SubDir(type); }

std::string ResourceManager::BundlePackageDir(AssetType type) { return UpdateFolders::PackageDir() + SubDir(type); }

std::string ResourceManager::GetRuntimeBundlePath(AssetType type) {
    if (type == AssetType::ABS) return AssetBundleManager::pathResolver().GetRuntimeBundlePath() + "/";
    if (engine::Application::isEditor()) return "AutoBuild/";
    return engine::Application::streamingAssetsPath() + "/";
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadFile(std::string_view name, AssetType type,
                                                              ReadMethodType method) {
    if (!UpdateFolders::IsSafeRelativeName(name)) {
        GameDebug::LogError("LoadFile: not a relative file name: " + std::string(name));
        return std::nullopt;
    }
    if (method != ReadMethodType::SkipCache) {
        if (auto bytes = ReadIn(BundleCacheDir(type), name)) return bytes;
        if (method == ReadMethodType::ForceCache) return std::nullopt;
    }
    if (auto bytes = ReadIn(BundlePackageDir(type), name)) return bytes;
    return ReadIn(GetRuntimeBundlePath(type), name);
}

std::string ResourceManager::LoadTextFile(std::string_view name) {
    auto bytes = LoadFile(name, AssetType::Default, ReadMethodType::Default);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool ResourceManager::LoadLocalDepFile() {
    if (!AssetBundleManager::AB_MODE) return true;
    const std::string depName(AssetBundleManager::pathResolver().DependFileName());
    auto cachedOrFirst = LoadFile(depName, AssetType::ABS, ReadMethodType::Default);
    auto shipped = LoadFile(depName, AssetType::ABS, ReadMethodType::SkipCache);
    if (!shipped) {
        GameDebug::LogError("LoadLocalDepFile: no packaged bundle index");
        return false;
    }
    auto first = Parse(cachedOrFirst);
    auto base = Parse(shipped);
    if (!base) {
        GameDebug::LogError("LoadLocalDepFile: the packaged bundle index cannot be read");
        return false;
    }
    if (!first) {
        // A missing or damaged cached index would fail every later start: put the shipped one there.
        // Replaced in one step: a crash meanwhile leaves the damaged copy or the whole new one,
        // never a torn index.
        const std::string dir = BundleCacheDir(AssetType::ABS);
        const std::string cached = dir + depName;
        engine::FileUtil::EnsureDirectory(dir);
        if (!engine::FileUtil::WriteBytesAtomic(cached, *shipped))
            GameDebug::LogError("LoadLocalDepFile: cannot write " + cached + ": " + engine::FileUtil::LastError());
    }
    AssetBundleManager::local_version = VersionOf(*base);
    _localDataReader = first ? std::move(first) : std::move(base);
    AssetBundleManager::version = VersionOf(*_localDataReader);
    return true;
}

bool ResourceManager::LoadNewDepFile(std::string_view name) {
    if (!AssetBundleManager::AB_MODE) return true;
    auto reader = Parse(LoadFile(name, AssetType::Default, ReadMethodType::ForceCache));
    if (!reader) {
        GameDebug::LogError("LoadNewDepFile: no readable index " + std::string(name));
        return false;
    }
    _newDataReader = std::move(reader);
    return true;
}

std::vector<AssetBundleShortData> ResourceManager::GetUpdateFileList() const {
    if (!_localDataReader || !_newDataReader) {
        GameDebug::LogError("GetUpdateFileList: the local and the downloaded index must be read first");
        return {};
    }
    return AssetBundleManager::GetChangeList(_localDataReader.get(), _newDataReader.get());
}

bool ResourceManager::CompleteHotUpdate(std::string_view name) {
    auto source = UpdateFolders::Resolve(BundleCacheDir(AssetType::Default), name);
    if (!source || !engine::FileUtil::FileExists(*source)) return false;
    if (!_newDataReader) {
        // Without the downloaded index read, its version is unknown: keep everything as it is.
        GameDebug::LogError("CompleteHotUpdate: the downloaded index was not read");
        return false;
    }
    const std::string dir = BundleCacheDir(AssetType::ABS);
    engine::FileUtil::EnsureDirectory(dir);
    const std::string target = dir + std::string(AssetBundleManager::pathResolver().DependFileName());
    // A script may have downloaded the index straight to its final place: then that file is
    // the update, and is kept.
    std::error_code ec;
    if (!std::filesystem::equivalent(*source, target, ec)) {
        // The copy replaces the old index in one step, so the downloaded one can go after it.
        if (!engine::FileUtil::Copy(*source, target)) {
            GameDebug::LogError("CompleteHotUpdate: cannot copy " + *source + " to " + target);
            return false;
        }
        engine::FileUtil::DeleteFile(*source);
    }
    AssetBundleManager::version = VersionOf(*_newDataReader);
    _localDataReader.reset();
    _newDataReader.reset();
    return true;
}

void ResourceManager::ClearCachedAssetBundles() {
    const std::string abs = BundleCacheDir(AssetType::ABS);
    if (engine::FileUtil::DirectoryExists(abs)) engine::FileUtil::DeleteRecursive(abs);
    const std::string packConfig = BundleCacheDir(AssetType::Default) + std::string(packConfigFileName);
    if (engine::FileUtil::FileExists(packConfig)) engine::FileUtil::DeleteFile(packConfig);
    const std::string pack = BundlePackageDir(AssetType::Default);
    if (engine::FileUtil::DirectoryExists(pack)) engine::FileUtil::DeleteRecursive(pack);
}

bool ResourceManager::RepairHotUpdate() {
    ClearCachedAssetBundles();
    return LoadLocalDepFile();
}

AsyncHttpDownload* ResourceManager::DownloadPackageFile(std::string url, std::string fileName, std::string md5,
                                                        int32_t size, std::string dir,
                                                        engine::lua::LuaFunctionRef callback) {
    if (!engine::Application::isPlaying()) return nullptr;
    auto* download = engine::GameObject::Create("downloader")->AddComponent<AsyncHttpDownload>();
    download->m_downUrl = std::move(url);
    download->m_downFileName = std::move(fileName);
    download->m_downFileSize = size;
    download->m_md5 = std::move(md5);
    download->m_downDir = std::move(dir);
    download->m_luaCallback = std::move(callback);
    return download;
}

void ResourceManager::UncompressPackageFile(std::string fileName, std::string filePath, std::string outPath,
                                            engine::lua::LuaFunctionRef callback) {
    if (!engine::Application::isPlaying()) return;
    auto* unpack = engine::GameObject::Create("uncompressor")->AddComponent<AsyncUnCompress>();
    unpack->m_filePath = std::move(filePath);
    unpack->m_fileName = std::move(fileName);
    unpack->m_outDirPath = std::move(outPath);
    unpack->m_luaCallback = std::move(callback);
}

}  // namespace zirvel
