/*
 * Implements the settings groups, the effect registry and the profiles that hold such groups. The
 * registry maps an effect name to factories, and Make uses them to build a group and stamp its
 * name, by which profiles later find it. Reading, copying and setting flags go through Visit,
 * which turns a parameter's kind and untyped pointer back into its typed field. Profiles built
 * from content or cloned get their groups from the registry, so an effect has to be registered
 * before a profile naming it is read.
 */
#include "engine/render/PostProcessing.h"

#include <algorithm>

#include "engine/base/Debug.h"
#include "engine/render/PostProcessEffects.h"

namespace engine {

// --- settings -------------------------------------------------------------------------------

const PostProcessEffectSettings::Parameter* PostProcessEffectSettings::FindParameter(std::string_view name) const {
    // Includes enabled, which the base constructor records. The result points into this group's
    // own table, so it must not outlive the group.
    for (const Parameter& p : m_parameters)
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

// Calls f with the typed field behind a parameter. The kind is the only record of the field's
// type, and f must compile for all six parameter types.
template <class F>
void Visit(const PostProcessEffectSettings::Parameter& p, F&& f) {
    using K = PostProcessEffectSettings::Kind;
    switch (p.kind) {
        case K::Float: f(*static_cast<FloatParameter*>(p.field)); break;
        case K::Int: f(*static_cast<IntParameter*>(p.field)); break;
        case K::Bool: f(*static_cast<BoolParameter*>(p.field)); break;
        case K::Color: f(*static_cast<ColorParameter*>(p.field)); break;
        case K::Vector: f(*static_cast<Vector4Parameter*>(p.field)); break;
        case K::Texture: f(*static_cast<TextureParameter*>(p.field)); break;
    }
}

}  // namespace

void PostProcessEffectSettings::SetAllOverridesTo(bool state) {
    for (const Parameter& p : m_parameters) Visit(p, [state](auto& param) { param.overrideState = state; });
}

// Fields are matched by position, and a pair whose kinds differ is skipped. The table itself is
// not copied, since its pointers must keep pointing at this object's own fields.
void PostProcessEffectSettings::CopyFrom(const PostProcessEffectSettings& other) {
    active = other.active;
    for (size_t i = 0; i < m_parameters.size() && i < other.m_parameters.size(); ++i) {
        const Parameter& to = m_parameters[i];
        const Parameter& from = other.m_parameters[i];
        if (to.kind != from.kind) continue;
        Visit(to, [&](auto& dst) {
            using P = std::remove_reference_t<decltype(dst)>;
            // Copies the value and the override flag together.
            dst = *static_cast<const P*>(from.field);
        });
    }
}

// --- registry -------------------------------------------------------------------------------

namespace {
// The two vectors run in parallel: types[i] is the settings class of entries[i], so they must
// change together.
struct Registry {
    std::vector<PostProcessEffects::Entry> entries;
    std::vector<const std::type_info*> types;
};

Registry& Effects() {
    static Registry r;
    static bool started = false;
    if (!started) {
        // Set before registering, because each registration comes back here through Add; otherwise
        // the calls would recurse without end. Built-in effects thus always precede those the game
        // adds.
        started = true;
        RegisterBuiltinPostProcessEffects();
    }
    return r;
}
}  // namespace

// A name already present is replaced in place, so the new entry keeps the old one's position in
// the order of effects.
void PostProcessEffects::Add(Entry entry) {
    Registry& r = Effects();
    // One settings object is made just to learn its class, which lets Find look an entry up by C++
    // type. The type_info lives until the program ends, so keeping its address is fine after the
    // probe is gone.
    auto probe = entry.makeSettings();
    const std::type_info* type = &typeid(*probe);
    for (size_t i = 0; i < r.entries.size(); ++i) {
        if (r.entries[i].name == entry.name) {
            r.entries[i] = std::move(entry);
            r.types[i] = type;
            return;
        }
    }
    r.entries.push_back(std::move(entry));
    r.types.push_back(type);
}

const std::vector<PostProcessEffects::Entry>& PostProcessEffects::entries() { return Effects().entries; }

const PostProcessEffects::Entry* PostProcessEffects::Find(std::string_view name) {
    for (const Entry& e : Effects().entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Matches the exact class only; a class derived from a registered one is not found.
const PostProcessEffects::Entry* PostProcessEffects::Find(const std::type_info& settingsType) {
    Registry& r = Effects();
    for (size_t i = 0; i < r.entries.size(); ++i)
        if (*r.types[i] == settingsType) return &r.entries[i];
    return nullptr;
}

std::unique_ptr<PostProcessEffectSettings> PostProcessEffects::Make(const Entry& entry) {
    std::unique_ptr<PostProcessEffectSettings> s = entry.makeSettings();
    // Factories leave the name empty. Profile lookups compare it, so groups should come from here
    // rather than straight from a factory.
    s->m_typeName = entry.name;
    return s;
}

// --- profile --------------------------------------------------------------------------------

PostProcessEffectSettings* PostProcessProfile::Find(std::string_view typeName) const {
    for (const auto& s : m_settings)
        if (s->typeName() == typeName) return s.get();
    return nullptr;
}

// Returns null, with an error logged, when the name is not registered. The profile owns the
// returned group.
PostProcessEffectSettings* PostProcessProfile::AddSettings(std::string_view typeName) {
    if (PostProcessEffectSettings* existing = Find(typeName)) return existing;
    const PostProcessEffects::Entry* e = PostProcessEffects::Find(typeName);
    if (!e) {
        Debug::LogError("PostProcessProfile '" + name() + "': unknown effect '" + std::string(typeName) + "'");
        return nullptr;
    }
    m_settings.push_back(PostProcessEffects::Make(*e));
    return m_settings.back().get();
}

// Destroys the group, so pointers obtained from Find or GetSetting become invalid. Does nothing
// when there is no such group.
void PostProcessProfile::RemoveSettings(std::string_view typeName) {
    std::erase_if(m_settings, [&](const auto& s) { return s->typeName() == typeName; });
}

std::unique_ptr<Asset> PostProcessProfile::Clone() const {
    auto copy = std::make_unique<PostProcessProfile>();
    copy->set_name(name());
    for (const auto& s : m_settings) {
        const PostProcessEffects::Entry* e = PostProcessEffects::Find(s->typeName());
        // A group can only be remade through its registry entry, so one whose name is not found is
        // left out of the copy.
        if (!e) continue;
        auto made = PostProcessEffects::Make(*e);
        made->CopyFrom(*s);
        copy->m_settings.push_back(std::move(made));
    }
    return copy;
}

namespace {

// Returns whether the JSON had a fitting form; if not, it logs a warning and the caller leaves the
// override flag alone. An int parameter rejects 2.0, while a float parameter accepts 2.
bool ReadValue(const Json& v, const PostProcessEffectSettings::Parameter& p, ReadContext& ctx, const std::string& field) {
    bool ok = false;
    Visit(p, [&](auto& param) {
        using P = std::remove_reference_t<decltype(param)>;
        using T = decltype(P::value);
        if constexpr (std::is_same_v<T, float>) {
            if (v.is_number()) param.value = v.get<float>(), ok = true;
        } else if constexpr (std::is_same_v<T, int>) {
            if (v.is_number_integer()) param.value = v.get<int>(), ok = true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) param.value = v.get<bool>(), ok = true;
        } else if constexpr (std::is_same_v<T, Color>) {
            if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                detail::FieldCodec<Color>::Read(v, param.value, ctx, field);
                ok = true;
            }
        } else if constexpr (std::is_same_v<T, Vector4>) {
            if (v.is_array() && v.size() >= 1 && v.size() <= 4) {
                // Components not given become 0 rather than keeping their defaults: [0.3] for
                // center gives (0.3, 0, 0, 0).
                float f[4] = {0, 0, 0, 0};
                ok = detail::ReadFloats(v, f, v.size(), ctx, field, "1 to 4 numbers");
                if (ok) param.value = Vector4(f[0], f[1], f[2], f[3]);
            }
        } else {
            // Null is accepted as well as an object, so content can override a texture with none.
            if (v.is_object() || v.is_null()) {
                detail::FieldCodec<Ref<Texture>>::Read(v, param.value, ctx, field);
                ok = true;
            }
        }
    });
    if (!ok) {
        // Indexed by the parameter's kind, so the texts must stay in the order of the Kind
        // enumerators.
        static const char* const wanted[] = {"a number", "a whole number", "true or false", "[r, g, b, a]",
                                             "[x, y, z, w]", "{\"$asset\": path}"};
        detail::WarnType(ctx, field, wanted[static_cast<int>(p.kind)], v);
    }
    return ok;
}

void SetOverride(const PostProcessEffectSettings::Parameter& p, bool state) {
    Visit(p, [state](auto& param) { param.overrideState = state; });
}

}  // namespace

// Adds to the groups the profile already holds and does not clear them. A faulty group or
// parameter is reported and skipped, and reading goes on with the next.
void PostProcessProfile::Read(const Json& doc, ReadContext& ctx) {
    auto list = doc.find("settings");
    if (list == doc.end()) return;
    if (!list->is_array()) {
        detail::WarnType(ctx, "settings", "a list of settings groups", *list);
        return;
    }
    for (const Json& group : *list) {
        if (!group.is_object() || !group.contains("type") || !group["type"].is_string()) {
            detail::WarnType(ctx, "settings", "{\"type\": effect name, ...}", group);
            continue;
        }
        const std::string type = group["type"].get<std::string>();
        const PostProcessEffects::Entry* entry = PostProcessEffects::Find(type);
        if (!entry) {
            Debug::LogError("PostProcessProfile '" + name() + "' (" + ctx.source() + "): unknown effect '" + type +
                            "', left out");
            continue;
        }
        // Checked against m_settings, so of two groups with the same type the first one wins.
        if (Find(type)) {
            ctx.Warn("settings." + type, "the profile has this effect already; the later group is left out");
            continue;
        }
        auto settings = PostProcessEffects::Make(*entry);
        for (const auto& [key, value] : group.items()) {
            if (key == "type") continue;
            const std::string field = "settings." + type + "." + key;
            // active is a plain member, not in the parameter table, so it needs its own case;
            // enabled goes through FindParameter like the rest.
            if (key == "active") {
                if (value.is_boolean()) settings->active = value.get<bool>();
                else detail::WarnType(ctx, field, "true or false", value);
                continue;
            }
            const PostProcessEffectSettings::Parameter* p = settings->FindParameter(key);
            if (!p) {
                ctx.Warn(field, "unknown parameter of " + type);
                continue;
            }
            // A texture written as {"$asset": path} is an object too, but without a value key, so
            // it takes the plain branch below.
            if (value.is_object() && value.contains("value")) {
                // A missing or wrongly typed override counts as true, as if the value had been
                // written plainly.
                bool state = true;
                if (auto o = value.find("override"); o != value.end()) {
                    if (o->is_boolean()) state = o->get<bool>();
                    else detail::WarnType(ctx, field + ".override", "true or false", *o);
                }
                // The flag changes only after a successful read, so a bad value cannot override
                // with a default. With override false the value is stored, but blending ignores
                // it.
                if (ReadValue(value["value"], *p, ctx, field)) SetOverride(*p, state);
            } else if (ReadValue(value, *p, ctx, field)) {
                SetOverride(*p, true);
            }
        }
        // The group is kept even if some of its parameters were rejected; those stay at their
        // defaults and are not overridden.
        m_settings.push_back(std::move(settings));
    }
}

}  // namespace engine
