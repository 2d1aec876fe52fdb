/*
 * Serves the assets of one open container by index. A path goes through Find to an index, and Load
 * turns that index into an object once and keeps it in the slot of the same number. Loaders may
 * come back into Load through asset references, so a slot also records that its load is running
 * and which unfinished object can stand in for the result. DestroyLoaded empties the slots, after
 * which Load starts afresh.
 */
#include "engine/assets/internal/AssetSource.h"

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/base/Debug.h"

namespace engine::detail {

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {
// "Assets/GameRes/ui/x.lua.bytes" -> "x.lua"
std::string ObjectName(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    // Just the last extension goes, and a leading dot does not count as one: ".cfg" stays ".cfg"
    // rather than becoming an empty name.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}
}  // namespace

// The slot count is read through m_file, as the parameter has been moved from by then; this relies
// on m_file being declared before m_slots.
AssetSource::AssetSource(std::shared_ptr<const BundleFile> file, std::string label)
    : m_file(std::move(file)), m_label(std::move(label)), m_slots(m_file->count()) {}

int AssetSource::Find(std::string_view path) const {
    // The exact match goes first so that two paths differing just in case can both be reached.
    int exact = m_file->Find(path);
    if (exact >= 0) return exact;
    // The case-blind index is made on the first look-up that needs it: most never do.
    if (!m_lowerBuilt) {
        const auto& assets = m_file->assets();
        m_lower.reserve(assets.size());
        // emplace keeps the first entry: with "UI/A" at 0 and "ui/a" at 1, looking up "Ui/a" gives
        // 0.
        for (size_t i = 0; i < assets.size(); ++i) m_lower.emplace(LowerAscii(assets[i].path), i);
        m_lowerBuilt = true;
    }
    auto it = m_lower.find(LowerAscii(path));
    return it == m_lower.end() ? -1 : static_cast<int>(it->second);
}

Object* AssetSource::Load(size_t index) {
    if (index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[index];
    if (Object* obj = slot.object.get()) return obj;
    const BundleAssetInfo& info = m_file->assets()[index];
    if (slot.loading) {
        // Referred to while it loads: what exists of it so far.
        if (!slot.inProgress) Debug::LogWarning("'" + info.path + "' refers to itself before it exists.");
        return slot.inProgress;
    }
    if (info.kind == BundleAssetKind::Scene) return nullptr;
    const AssetKindLoader* loader = AssetLoaders::Find(info.kind);
    if (!loader) {
        Debug::LogWarning("'" + info.path + "' in '" + m_label + "': no loader is registered for assets of kind " +
                          BundleAssetKindName(info.kind) + ".");
        return nullptr;
    }
    ReadContext ctx(info.path);
    // The context outlives every use of its look-up: the view of its own source text is enough.
    ctx.set_assets([&ctx](std::string_view path, std::string_view sub) {
        return ResolveAssetReference(path, sub, ctx.source());
    });
    AssetLoadRequest request{info, m_file->Payload(index), ObjectName(info.path), ctx, nullptr};
    // Slots may not move while a nested load runs: the vector never grows after construction.
    request.publish = [this, index](Object* obj) { m_slots[index].inProgress = obj; };
    // Set before the loader runs, so that a nested Load of the same index takes the branch above
    // instead of recursing without end.
    slot.loading = true;
    Object* obj = nullptr;
    try {
        obj = (*loader)(request);
    } catch (const std::exception& e) {
        Debug::LogError("Cannot load '" + info.path + "': " + e.what());
        obj = nullptr;
    }
    Slot& done = m_slots[index];
    done.loading = false;
    Object* published = done.inProgress;
    done.inProgress = nullptr;
    if (!obj) {
        // The loader published an object and then failed: the slot will not hold it, so it is
        // destroyed here. The slot stays empty and a later Load tries again.
        if (published) Object::DestroyImmediate(published);
        return nullptr;
    }
    if (published && published != obj) Object::DestroyImmediate(published);
    if (obj->name().empty()) obj->set_name(request.name);
    AssetStore::Adopt(obj);
    done.object = obj;
    return obj;
}

void AssetSource::DestroyLoaded() {
    for (Slot& slot : m_slots) {
        // The slot is emptied first, so code run by the destruction cannot get the dying object
        // back from Load.
        Ref<Object> obj = std::move(slot.object);
        slot.object = nullptr;
        if (obj) Object::DestroyImmediate(obj.get());
    }
}

}  // namespace engine::detail
