#pragma once

// The type registry: every component, data-asset and record type that content can hold says
// once what it is called, what it derives from and which fields are serialized. Content is read
// into objects through it, Instantiate copies objects field by field through it, and
// SendMessage finds a type's message methods through the scene module's MessageRegistry, which
// the registry fills.
//
// Registration is explicit, never by static initialisers: a registrar object in a static
// library is dropped by the linker when nothing refers to its file. Each module has one
// function that registers its types (RegisterAnimTypes in engine/anim/AnimTypes.h, ...), called
// by the layer above it or by the program before content is read; this module's own types and
// the scene's are registered on the registry's first use (RegisterAssetTypes). Game code
// registers its types the same way. A type declares itself inside its class:
//
//   class MapLoader2 : public engine::Behaviour {
//       ZIRVEL_TYPE(MapLoader2, engine::Behaviour)
//   public:
//       static void Describe(engine::TypeBuilder<MapLoader2>& t) {
//           t.Field("m_count", &MapLoader2::m_count)
//            .Field("m_light", &MapLoader2::m_light)
//            .Message("OnLevelReady", &MapLoader2::OnLevelReady);
//       }
//       int m_count = 0;
//       engine::Ref<engine::Light> m_light;
//       void OnLevelReady();
//   };
//   registry.Register<MapLoader2>();   // in the module's registration function
//
// Records (plain structs held by value) register with Record<R>("Name") and Field entries.
// Enumerations register their member names with Enum<E>(...).

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Message.h"

// Inside a class: its registered name and base. Leaves the access at public.
#define ZIRVEL_TYPE(Type, Base)                                   \
public:                                                           \
    using ZirvelBaseType = Base;                                  \
    auto ZirvelSelf() const->std::remove_cvref_t<decltype(*this)>*; \
    static constexpr std::string_view kZirvelTypeName = #Type;

namespace engine {

using Json = nlohmann::ordered_json;

class TypeInfo;
class TypeRegistry;

// What reading content needs besides the JSON: where it comes from (for messages), and how
// references are resolved. Object references ({"$ref": ...}) name objects that may not exist
// yet while the tree is being read, so they are resolved in a second pass (Resolve).
class ReadContext {
public:
    // The object a {"$ref": path} names, or null (the caller has warned).
    using ObjectLookup = std::function<Object*(std::string_view path)>;
    // The asset a {"$asset": path, "sub": name} names, or null (the resolver has warned).
    using AssetLookup = std::function<Object*(std::string_view path, std::string_view sub)>;

    explicit ReadContext(std::string source) : m_source(std::move(source)) {}

    const std::string& source() const { return m_source; }
    void set_objects(ObjectLookup lookup) { m_objects = std::move(lookup); }
    void set_assets(AssetLookup lookup) { m_assets = std::move(lookup); }

    // Logs a warning naming the source and the field being read.
    void Warn(std::string_view field, std::string_view problem) const;

    // Queues an object reference for Resolve.
    void Defer(std::function<void()> fixup) { m_fixups.push_back(std::move(fixup)); }
    Object* LookupObject(std::string_view path) const { return m_objects ? m_objects(path) : nullptr; }
    bool hasObjectLookup() const { return static_cast<bool>(m_objects); }
    Object* LookupAsset(std::string_view path, std::string_view sub) const;

    // Runs the queued fixups (once the whole tree exists).
    void Resolve();

private:
    std::string m_source;
    ObjectLookup m_objects;
    AssetLookup m_assets;
    std::vector<std::function<void()>> m_fixups;
};

// Original to copy, for the references inside a cloned tree.
class CloneContext {
public:
    void Map(const Object* original, Object* copy) { m_map[original] = copy; }
    // The copy of `original` when it was cloned, else `original` itself.
    Object* Remap(Object* original) const {
        if (!original) return nullptr;
        auto it = m_map.find(original);
        return it == m_map.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

enum class FieldKind {
    Bool, Integer, Float, String, Enum, Vector2, Vector3, Vector4, Quaternion, Color, List, Record, Reference,
};

// One serialized field. `holder` is the record itself for a record type, and the Object base of
// the object for an object type.
struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Integer;
    std::function<void(void* holder, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* from, void* to, const CloneContext& ctx)> copy;
    // Calls `visit` with every object the field refers to (null references skipped).
    std::function<void(const void* holder, const std::function<void(const Object*)>& visit)> references;
};

enum class TypeCategory {
    Object,     // engine objects the registry only names (GameObject, Transform, assets)
    Component,  // components content can add
    Asset,      // data assets (ScriptableObject types)
    Record,     // plain structs held by value
};

class TypeInfo {
public:
    const std::string& name() const { return m_name; }
    const TypeInfo* base() const { return m_base; }
    TypeCategory category() const { return m_category; }
    std::type_index cppType() const { return m_type; }
    // Own fields, in registration order (the base's come first in AllFields).
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Message names registered on this type (not its bases).
    const std::vector<std::string>& messages() const { return m_messages; }

    // This type or one derived from `other`.
    bool IsA(const TypeInfo* other) const;
    // Whether `obj` is of this type (or derived).
    bool IsInstance(const Object* obj) const { return obj && m_isInstance && m_isInstance(obj); }

    // A new component of this type, or null for types that cannot be made.
    std::unique_ptr<Component> NewComponent() const { return m_newComponent ? m_newComponent() : nullptr; }
    bool canMakeComponent() const { return static_cast<bool>(m_newComponent); }
    // A new data asset of this type (owned by the caller until handed to the asset store).
    std::unique_ptr<Object> NewObject() const { return m_newObject ? m_newObject() : nullptr; }
    bool canMakeObject() const { return static_cast<bool>(m_newObject); }

    // Reads the fields of `fields` (a JSON object) into `holder`; unknown names are warned.
    void ReadFields(void* holder, const Json& fields, ReadContext& ctx) const;
    // Copies every serialized field (bases first).
    void CopyFields(const void* from, void* to, const CloneContext& ctx) const;
    // Every object the serialized fields refer to.
    void VisitReferences(const void* holder, const std::function<void(const Object*)>& visit) const;

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;

    std::string m_name;
    const TypeInfo* m_base = nullptr;
    TypeCategory m_category = TypeCategory::Object;
    std::type_index m_type = typeid(void);
    std::vector<FieldInfo> m_fields;
    std::vector<std::string> m_messages;
    std::function<bool(const Object*)> m_isInstance;
    std::function<std::unique_ptr<Component>()> m_newComponent;
    std::function<std::unique_ptr<Object>()> m_newObject;
};

// Member names of an enumeration; flags enumerations also read arrays of names.
struct EnumInfo {
    std::string name;
    bool flags = false;
    std::vector<std::pair<std::string, int64_t>> members;

    const std::pair<std::string, int64_t>* Find(std::string_view member) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    // The one registry; the engine's own types are registered on first use.
    static TypeRegistry& Get();

    // Registers T (ZIRVEL_TYPE) and its Describe, if it has one. Its base must be registered
    // first. Registering a type twice keeps the first registration.
    template <class T>
    TypeInfo& Register();
    // A type without the macro (engine classes): name and base given here.
    template <class T, class Base>
    TypeBuilder<T> Declare(std::string name);
    template <class T>
    TypeBuilder<T> DeclareRoot(std::string name);
    // The root of the data-asset types (ScriptableObject); its descendants are data assets too.
    template <class T, class Base>
    TypeBuilder<T> DeclareDataAssetRoot(std::string name) {
        TypeBuilder<T> b = Declare<T, Base>(std::move(name));
        b.info().m_category = TypeCategory::Asset;
        return b;
    }
    template <class R>
    TypeBuilder<R> Record(std::string name);
    template <class E>
    void Enum(std::string name, std::vector<std::pair<std::string, E>> members, bool flags = false);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    template <class T>
    const TypeInfo* Of() const {
        return Find(typeid(T));
    }
    // The registered type of an object: its own class, or the nearest registered base.
    const TypeInfo* TypeOf(const Object& obj) const;
    // "is A a B" by names; false when either is unknown.
    bool IsA(std::string_view type, std::string_view base) const;
    const EnumInfo* FindEnum(const std::type_info& type) const;
    // Names in registration order.
    std::vector<std::string> TypeNames() const;

private:
    TypeRegistry() = default;
    TypeInfo& Add(std::string name, const std::type_info& type, const TypeInfo* base, TypeCategory category,
                  bool& fresh);
    void AddEnum(const std::type_info& type, EnumInfo info);
    // Logs that `name` is declared before its base (it would read as a plain object).
    static void UnregisteredBase(const std::string& name);

    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::map<std::string, TypeInfo*, std::less<>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    std::unordered_map<std::type_index, EnumInfo> m_enums;
    // Dynamic types resolved to their nearest registered type.
    mutable std::unordered_map<std::type_index, const TypeInfo*> m_resolved;
};

// The scene's and this module's types (AssetTypes.cpp); run once by TypeRegistry::Get.
void RegisterAssetTypes(TypeRegistry& registry);

namespace detail {

// Value codecs: how one C++ member type reads from JSON and copies.
template <class M, class = void>
struct FieldCodec;

void WarnType(ReadContext& ctx, std::string_view field, std::string_view wanted, const Json& got);
bool ReadFloats(const Json& j, float* out, size_t count, ReadContext& ctx, std::string_view field, std::string_view wanted);
bool ReadQuaternion(const Json& j, Quaternion& out, ReadContext& ctx, std::string_view field);
bool ReadEnum(const Json& j, const EnumInfo* info, int64_t& out, ReadContext& ctx, std::string_view field);
void ReadRecord(const std::type_info& type, void* holder, const Json& j, ReadContext& ctx, std::string_view field);
void CopyRecord(const std::type_info& type, const void* from, void* to, const CloneContext& ctx);
void VisitRecord(const std::type_info& type, const void* holder, const std::function<void(const Object*)>& visit);
using RefVisitor = std::function<void(const Object*)>;

// What a reference resolves to: the object itself, or a component of it.
Object* NarrowReference(Object* target, std::string_view component, const std::function<bool(const Object*)>& fits,
                        bool wantsComponent, ReadContext& ctx, std::string_view field);

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void Read(const Json& j, bool& out, ReadContext& ctx, std::string_view field) {
        if (j.is_boolean()) out = j.get<bool>();
        else WarnType(ctx, field, "a boolean", j);
    }
    static void Copy(const bool& from, bool& to, const CloneContext&) { to = from; }
    static void Visit(const bool&, const RefVisitor&) {}
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static constexpr FieldKind kind = FieldKind::Integer;
    static void Read(const Json& j, M& out, ReadContext& ctx, std::string_view field) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto v = j.get<uint64_t>();
                if (v <= static_cast<uint64_t>(std::numeric_limits<M>::max())) {
                    out = static_cast<M>(v);
                    return;
                }
            } else {
                auto v = j.get<int64_t>();
                if (v >= static_cast<int64_t>(std::numeric_limits<M>::min()) &&
                    (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<M>::max()))) {
                    out = static_cast<M>(v);
                    return;
                }
            }
            ctx.Warn(field, "number out of range");
            return;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Whole numbers written as 3.0 are fine; a fraction is a content mistake.
            if (d == static_cast<double>(static_cast<int64_t>(d)) && d >= static_cast<double>(std::numeric_limits<M>::min()) &&
                d <= static_cast<double>(std::numeric_limits<M>::max())) {
                out = static_cast<M>(d);
                return;
            }
        }
        WarnType(ctx, field, "a whole number", j);
    }
    static void Copy(const M& from, M& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    static void Read(const Json& j, M& out, ReadContext& ctx, std::string_view field) {
        if (j.is_number()) out = static_cast<M>(j.get<double>());
        else WarnType(ctx, field, "a number", j);
    }
    static void Copy(const M& from, M& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void Read(const Json& j, std::string& out, ReadContext& ctx, std::string_view field) {
        if (j.is_string()) out = j.get<std::string>();
        else WarnType(ctx, field, "a text", j);
    }
    static void Copy(const std::string& from, std::string& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static void Read(const Json& j, E& out, ReadContext& ctx, std::string_view field) {
        int64_t v = 0;
        if (ReadEnum(j, TypeRegistry::Get().FindEnum(typeid(E)), v, ctx, field)) out = static_cast<E>(v);
    }
    static void Copy(const E& from, E& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <size_t N, FieldKind K, class V>
struct FloatsCodec {
    static constexpr FieldKind kind = K;
    static void Read(const Json& j, V& out, ReadContext& ctx, std::string_view field) {
        float f[N];
        static constexpr const char* kWanted[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
        if (!ReadFloats(j, f, N, ctx, field, kWanted[N])) return;
        for (size_t i = 0; i < N; ++i) out[static_cast<int>(i)] = f[i];
    }
    static void Copy(const V& from, V& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <>
struct FieldCodec<Vector2> : FloatsCodec<2, FieldKind::Vector2, Vector2> {};
template <>
struct FieldCodec<Vector3> : FloatsCodec<3, FieldKind::Vector3, Vector3> {};
template <>
struct FieldCodec<Vector4> : FloatsCodec<4, FieldKind::Vector4, Vector4> {};

template <>
struct FieldCodec<Quaternion> {
    static constexpr FieldKind kind = FieldKind::Quaternion;
    static void Read(const Json& j, Quaternion& out, ReadContext& ctx, std::string_view field) {
        ReadQuaternion(j, out, ctx, field);
    }
    static void Copy(const Quaternion& from, Quaternion& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void Read(const Json& j, Color& out, ReadContext& ctx, std::string_view field) {
        float f[4] = {0, 0, 0, 1};
        if (j.is_array() && j.size() == 3) {
            if (!ReadFloats(j, f, 3, ctx, field, "[r, g, b, a]")) return;
        } else if (!ReadFloats(j, f, 4, ctx, field, "[r, g, b, a]")) {
            return;
        }
        out = Color(f[0], f[1], f[2], f[3]);
    }
    static void Copy(const Color& from, Color& to, const CloneContext&) { to = from; }
    template <class X>
    static void Visit(const X&, const RefVisitor&) {}
};

template <class T>
struct FieldCodec<Ref<T>> {
    static_assert(std::is_base_of_v<Object, T>, "references hold engine objects");
    static constexpr FieldKind kind = FieldKind::Reference;
    static bool Fits(const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }
    static T* Narrow(Object* target, std::string_view component, ReadContext& ctx, std::string_view field) {
        constexpr bool wantsComponent = std::is_base_of_v<Component, T>;
        return static_cast<T*>(dynamic_cast<T*>(NarrowReference(target, component, &Fits, wantsComponent, ctx, field)));
    }
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx, std::string_view field) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_object()) {
            WarnType(ctx, field, "a reference ({\"$ref\": ...} or {\"$asset\": ...})", j);
            return;
        }
        std::string component;
        if (auto c = j.find("component"); c != j.end()) {
            if (!c->is_string()) {
                ctx.Warn(field, "\"component\" must be a type name");
                return;
            }
            component = c->get<std::string>();
        }
        if (auto a = j.find("$asset"); a != j.end() && a->is_string()) {
            std::string sub;
            if (auto s = j.find("sub"); s != j.end() && s->is_string()) sub = s->get<std::string>();
            Object* asset = ctx.LookupAsset(a->get<std::string>(), sub);
            out = asset ? Narrow(asset, component, ctx, field) : nullptr;
            return;
        }
        if (auto r = j.find("$ref"); r != j.end() && r->is_string()) {
            if (!ctx.hasObjectLookup()) {
                ctx.Warn(field, "object references need a template or a scene");
                return;
            }
            Ref<T>* slot = &out;
            std::string path = r->get<std::string>();
            std::string fieldName(field);
            ctx.Defer([slot, path, component, fieldName, &ctx] {
                Object* target = ctx.LookupObject(path);
                *slot = target ? Narrow(target, component, ctx, fieldName) : nullptr;
            });
            return;
        }
        WarnType(ctx, field, "a reference ({\"$ref\": ...} or {\"$asset\": ...})", j);
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneContext& ctx) {
        to = dynamic_cast<T*>(ctx.Remap(from.get()));
    }
    static void Visit(const Ref<T>& ref, const RefVisitor& visit) {
        if (T* t = ref.get()) visit(t);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void Read(const Json& j, std::vector<E>& out, ReadContext& ctx, std::string_view field) {
        if (!j.is_array()) {
            WarnType(ctx, field, "a list", j);
            return;
        }
        // Sized first: deferred references keep pointers into the elements.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string item = std::string(field) + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<E, bool>) {
                bool v = false;
                FieldCodec<bool>::Read(j[i], v, ctx, item);
                out[i] = v;
            } else {
                FieldCodec<E>::Read(j[i], out[i], ctx, item);
            }
        }
    }
    static void Copy(const std::vector<E>& from, std::vector<E>& to, const CloneContext& ctx) {
        if constexpr (std::is_same_v<E, bool>) {
            to = from;
        } else {
            to.clear();
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) FieldCodec<E>::Copy(from[i], to[i], ctx);
        }
    }
    static void Visit(const std::vector<E>& list, const RefVisitor& visit) {
        if constexpr (!std::is_same_v<E, bool>) {
            for (const E& e : list) FieldCodec<E>::Visit(e, visit);
        }
    }
};

template <class M>
struct IsWrapper : std::false_type {};
template <class T>
struct IsWrapper<Ref<T>> : std::true_type {};
template <class E>
struct IsWrapper<std::vector<E>> : std::true_type {};

// Any other class: a registered record.
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && !IsWrapper<R>::value && std::is_default_constructible_v<R>>> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void Read(const Json& j, R& out, ReadContext& ctx, std::string_view field) {
        ReadRecord(typeid(R), &out, j, ctx, field);
    }
    static void Copy(const R& from, R& to, const CloneContext& ctx) { CopyRecord(typeid(R), &from, &to, ctx); }
    static void Visit(const R& record, const RefVisitor& visit) { VisitRecord(typeid(R), &record, visit); }
};

template <class T>
concept HasDescribe = requires(TypeBuilder<T>& b) { T::Describe(b); };

// T declares ZIRVEL_TYPE itself (a class only inheriting its base's declaration does not).
template <class T>
concept HasZirvelType = requires {
    typename T::ZirvelBaseType;
    T::kZirvelTypeName;
    std::declval<const T&>().ZirvelSelf();
} && std::is_same_v<decltype(std::declval<const T&>().ZirvelSelf()), T*>;

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        using Codec = detail::FieldCodec<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec::kind;
        std::string label = f.name;
        f.read = [member, label](void* holder, const Json& value, ReadContext& ctx) {
            Codec::Read(value, Holder(holder)->*member, ctx, label);
        };
        f.copy = [member](const void* from, void* to, const CloneContext& ctx) {
            Codec::Copy(Holder(from)->*member, Holder(to)->*member, ctx);
        };
        f.references = [member](const void* holder, const detail::RefVisitor& visit) {
            Codec::Visit(Holder(holder)->*member, visit);
        };
        m_info.m_fields.push_back(std::move(f));
        return *this;
    }

    // A message method for SendMessage and animation events (MessageRegistry signatures).
    template <class Method>
    TypeBuilder& Message(std::string name, Method method) {
        static_assert(std::is_base_of_v<Component, T>, "messages are sent to components");
        MessageRegistry::Register<T>(name, method);
        m_info.m_messages.push_back(std::move(name));
        return *this;
    }

    TypeInfo& info() { return m_info; }

private:
    static T* Holder(void* p) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(static_cast<Object*>(p));
        else return static_cast<T*>(p);
    }
    static const T* Holder(const void* p) {
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<const T*>(static_cast<const Object*>(p));
        else return static_cast<const T*>(p);
    }
    TypeInfo& m_info;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Declare(std::string name) {
    static_assert(std::is_base_of_v<Object, T> && std::is_base_of_v<Base, T>);
    const TypeInfo* base = Find(typeid(Base));
    if (!base && !Find(typeid(T))) UnregisteredBase(name);
    TypeCategory category = TypeCategory::Object;
    if constexpr (std::is_base_of_v<Component, T>) category = TypeCategory::Component;
    bool fresh = false;
    TypeInfo& info = Add(std::move(name), typeid(T), base, category, fresh);
    if (fresh) {
        info.m_isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && !std::is_same_v<T, Transform> &&
                      std::is_default_constructible_v<T>) {
            info.m_newComponent = [] { return std::unique_ptr<Component>(MakeComponent<T>()); };
        } else if constexpr (!std::is_base_of_v<Component, T> && !std::is_same_v<T, GameObject> &&
                             !std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.m_newObject = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        }
    }
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::DeclareRoot(std::string name) {
    bool fresh = false;
    TypeInfo& info = Add(std::move(name), typeid(T), nullptr, TypeCategory::Object, fresh);
    if (fresh) info.m_isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    return TypeBuilder<T>(info);
}

template <class T>
TypeInfo& TypeRegistry::Register() {
    static_assert(detail::HasZirvelType<T>, "a registered type declares ZIRVEL_TYPE(Type, Base)");
    if (const TypeInfo* known = Find(typeid(T))) return const_cast<TypeInfo&>(*known);
    // A base that declares itself is registered first, so that the order of registration calls
    // never decides whether T reads as a component or data asset.
    using Base = typename T::ZirvelBaseType;
    if constexpr (detail::HasZirvelType<Base>) {
        if (!Find(typeid(Base))) Register<Base>();
    }
    TypeBuilder<T> builder = Declare<T, Base>(std::string(T::kZirvelTypeName));
    if constexpr (detail::HasDescribe<T>) T::Describe(builder);
    return builder.info();
}

template <class R>
TypeBuilder<R> TypeRegistry::Record(std::string name) {
    static_assert(!std::is_base_of_v<Object, R>, "records are plain values");
    bool fresh = false;
    TypeInfo& info = Add(std::move(name), typeid(R), nullptr, TypeCategory::Record, fresh);
    return TypeBuilder<R>(info);
}

template <class E>
void TypeRegistry::Enum(std::string name, std::vector<std::pair<std::string, E>> members, bool flags) {
    EnumInfo info;
    info.name = std::move(name);
    info.flags = flags;
    for (auto& [n, v] : members) info.members.emplace_back(std::move(n), static_cast<int64_t>(v));
    AddEnum(typeid(E), std::move(info));
}

}  // namespace engine
