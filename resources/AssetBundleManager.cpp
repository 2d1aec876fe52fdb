/*
 * Turns bundle requests into running loaders and keeps the records they produce. A path is mapped
 * and hashed to a name, the name is looked up in the index, and one shared loader per bundle is
 * cached. Load only notes the loader; Update starts the noted ones and opens queued ones by
 * priority while request slots last. Completions return through LoadComplete, which frees the slot
 * and ends the batch. Init has to read the index first, as without one a request gets a loader
 * that fails. RemoveAll raises a generation number that tells loops running handlers to stop.
 */
#include "resources/AssetBundleManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/base/GameDebug.h"
#include "core/base/GameSettings.h"
#include "engine/assets/AssetBundle.h"
#include "engine/base/Files.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleInfo.h"
#include "resources/AssetBundleLoader.h"
#include "resources/AssetBundlePathResolver.h"

#include "engine/io/Digest.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zirvel {

namespace {

std::string& DataPathStorage() {
    static std::string path;
    return path;
}

}  // namespace

void AssetBundleManager::SetDataPathForNames(std::string path) { DataPathStorage() = std::move(path); }

const std::string& AssetBundleManager::DataPathForNames() { return DataPathStorage(); }

namespace {

// Lower-cases ASCII letters, turns both separators into "." and " " into "_". Names are made
// for every load request, so 16 characters go at a time where the processor allows.
inline char MapNameChar(char ch) {
    // "UI\Main Panel/Icon.PNG" becomes "ui.main_panel.icon.png". The vector code in MapInto has to
    // follow the same rules, or one spelling would map differently depending on its length, and
    // its hash with it.
    if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
    if (ch == '/' || ch == '\\') return '.';
    if (ch == ' ') return '_';
    return ch;
}

// Writes the mapped characters of text to out, which has room for them.
void MapInto(std::string_view text, char* out) {
    const char* q = text.data();
    size_t n = text.size();
    size_t i = 0;
#if defined(__SSE2__)
    // The bounds lie one outside the range because the compares are strict: a byte above '@' and
    // below '[' is a capital letter. Setting bit 0x20 then lower-cases it, as 'A' 0x41 becomes
    // 0x61.
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i dot = _mm_set1_epi8('.');
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i underscore = _mm_set1_epi8('_');
    auto map16 = [&](__m128i c) {
        // Signed compares: bytes of 0x80 and above are negative and stay as they are.
        __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(c, beforeA), _mm_cmplt_epi8(c, afterZ));
        c = _mm_or_si128(c, _mm_and_si128(upper, caseBit));
        __m128i sep = _mm_or_si128(_mm_cmpeq_epi8(c, slash), _mm_cmpeq_epi8(c, backslash));
        // A blend by mask: separators take the dot, and the other bytes keep their value. The same
        // form below puts in the underscore.
        c = _mm_or_si128(_mm_andnot_si128(sep, c), _mm_and_si128(sep, dot));
        __m128i sp = _mm_cmpeq_epi8(c, space);
        return _mm_or_si128(_mm_andnot_si128(sp, c), _mm_and_si128(sp, underscore));
    };
    // Shorter text goes to the plain loop at the end, because the overlapping tail needs at least
    // 16 characters to step back over. For 20 characters the loop writes 0 to 15 and the tail
    // writes 4 to 19, where 4 to 15 get the same values again.
    if (n >= 16) {
        for (; i + 16 <= n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i))));
        // The tail as the last 16 characters, overlapping what is done.
        if (i < n)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16),
                             map16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + n - 16))));
        return;
    }
#endif
    for (; i < n; ++i) out[i] = MapNameChar(q[i]);
}

void AppendMapped(std::string_view text, std::string& out) {
    size_t at = out.size();
    // Grown first, so that MapInto has the room it expects and writes behind what is already
    // there.
    out.resize(at + text.size());
    MapInto(text, out.data() + at);
}

// Converts assetPath into out (cleared first): the data path removed wherever it occurs in the
// original text, then each character mapped.
void ConvertInto(std::string_view assetPath, std::string& out) {
    out.clear();
    const std::string& dataPath = DataPathStorage();
    // An empty search text would be found at every position without moving on, and the loop below
    // would not end.
    if (dataPath.empty()) {
        AppendMapped(assetPath, out);
        return;
    }
    size_t from = 0;
    for (;;) {
        // Matching is case sensitive, since it runs before the mapping. With the data path
        // "/data/app", the text "/data/app/UI/Hud" has its hit at 0, goes on from 9 and gives
        // ".ui.hud".
        size_t hit = assetPath.find(dataPath, from);
        if (hit == std::string_view::npos) break;
        AppendMapped(assetPath.substr(from, hit - from), out);
        from = hit + dataPath.size();
    }
    AppendMapped(assetPath.substr(from), out);
}

}  // namespace

std::string AssetBundleManager::ConvertToABName(std::string_view assetPath) {
    std::string out;
    ConvertInto(assetPath, out);
    return out;
}

std::string AssetBundleManager::GetHashABName(std::string_view path) {
    // Without bundles the path itself serves as the name.
    if (!AB_MODE) return std::string(path);
    // Names are made for every load request: short paths are converted on the stack.
    constexpr size_t kShort = 512;
    char local[kShort];
    std::string longer;
    std::string_view converted;
    // The stack buffer is used only when there is no data path to cut out; the mapped text then
    // has exactly the length of the path. A path of 513 characters or more goes through the
    // string.
    if (DataPathStorage().empty() && path.size() <= kShort) {
        MapInto(path, local);
        converted = std::string_view(local, path.size());
    } else {
        ConvertInto(path, longer);
        converted = longer;
    }
    uint8_t digest[engine::Digest::kMaxSize];
    size_t n = engine::Digest::OfRaw(engine::DigestAlgorithm::SHA1, converted.data(), converted.size(), digest);
    // Room for two hex digits per digest byte and the three characters of ".ab". SHA1 gives 20
    // bytes, so a name has 43 characters. The buffer has no terminating zero, which is why the
    // length is passed to the string.
    char name[engine::Digest::kMaxSize * 2 + 3];
    engine::Digest::WriteHex(digest, n, name);
    std::memcpy(name + n * 2, ".ab", 3);
    return std::string(name, n * 2 + 3);
}

// The manager.

std::string AssetBundleManager::ASSETBUNDLE_KEY;
// The list and the pointer below refer to entries of this map. An unordered_map keeps its elements
// in place when it grows, so they stay valid until the map is cleared, and all three have to be
// cleared together.
std::unordered_map<std::string, AssetBundleManager::LoadCount> AssetBundleManager::s_allLoadCounts;
std::vector<AssetBundleManager::LoadCount*> AssetBundleManager::s_topLoadCounts;
AssetBundleManager::LoadCount* AssetBundleManager::s_minLoadCountCanKeep = nullptr;
ResVersion AssetBundleManager::version{0, 0, 0, -1};
ResVersion AssetBundleManager::local_version{0, 0, 0, -1};

namespace {

std::string LowerAscii(std::string_view s) {
    // Only A to Z change; other bytes, such as those of UTF-8 characters, pass through.
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The class-wide state belongs to one run of the application.
void EnsureRunReset() {
    // The static is initialised once, so the handler is registered once however many managers are
    // made. The comma expression gives the flag its value after the registration.
    static const bool registered = (engine::Engine::AddResetHandler([] {
                                        AssetBundleManager::s_allLoadCounts.clear();
                                        AssetBundleManager::s_topLoadCounts.clear();
                                        AssetBundleManager::s_minLoadCountCanKeep = nullptr;
                                        AssetBundleManager::version = ResVersion{0, 0, 0, -1};
                                        AssetBundleManager::local_version = ResVersion{0, 0, 0, -1};
                                        AssetBundleManager::ASSETBUNDLE_KEY.clear();
                                    }),
                                    true);
    (void)registered;
}

}  // namespace

// The records' map.

std::string_view LoadedBundleMap::NameOf::operator()(const AssetBundleInfo& record) const { return record.bundleName; }

// Clear rather than plain member destruction, so that records still in use are disposed first.
LoadedBundleMap::~LoadedBundleMap() { Clear(); }

AssetBundleInfo* LoadedBundleMap::Find(std::string_view bundleName) const { return m_index.Find(bundleName); }

void LoadedBundleMap::Add(std::unique_ptr<AssetBundleInfo> record) {
    // The record remembers its place in m_order, which lets Remove find it without a search. Its
    // name must be set before it comes here, as the index takes its key from the record.
    record->mapSlot = static_cast<uint32_t>(m_order.size());
    m_index.Insert(record.get());
    m_order.push_back(std::move(record));
}

std::unique_ptr<AssetBundleInfo> LoadedBundleMap::Remove(AssetBundleInfo* record) {
    // A null record or one the map does not hold gives null, and the caller then has nothing to
    // free.
    if (!record || !m_index.Erase(record)) return nullptr;
    std::unique_ptr<AssetBundleInfo> owned = std::move(m_order[record->mapSlot]);
    // The emptied slot stays as a hole, so the other records keep their slots and their order.
    // Holes are closed only when there are more than 32 and they fill over half the list: 70 slots
    // with 35 holes stay, with 36 they shrink to 34.
    ++m_holes;
    if (m_holes > 32 && m_holes * 2 > m_order.size()) Compact();
    return owned;
}

void LoadedBundleMap::Compact() {
    size_t to = 0;
    for (size_t from = 0; from < m_order.size(); ++from) {
        if (!m_order[from]) continue;
        // The slot number moves along with the record, or a later Remove would take the wrong one.
        // From A, hole, C the result is A in slot 0 and C in slot 1.
        m_order[from]->mapSlot = static_cast<uint32_t>(to);
        if (from != to) m_order[to] = std::move(m_order[from]);
        ++to;
    }
    m_order.resize(to);
    m_holes = 0;
}

void LoadedBundleMap::Clear() {
    // Records still undisposed (a manager that goes without its restart) give their references
    // back while all of them still exist.
    for (const std::unique_ptr<AssetBundleInfo>& r : m_order) {
        // RemoveAll has already disposed its records by the time it clears the map; the check
        // keeps them from being disposed twice.
        if (r && !r->disposed()) r->Dispose();
    }
    m_order.clear();
    m_index.Clear();
    m_holes = 0;
}

void LoadedBundleMap::AppendTo(std::vector<AssetBundleInfo*>& out) const {
    // Gives the records in the order they were added and skips the holes. The output is appended
    // to, not cleared.
    for (const std::unique_ptr<AssetBundleInfo>& r : m_order) {
        if (r) out.push_back(r.get());
    }
}

AssetBundleManager::AssetBundleManager() { EnsureRunReset(); }

AssetBundleManager::~AssetBundleManager() = default;

AssetBundlePathResolver& AssetBundleManager::pathResolver() { return AssetBundlePathResolver::getInstance(); }

void AssetBundleManager::OnDestroy() { RemoveAll(); }

// Initialisation.

void AssetBundleManager::Init(std::function<void()> callback) {
    // Kept until InitComplete, which each way through the loading of the index reaches, failures
    // included.
    _initCallback = std::move(callback);
    if (!AB_MODE) {
        // No index is needed here, so the callback runs before Init returns.
        InitComplete();
        return;
    }
    // GetHashABName cuts this path out of what it hashes, so it has to be set before names are
    // made from requests; a name made earlier from a path containing it would differ.
    SetDataPathForNames(engine::Application::dataPath());
    ASSETBUNDLE_KEY = GameSettings::Current().GetString("ASSETBUNDLE_KEY", "");
    if (!ASSETBUNDLE_KEY.empty()) engine::AssetBundle::SetDecryptionKey(ASSETBUNDLE_KEY);
    LoadDepInfo();
}

void AssetBundleManager::LoadDepInfo() {
    AssetBundlePathResolver& resolver = pathResolver();
    const std::string depName(resolver.DependFileName());
    const std::string cachePath = engine::Format("{0}/{1}", resolver.BundleCacheDir(), depName);
    // A cached index is taken without looking at the packaged one. The inner Init gets no
    // callback, because InitComplete runs the stored one right after it.
    if (engine::FileUtil::FileExists(cachePath)) {
        std::ifstream in(cachePath, std::ios::binary);
        Init(in, nullptr);
        InitComplete();
        return;
    }
    const std::string packagedPath = resolver.GetBundleSourceFile(depName);
    // Read whole, since the same bytes are parsed and then written out as the cached copy.
    std::optional<std::vector<uint8_t>> bytes = engine::FileUtil::ReadBytes(packagedPath);
    if (!bytes) {
        GameDebug::LogError("cannot read " + packagedPath + ": " + engine::FileUtil::LastError());
        GameDebug::LogError(engine::Format("{0} not exist!", packagedPath));
        GameDebug::LogError(engine::Format("{0} not exist!", cachePath));
        // The caller is told even though there is no index. Requests made without one get loaders
        // that fail.
        InitComplete();
        return;
    }
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    BundleIndexReadResult result = ReadBundleIndex(in);
    // Worked out before the reader is moved away below, after which result.reader would be null.
    const bool complete = result.reader && result.ok;
    if (result.reader) {
        // An index that broke off part way is logged but still used for this run, with the records
        // it did give.
        if (!result.ok) GameDebug::LogError("bundle index " + packagedPath + ": " + result.error);
        SetReader(std::move(result.reader));
    }
    // Only an index that read completely becomes the cached copy: the cached copy wins at every
    // later start, so a bad one would hide the packaged index for good.
    if (complete) {
        // The folder is made first, and a failure there skips the write. Neither failure stops the
        // start: the index is already in use, and the next run reads the packaged file again.
        if (!resolver.EnsureBundleCacheDir() || !engine::FileUtil::WriteBytesAtomic(cachePath, *bytes)) {
            GameDebug::LogError("cannot write " + cachePath + ": " + engine::FileUtil::LastError());
        }
    }
    InitComplete();
}

void AssetBundleManager::Init(std::istream& stream, std::function<void()> callback) {
    BundleIndexReadResult result = ReadBundleIndex(stream);
    // Without a reader the index already in use stays. The callback is this call's own and runs
    // either way; the stored one is left alone.
    if (result.reader) {
        if (!result.ok) GameDebug::LogError("bundle index: " + result.error);
        SetReader(std::move(result.reader));
    }
    if (callback) callback();
}

void AssetBundleManager::SetReader(std::unique_ptr<AssetBundleDataReader> reader) {
    // Loaders and records of the old index point into it until the next restart.
    if (_depInfoReader) m_retiredReaders.push_back(std::move(_depInfoReader));
    _depInfoReader = std::move(reader);
}

void AssetBundleManager::InitComplete() {
    if (!_initCallback) return;
    // Taken out and cleared before the call, so it runs once and may itself call Init with a new
    // callback. The explicit null is needed because a moved-from std::function has no defined
    // content.
    std::function<void()> callback = std::move(_initCallback);
    _initCallback = nullptr;
    callback();
}

std::unique_ptr<AssetBundleDataReader> AssetBundleManager::ReadDepFile(std::istream& stream) {
    BundleIndexReadResult result = ReadBundleIndex(stream);
    if (!result.reader) return nullptr;
    // Stricter than Init: an index that did not read completely is refused, not used in part.
    if (!result.ok) {
        GameDebug::LogError("bundle index: " + result.error);
        return nullptr;
    }
    // A member of a local object is not moved by a plain return, and a unique_ptr cannot be
    // copied.
    return std::move(result.reader);
}

std::vector<AssetBundleShortData> AssetBundleManager::GetChangeList(const AssetBundleDataReader* localReader,
                                                                    const AssetBundleDataReader* newReader) {
    std::vector<AssetBundleShortData> out;
    if (!newReader) return out;
    // Lists what is new or changed by hash. With a:1 and b:2 locally and a:1, b:3, c:4 in the new
    // index, the result is b and c. Records only the local index has are not reported, and without
    // a local index the whole new one is listed.
    for (const AssetBundleData& record : newReader->infoMap()) {
        const AssetBundleData* local = localReader ? localReader->GetAssetBundleInfo(record.fullName) : nullptr;
        if (!local || local->hash != record.hash) out.push_back(record.ToShort());
    }
    return out;
}

// Requests.

LoaderPtr AssetBundleManager::CreateLoader() { return std::make_shared<MobileAssetBundleLoader>(); }

LoaderPtr AssetBundleManager::CreateLoader(std::string abFileName, std::string_view oriName) {
    // A hit returns the loader in whatever state it is, so callers share its load and its
    // handlers.
    if (auto it = _loaderCache.find(abFileName); it != _loaderCache.end()) {
        LoaderPtr loader = it->second;
        UpdateLoadCount(abFileName);
        return loader;
    }
    AssetBundleData* data = nullptr;
    if (AB_MODE && _depInfoReader) {
        data = _depInfoReader->GetAssetBundleInfo(abFileName);
        // The original name is tried only when the file name is unknown. Dependencies pass it
        // empty and so are found by file name alone.
        if (!data && !oriName.empty()) data = _depInfoReader->GetAssetBundleInfoByShortName(LowerAscii(oriName));
    }
    if (!data) {
        if (enableLog) {
            GameDebug::LogError("missing assetbundle: " + abFileName + "   oriName: " + std::string(oriName));
        }
        // Not put into the cache, so each request for a missing bundle gets its own failing
        // loader, and the name is looked up afresh next time.
        auto miss = std::make_shared<MissAssetBundleLoader>();
        miss->bundleName = std::move(abFileName);
        miss->bundleManager = this;
        return miss;
    }
    // One loader per bundle: a bundle reached by a short name and later as a dependency (by its
    // full name) shares the loader.
    std::string fullName(data->fullName);
    LoaderPtr loader;
    if (auto it = _loaderCache.find(fullName); it != _loaderCache.end()) {
        loader = it->second;
    } else {
        loader = CreateLoader();
        loader->bundleManager = this;
        loader->bundleData = data;
        loader->bundleName = fullName;
        _loaderCache.emplace(fullName, loader);
    }
    // Both names now lead to the same loader, and the next request by either takes the short way
    // at the top.
    if (abFileName != fullName) _loaderCache.emplace(abFileName, loader);
    // Counted under the name that was asked for, not under the full name.
    UpdateLoadCount(abFileName);
    return loader;
}

LoaderPtr AssetBundleManager::Load(std::string_view path, LoadAssetCompleteHandler handler) {
    return Load(path, 0, std::move(handler));
}

LoaderPtr AssetBundleManager::Load(std::string_view path, int32_t priority, LoadAssetCompleteHandler handler) {
    LoaderPtr loader = AB_MODE ? CreateLoader(GetHashABName(path), path) : CreateLoader(std::string(path), {});
    // The loader may be shared with earlier requests; the newest request's priority replaces the
    // old one, even when it is lower.
    if (priority != loader->prority()) loader->set_prority(priority);
    if (handler) loader->onComplete.push_back(std::move(handler));
    // Only notes the loader. It starts in the next Update, so a handler is not called from inside
    // this function, even for a bundle that is already loaded.
    _isCurrentLoading = true;
    // Being sets, these keep one entry when the same bundle is requested twice in a batch, while
    // both handlers stay on the loader.
    _nonCompleteLoaderSet.insert(loader);
    _thisTimeLoaderSet.insert(loader);
    return loader;
}

LoaderPtr AssetBundleManager::LoadSync(std::string_view path, int32_t priority) {
    LoaderPtr loader = AB_MODE ? CreateLoader(GetHashABName(path), path) : CreateLoader(std::string(path), {});
    if (priority != loader->prority()) loader->set_prority(priority);
    // Started right here and put into none of the batch sets, so it adds nothing to the total that
    // progress is measured by.
    loader->Start(true);
    return loader;
}

// The per-frame work of a batch.

void AssetBundleManager::Update() {
    if (!_isCurrentLoading) return;
    // New loaders go first, so one without dependencies can be queued and opened within the same
    // Update.
    CheckNewLoaders();
    CheckQueue();
}

void AssetBundleManager::CheckNewLoaders() {
    if (_nonCompleteLoaderSet.empty()) return;
    auto* loaders = BundleSystem::ListPool<LoaderPtr>::Get();
    // The starts below run handlers, and these may call Load. Working on a copy leaves the set
    // free to take the new requests, which wait for the next Update.
    loaders->assign(_nonCompleteLoaderSet.begin(), _nonCompleteLoaderSet.end());
    _nonCompleteLoaderSet.clear();
    // All are entered before the first one starts. Otherwise a loader that finishes at once would
    // leave the queue empty, and LoadComplete would end the batch too early.
    for (const LoaderPtr& loader : *loaders) _currentLoadQueue.insert(loader);
    _progress = AssetBundleLoadProgress{};
    // Counts what is still loading from before as well: with 2 left over and 3 new, progress
    // starts again at 0 of 5.
    _progress.total = static_cast<int32_t>(_currentLoadQueue.size());
    const uint32_t generation = m_generation;
    for (const LoaderPtr& loader : *loaders) {
        if (generation != m_generation) break;  // a handler restarted the bundle system
        loader->Start(false);
    }
    BundleSystem::ListPool<LoaderPtr>::Release(loaders);
}

void AssetBundleManager::CheckQueue() {
    if (_requestRemain <= 0 || _requestQueue.empty()) return;
    // Sorted on each pass, because priorities can change while loaders wait.
    std::sort(_requestQueue.begin(), _requestQueue.end(),
              [](const LoaderPtr& a, const LoaderPtr& b) { return a->CompareTo(*b) < 0; });
    // Loaders that open and fail at once may queue their dependants meanwhile; they are
    // appended and taken in this same pass while slots last.
    const uint32_t generation = m_generation;
    // Counted by index, since opening a loader may append to the queue and move its storage. The
    // taken entries stay in front until the loop is over.
    size_t taken = 0;
    while (_requestRemain > 0 && taken < _requestQueue.size()) {
        LoaderPtr loader = _requestQueue[taken++];
        // Cleared before the open, so that the flag does not outlast the loader's place in the
        // queue.
        loader->m_inRequestQueue = false;
        LoadBundle(loader.get(), false);
        // The restart has already emptied the queue, and the erase below would reach past its end.
        if (generation != m_generation) return;
    }
    _requestQueue.erase(_requestQueue.begin(), _requestQueue.begin() + static_cast<std::ptrdiff_t>(taken));
}

void AssetBundleManager::Enqueue(AssetBundleLoader* loader) {
    // One entry per loader; queueing it again before it is taken does nothing.
    if (!loader || loader->m_inRequestQueue) return;
    if (_requestRemain < 0) _requestRemain = 0;
    loader->m_inRequestQueue = true;
    _requestQueue.push_back(loader->shared_from_this());
}

void AssetBundleManager::LoadBundle(AssetBundleLoader* loader, bool sync) {
    // A loader with a slot has its open under way, so a second call does not open the file twice.
    if (!loader || loader->isComplete() || loader->m_holdsSlot) return;
    // The slot is taken before the open, so that a synchronous open gives it back in its
    // completion.
    --_requestRemain;
    loader->m_holdsSlot = true;
    loader->LoadBundle(sync);
}

void AssetBundleManager::LoadComplete(AssetBundleLoader* loader) {
    if (!loader) return;
    LoaderPtr held = loader->shared_from_this();
    // Only a loader that took a slot gives one back.
    if (loader->m_holdsSlot) {
        // Cleared as the slot is returned, so a repeated completion cannot return it twice.
        // Loaders that complete without an open, such as missing bundles, come here without one.
        loader->m_holdsSlot = false;
        ++_requestRemain;
    }
    // Does nothing for a loader that was not requested through Load, such as a plain dependency.
    _currentLoadQueue.erase(held);
    if (onProgress) {
        _progress.loader = loader;
        // With a total of 5 and 3 still in the queue, 2 are complete. Dependencies report here
        // too, without changing the number.
        _progress.complete = _progress.total - static_cast<int32_t>(_currentLoadQueue.size());
        onProgress(_progress);
    }
    // Handlers have already run, so requests they made are in the second set and keep the batch
    // open.
    if (_currentLoadQueue.empty() && _nonCompleteLoaderSet.empty()) {
        _isCurrentLoading = false;
        const float now = engine::Time::time();
        for (const LoaderPtr& l : _thisTimeLoaderSet) {
            // All records of the batch get the time at which the batch ended, not the time of
            // their own load.
            if (l->bundleInfo && l->bundleInfo->isReady()) l->bundleInfo->set_readyTime(now);
        }
        _thisTimeLoaderSet.clear();
    }
}

void AssetBundleManager::LoadError(AssetBundleLoader* loader) {
    if (!loader) return;
    if (enableLog) {
        GameDebug::LogWarning("Cant load AB : " + loader->bundleName + " type: " + std::string(loader->className()));
    }
    // A failure goes on as a completion, so it returns its slot and counts towards the batch.
    LoadComplete(loader);
}

bool AssetBundleManager::NoteDependencyCycle(std::string_view from, std::string_view to) {
    constexpr size_t kMaxReports = 16;
    if (m_reportedCycles.size() > kMaxReports) return false;
    std::string link(from);
    // The line break keeps the two names apart, so "ab" and "c" do not give the same key as "a"
    // and "bc". The direction matters: a link and its reverse are two entries.
    link += '\n';
    link += to;
    if (!m_reportedCycles.insert(std::move(link)).second) return false;
    // The first 16 different links return true. The 17th is stored as well and writes the closing
    // line; from then on the check at the top answers without a word.
    if (m_reportedCycles.size() > kMaxReports) {
        GameDebug::LogWarning("bundle dependency cycles: more are not logged");
        return false;
    }
    return true;
}

void AssetBundleManager::LogDependencyCycle(std::span<const std::string_view> path) {
    // A long cycle is shown by its ends.
    constexpr size_t kShown = 4;
    std::string text = "bundle dependency cycle, its bundles load without waiting for each other: ";
    for (size_t i = 0; i < path.size(); ++i) {
        // Up to 9 names are written in full. With 12, the names 0 to 3 are shown, then "(4 more)",
        // then 8 to 11.
        if (path.size() > 2 * kShown + 1 && i == kShown) {
            text += engine::Format("... ({0} more) -> ", static_cast<int64_t>(path.size() - 2 * kShown));
            // One before the next name to show, because the loop adds one.
            i = path.size() - kShown - 1;
            continue;
        }
        text += path[i];
        if (i + 1 < path.size()) text += " -> ";
    }
    GameDebug::LogWarning(text);
}

// Records.

AssetBundleInfo* AssetBundleManager::CreateBundleInfo(AssetBundleLoader* loader, AssetBundleInfo* record,
                                                      engine::AssetBundle* bundle, double loadTime) {
    // Takes ownership of a record passed in, or makes a new one for null.
    std::unique_ptr<AssetBundleInfo> owned(record ? record : new AssetBundleInfo());
    record = owned.get();
    // The map is searched by lower-case name, as GetBundleInfo does. The loader name keeps its
    // spelling, which IsAssetbundleLoading needs to find the loader in the cache.
    record->bundleName = LowerAscii(loader->bundleName);
    record->set_loaderName(loader->bundleName);
    record->data = loader->bundleData;
    record->SetBundle(bundle, loadTime);
    // The map holds one record per name, so an older one has to leave before the new one is added.
    if (AssetBundleInfo* existing = _loadedAssetBundle.Find(record->bundleName)) {
        // The replaced record is disposed, so its dependencies and loader hear of it.
        std::unique_ptr<AssetBundleInfo> old = _loadedAssetBundle.Remove(existing);
        old->Dispose();
    }
    _loadedAssetBundle.Add(std::move(owned));
    return record;
}

void AssetBundleManager::RemoveBundleInfo(AssetBundleInfo* record) {
    if (!record) return;
    // Holds the record through Dispose and frees it when the function ends. The caller's pointer
    // to a record from the map is invalid afterwards.
    std::unique_ptr<AssetBundleInfo> owned = _loadedAssetBundle.Remove(record);
    // A record the map does not hold is only disposed; its owner frees it.
    record->Dispose();
}

std::vector<AssetBundleInfo*> AssetBundleManager::LoadedBundles() const {
    std::vector<AssetBundleInfo*> out;
    out.reserve(_loadedAssetBundle.size());
    _loadedAssetBundle.AppendTo(out);
    return out;
}

AssetBundleLoader* AssetBundleManager::FindLoader(std::string_view name) const {
    // Looks the name up exactly as given, without hashing it, and does not count as a request.
    // Missing bundles are not found, as they are not cached.
    auto it = _loaderCache.find(std::string(name));
    return it == _loaderCache.end() ? nullptr : it->second.get();
}

AssetBundleInfo* AssetBundleManager::GetBundleInfo(std::string_view key) const {
    // The key is hashed in the same way as for a request, then lower-cased to match the map. There
    // is no second try by short name.
    const std::string name = LowerAscii(GetHashABName(key));
    return _loadedAssetBundle.Find(name);
}

void AssetBundleManager::RemoveBundle(std::string_view key) {
    // Removes the record without asking whether it is in use; the sweep below does ask.
    if (AssetBundleInfo* record = GetBundleInfo(key)) RemoveBundleInfo(record);
}

bool AssetBundleManager::IsAssetbundleLoading(AssetBundleInfo* record) const {
    if (!record) return false;
    // Every bundle has one loader, so "a queued loader of this bundle's name" is this loader.
    auto it = _loaderCache.find(record->loaderName());
    if (it == _loaderCache.end()) return false;
    const LoaderPtr& loader = it->second;
    // Waiting for a slot or belonging to the running batch both count as loading.
    if (LowerAscii(loader->bundleName) == record->bundleName &&
        (loader->m_inRequestQueue || _currentLoadQueue.contains(loader))) {
        return true;
    }
    // A bundle may be loaded itself while a dependant is not. Unloading it now would take it from
    // under that dependant.
    if (loader->IsLoadAsDepend()) {
        if (enableLog) GameDebug::LogError("作为依赖项加载中");
        return true;
    }
    return false;
}

// Sweeps and restart.

void AssetBundleManager::UnloadUnusedBundle(bool force) {
    // A snapshot in the map's order. Removing a record frees only that record, so the ones
    // still ahead stay valid.
    auto* records = BundleSystem::ListPool<AssetBundleInfo*>::Get();
    records->reserve(_loadedAssetBundle.size());
    _loadedAssetBundle.AppendTo(*records);
    int unloaded = 0;
    for (AssetBundleInfo* record : *records) {
        // An ordinary sweep stops as soon as a batch is loading, and this is asked again before
        // each record. A forced one goes on and relies on the test below to pass over bundles that
        // are loading.
        if (_isCurrentLoading && !force) break;
        if (!record->isUnused(force) || IsAssetbundleLoading(record)) continue;
        if (enableLog) {
            GameDebug::LogWarningFormat("---> 强制卸载AB包: {0}",
                                        record->data ? std::string(record->data->debugName) : record->bundleName);
        }
        // The log line above has to come first, since this frees the record. Records already
        // passed are not looked at again, so one that becomes unused only through this removal
        // waits for the next sweep.
        RemoveBundleInfo(record);
        ++unloaded;
    }
    BundleSystem::ListPool<AssetBundleInfo*>::Release(records);
    GameDebug::LogWarningFormat("是否强制清理: {0} =====>> 本次卸载数量: {1}, 剩余AB包数量: {2}", force, unloaded,
                                static_cast<int64_t>(_loadedAssetBundle.size()));
}

void AssetBundleManager::RemoveAll() {
    // Raised first, so that a loop whose handler called this sees the new number when the handler
    // returns and leaves the cleared containers alone.
    ++m_generation;
    // Opens still waiting must not complete loaders whose records are being taken down.
    StopAllCoroutines();
    for (const LoaderPtr& l : _requestQueue) l->m_inRequestQueue = false;
    _requestQueue.clear();
    _currentLoadQueue.clear();
    // Every record first, then the storage: disposing releases the records it depends on.
    {
        std::vector<AssetBundleInfo*> records;
        _loadedAssetBundle.AppendTo(records);
        for (AssetBundleInfo* record : records) record->Dispose();
    }
    _loadedAssetBundle.Clear();
    for (auto& [name, loader] : _loaderCache) {
        // Loaders of a cycle hold each other through depLoaders, and dropping the cache alone
        // would not free them.
        loader->Clear();
        // The whole budget is restored below, so a loader someone still holds must not return a
        // slot on top of it.
        loader->m_holdsSlot = false;
    }
    _loaderCache.clear();
    // Only now are the loaders and records gone that pointed into the replaced indexes. The
    // current index stays, so requests work on without a new Init.
    m_retiredReaders.clear();
    s_allLoadCounts.clear();
    s_topLoadCounts.clear();
    s_minLoadCountCanKeep = nullptr;
    // Nothing of the old batch is left to complete: a restart in the middle of a load starts
    // idle with the whole budget.
    _nonCompleteLoaderSet.clear();
    _thisTimeLoaderSet.clear();
    _isCurrentLoading = false;
    _requestRemain = MAX_REQUEST;
}

// Index lookups.

bool AssetBundleManager::CheckBundleFileExist(std::string_view path) const {
    // Asks the index only; whether the file is on disk is not looked at.
    return _depInfoReader && _depInfoReader->GetAssetBundleInfo(GetHashABName(path)) != nullptr;
}

std::optional<std::string> AssetBundleManager::GetAssetBundleFullName(std::string_view shortFileName) const {
    if (!_depInfoReader) return std::nullopt;
    // Both a missing index and an unknown short name give no value. The text is copied, so the
    // result does not depend on how long the index lives.
    std::optional<std::string_view> full = _depInfoReader->GetFullName(shortFileName);
    if (!full) return std::nullopt;
    return std::string(*full);
}

std::string AssetBundleManager::DumpLoadingQueue() const {
    std::string out = "Current Loading Queue : \n";
    // Lists the requested loaders that are not finished, each as its name, "; ", its state and a
    // comma. Bundles loaded only as dependencies are not among them.
    for (const LoaderPtr& loader : _currentLoadQueue) {
        out += loader->bundleName;
        out += "; ";
        out += LoadStateName(loader->state);
        out += ',';
    }
    return out;
}

// Request statistics.

AssetBundleManager::LoadCount* AssetBundleManager::FindSmallestLoadCount() {
    LoadCount* smallest = nullptr;
    for (LoadCount* c : s_topLoadCounts) {
        // The strict compare keeps the first of equal counts. An empty list gives null.
        if (!smallest || c->count < smallest->count) smallest = c;
    }
    return smallest;
}

void AssetBundleManager::UpdateLoadCount(const std::string& name) {
    auto [it, added] = s_allLoadCounts.try_emplace(name);
    LoadCount* entry = &it->second;
    if (added) entry->key = it->first;
    ++entry->count;
    auto listed = [entry] { return std::find(s_topLoadCounts.begin(), s_topLoadCounts.end(), entry) != s_topLoadCounts.end(); };
    if (!s_minLoadCountCanKeep) {
        s_minLoadCountCanKeep = entry;
        if (!listed()) s_topLoadCounts.push_back(entry);
    } else if (entry == s_minLoadCountCanKeep) {
        s_minLoadCountCanKeep = FindSmallestLoadCount();
    } else if (static_cast<int32_t>(s_topLoadCounts.size()) < KEEP_LOAD_COUNT) {
        if (!listed()) s_topLoadCounts.push_back(entry);
        if (entry->count < s_minLoadCountCanKeep->count) s_minLoadCountCanKeep = entry;
    } else if (entry->count > s_minLoadCountCanKeep->count) {
        if (!listed()) {
            std::erase(s_topLoadCounts, s_minLoadCountCanKeep);
            s_topLoadCounts.push_back(entry);
        }
        s_minLoadCountCanKeep = FindSmallestLoadCount();
    }
}

bool AssetBundleManager::CanKeepLoad(std::string_view name) {
    auto it = s_allLoadCounts.find(std::string(name));
    // A name without statistics is kept, as is any name before the first request has been counted.
    if (it == s_allLoadCounts.end() || !s_minLoadCountCanKeep) return true;
    // Equal counts pass, so a name outside the list can be kept too. With a smallest count of 3, a
    // name requested 3 times is kept and one requested twice is not.
    return it->second.count >= s_minLoadCountCanKeep->count;
}

}  // namespace zirvel
