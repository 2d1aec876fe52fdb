/*
 * Turns JSON content into C++ objects, and copies or scans those objects, through field tables
 * found by type name or C++ type. TypeInfo walks its base chain and calls the stored read, copy
 * and references functions; their codecs come back to the helpers in detail, and a record leads
 * from there into another TypeInfo. Object references are queued on the ReadContext while reading
 * and filled in by Resolve, so it has to run once the tree exists. The registry owns the TypeInfo
 * objects, while base links and lookup maps hold plain pointers to them.
 */
#include "engine/assets/TypeRegistry.h"

#include <algorithm>

#include "engine/base/Debug.h"

namespace engine {

// ReadContext.

void ReadContext::Warn(std::string_view field, std::string_view problem) const {
    // Source "a.json", field "m_count" and problem "number out of range" give: a.json: field
    // 'm_count': number out of range. An empty field drops the middle part.
    std::string line = m_source;
    if (!field.empty()) {
        line += ": field '";
        line += field;
        line += "'";
    }
    line += ": ";
    line += problem;
    Debug::LogWarning(line);
}

Object* ReadContext::LookupAsset(std::string_view path, std::string_view sub) const {
    if (!m_assets) {
        Warn({}, "asset reference '" + std::string(path) + "' cannot be resolved here");
        return nullptr;
    }
    return m_assets(path, sub);
}

void ReadContext::Resolve() {
    // A fixup may queue more (it never does today, but keep the loop honest).
    while (!m_fixups.empty()) {
        // The queue is emptied before the batch runs, so a fixup that calls Defer appends to
        // m_fixups and not to the vector being iterated; the outer loop then picks it up. A queued
        // reference holds the address of its field, so the objects and lists read must not move or
        // be destroyed before this point.
        std::vector<std::function<void()>> batch = std::move(m_fixups);
        m_fixups.clear();
        for (auto& f : batch) f();
    }
}

// TypeInfo.

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    // Collected from this type up to its root, then walked backwards to put the root's fields
    // first. The returned pointers lead into m_fields, so adding a field to one of these types
    // later can invalidate them.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->m_base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& f : (*it)->m_fields) out.push_back(&f);
    }
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // The search starts at the most derived type, so a field name reused there hides the base's
    // field when reading. CopyFields does not go by name and copies both.
    for (const TypeInfo* t = this; t; t = t->m_base) {
        for (const FieldInfo& f : t->m_fields) {
            if (f.name == name) return &f;
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    if (!other) return false;
    for (const TypeInfo* t = this; t; t = t->m_base) {
        if (t == other) return true;
    }
    return false;
}

// For an object type, holder must be the address of its Object base, because the field functions
// cast from Object* down to the class. Keys absent from the JSON leave their members as they were.
void TypeInfo::ReadFields(void* holder, const Json& fields, ReadContext& ctx) const {
    if (!fields.is_object()) {
        ctx.Warn({}, "the fields of '" + m_name + "' must be a JSON object");
        return;
    }
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = FindField(key);
        if (!f) {
            ctx.Warn(key, "'" + m_name + "' has no such field");
            continue;
        }
        f->read(holder, value, ctx);
    }
}

void TypeInfo::CopyFields(const void* from, void* to, const CloneContext& ctx) const {
    // The same two pointers serve the whole chain, since each field function casts them to the
    // class that declared the field.
    if (m_base) m_base->CopyFields(from, to, ctx);
    for (const FieldInfo& f : m_fields) f.copy(from, to, ctx);
}

void TypeInfo::VisitReferences(const void* holder, const std::function<void(const Object*)>& visit) const {
    for (const TypeInfo* t = this; t; t = t->m_base) {
        for (const FieldInfo& f : t->m_fields) {
            if (f.references) f.references(holder, visit);
        }
    }
}

// EnumInfo.

const std::pair<std::string, int64_t>* EnumInfo::Find(std::string_view member) const {
    for (const auto& m : members) {
        if (m.first == member) return &m;
    }
    return nullptr;
}

// TypeRegistry.

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    static bool started = false;
    if (!started) {
        // Set before registration runs, so a Get reached from inside it returns the partly filled
        // registry instead of starting over.
        started = true;
        RegisterAssetTypes(registry);
    }
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, const std::type_info& type, const TypeInfo* base, TypeCategory category,
                            bool& fresh) {
    fresh = false;
    // A C++ type seen before gets its old entry back and the new name is ignored. With fresh left
    // false, Declare does not install the instance test and factories again.
    if (auto it = m_byType.find(std::type_index(type)); it != m_byType.end()) return *it->second;
    if (auto it = m_byName.find(name); it != m_byName.end()) {
        // Two classes under one name would make content ambiguous; the first one keeps it.
        Debug::LogError("Type name '" + name + "' is already registered for another class.");
        // The caller still needs a TypeInfo to describe fields into. This one is in no map, so
        // lookups never find it, and it is reset on each refusal to drop what the last one
        // collected.
        static TypeInfo refused;
        refused = TypeInfo();
        return refused;
    }
    auto info = std::make_unique<TypeInfo>();
    info->m_name = std::move(name);
    info->m_type = std::type_index(type);
    info->m_base = base;
    info->m_category = category;
    // Declare passes Object for anything that is not a component, so data assets get their
    // category from the base. It is decided once, here: the base must already be marked Asset when
    // a descendant is added.
    if (category == TypeCategory::Object && base && base->m_category == TypeCategory::Asset)
        info->m_category = TypeCategory::Asset;
    TypeInfo* raw = info.get();
    m_types.push_back(std::move(info));
    m_byName.emplace(raw->m_name, raw);
    m_byType.emplace(raw->m_type, raw);
    // A cached answer may name a more distant base, or null, where the new type is now the nearest
    // match.
    m_resolved.clear();
    fresh = true;
    return *raw;
}

void TypeRegistry::UnregisteredBase(const std::string& name) {
    // Declare carries on after this with a null base, so the type inherits no fields and no Asset
    // category.
    Debug::LogError("Type '" + name + "' is declared before its base class; declare the base first.");
}

void TypeRegistry::AddEnum(const std::type_info& type, EnumInfo info) {
    // emplace keeps the first registration when the same enumeration is added again.
    m_enums.emplace(std::type_index(type), std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    auto it = m_byType.find(std::type_index(type));
    return it == m_byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& obj) const {
    std::type_index dynamicType(typeid(obj));
    if (auto it = m_byType.find(dynamicType); it != m_byType.end()) return it->second;
    if (auto it = m_resolved.find(dynamicType); it != m_resolved.end()) return it->second;
    // The deepest registered class the object is an instance of.
    const TypeInfo* best = nullptr;
    size_t bestDepth = 0;
    for (const auto& t : m_types) {
        if (t->m_category == TypeCategory::Record || !t->IsInstance(&obj)) continue;
        // Depth counts the type and its bases, so a root has 1 and its child 2. An object of an
        // unregistered class whose bases have depths 1, 2 and 3 matches all three and gets the one
        // with 3. On a tie the earlier registration stays.
        size_t depth = 0;
        for (const TypeInfo* b = t.get(); b; b = b->m_base) ++depth;
        if (depth > bestDepth) {
            best = t.get();
            bestDepth = depth;
        }
    }
    // A null result is stored too, so an unmatched class is scanned once until the next Add clears
    // the cache.
    m_resolved.emplace(dynamicType, best);
    return best;
}

bool TypeRegistry::IsA(std::string_view type, std::string_view base) const {
    const TypeInfo* t = Find(type);
    const TypeInfo* b = Find(base);
    return t && b && t->IsA(b);
}

const EnumInfo* TypeRegistry::FindEnum(const std::type_info& type) const {
    auto it = m_enums.find(std::type_index(type));
    return it == m_enums.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::TypeNames() const {
    std::vector<std::string> out;
    for (const auto& t : m_types) out.push_back(t->m_name);
    return out;
}

// Codec helpers.

namespace detail {

namespace {
std::string Shown(const Json& j) {
    std::string text = j.dump();
    // Up to 60 characters stay whole; 61 or more become 57 plus three dots, 60 again.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}
}  // namespace

void WarnType(ReadContext& ctx, std::string_view field, std::string_view wanted, const Json& got) {
    ctx.Warn(field, "expected " + std::string(wanted) + ", got " + Shown(got));
}

bool ReadFloats(const Json& j, float* out, size_t count, ReadContext& ctx, std::string_view field,
                std::string_view wanted) {
    if (!j.is_array() || j.size() != count) {
        WarnType(ctx, field, wanted, j);
        return false;
    }
    // Elements are written as they pass, so [1, 2, "x"] fails with two floats already in out.
    // Callers therefore read into a scratch array and assign only on success.
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) {
            WarnType(ctx, field, wanted, j);
            return false;
        }
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}

bool ReadQuaternion(const Json& j, Quaternion& out, ReadContext& ctx, std::string_view field) {
    float f[4];
    if (j.is_array() && j.size() == 3) {
        if (!ReadFloats(j, f, 3, ctx, field, "[x, y, z, w] or Euler angles [x, y, z]")) return false;
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    if (!ReadFloats(j, f, 4, ctx, field, "[x, y, z, w] or Euler angles [x, y, z]")) return false;
    out = Quaternion(f[0], f[1], f[2], f[3]);
    return true;
}

bool ReadEnum(const Json& j, const EnumInfo* info, int64_t& out, ReadContext& ctx, std::string_view field) {
    // Tested before info, so numbers work for an enumeration without registered names. The value
    // is not compared with the member list.
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
        return true;
    }
    if (!info) {
        WarnType(ctx, field, "a number (the enumeration has no registered names)", j);
        return false;
    }
    if (j.is_string()) {
        const auto* m = info->Find(j.get_ref<const std::string&>());
        if (!m) {
            ctx.Warn(field, "'" + j.get<std::string>() + "' is not a member of " + info->name);
            return false;
        }
        out = m->second;
        return true;
    }
    if (info->flags && j.is_array()) {
        // Names with values 1 and 4 combine to 5, and an empty list gives 0. Collecting in a local
        // leaves out untouched when a later name is unknown.
        int64_t v = 0;
        for (const auto& item : j) {
            const auto* m = item.is_string() ? info->Find(item.get_ref<const std::string&>()) : nullptr;
            if (!m) {
                ctx.Warn(field, Shown(item) + " is not a member of " + info->name);
                return false;
            }
            v |= m->second;
        }
        out = v;
        return true;
    }
    WarnType(ctx, field, info->flags ? "a member name, a number or a list of names" : "a member name or a number", j);
    return false;
}

void ReadRecord(const std::type_info& type, void* holder, const Json& j, ReadContext& ctx, std::string_view field) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info || info->category() != TypeCategory::Record) {
        ctx.Warn(field, "the field's record type is not registered");
        return;
    }
    if (!j.is_object()) {
        WarnType(ctx, field, "a record (JSON object)", j);
        return;
    }
    for (const auto& [key, value] : j.items()) {
        const FieldInfo* f = info->FindField(key);
        if (!f) {
            // The outer field is put in front, as in "m_items[2].speed", to show which record
            // holds the unknown key.
            ctx.Warn(std::string(field) + "." + key, "'" + info->name() + "' has no such field");
            continue;
        }
        f->read(holder, value, ctx);
    }
}

void CopyRecord(const std::type_info& type, const void* from, void* to, const CloneContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    // Copies registered fields only; other members of the struct keep what the destination had.
    if (info) info->CopyFields(from, to, ctx);
}

void VisitRecord(const std::type_info& type, const void* holder, const std::function<void(const Object*)>& visit) {
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (info) info->VisitReferences(holder, visit);
}

Object* NarrowReference(Object* target, std::string_view component, const std::function<bool(const Object*)>& fits,
                        bool wantsComponent, ReadContext& ctx, std::string_view field) {
    if (!target) return nullptr;
    // go is the target itself or the owner of a target component, so a reference to one component
    // can also reach its siblings.
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
    }
    if (!component.empty()) {
        const TypeInfo* type = TypeRegistry::Get().Find(component);
        if (!type) {
            ctx.Warn(field, "unknown component type '" + std::string(component) + "'");
            return nullptr;
        }
        if (!go) {
            ctx.Warn(field, "'" + target->name() + "' is not a scene object and has no components");
            return nullptr;
        }
        // The first component of the named type decides: if it does not fit the field, the search
        // ends with a warning.
        for (Component* c : go->components()) {
            if (!type->IsInstance(c)) continue;
            if (fits(c)) return c;
            ctx.Warn(field, "a " + std::string(component) + " does not fit the field's type");
            return nullptr;
        }
        ctx.Warn(field, "'" + go->name() + "' has no " + std::string(component));
        return nullptr;
    }
    if (fits(target)) return target;
    // A scene object given to a component field yields its first fitting component, in the order
    // of components().
    if (wantsComponent && go) {
        for (Component* c : go->components()) {
            if (fits(c)) return c;
        }
        ctx.Warn(field, "'" + go->name() + "' has no component of the field's type");
        return nullptr;
    }
    // Reached with a component target when the field takes the owning GameObject instead.
    if (go && fits(go)) return go;
    ctx.Warn(field, "'" + target->name() + "' does not fit the field's type");
    return nullptr;
}

}  // namespace detail

}  // namespace engine
