/*
 * Turns JSON into detached trees of game objects. ReadObject makes one object, applies its plain
 * values, then its components, then recurses into its children; ReadTemplate and ReadSceneRoots
 * wrap it for one root or several. Both follow the same order: install an object look-up on the
 * context, build everything, call Resolve so that references can reach objects built later, then
 * remove the look-up. Wrong or unknown values give a warning and are skipped, so one bad entry
 * does not cost the rest of the tree.
 */
#include "engine/assets/internal/ObjectTreeReader.h"

#include "engine/base/Debug.h"

namespace engine {

namespace {

// Built by climbing from the object and putting each parent's name in front, so "Hinge" becomes
// "Door/Hinge" and then "House/Door/Hinge". It serves to place warnings in the content.
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

GameObject* FindBelow(GameObject* root, std::string_view path) {
    // The root is not below itself, so the paths that mean the root are answered before
    // Transform::Find is asked.
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

void ObjectTreeReader::ReadTransform(const Json& j, Transform* t, ReadContext& ctx) {
    if (!j.is_object()) {
        detail::WarnType(ctx, "transform", "an object", j);
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "position") {
            Vector3 p;
            detail::FieldCodec<Vector3>::Read(value, p, ctx, "transform.position");
            t->set_localPosition(p);
        } else if (key == "rotation") {
            // Reading starts from the current rotation, so whatever the codec leaves unwritten
            // goes back unchanged; scale does the same.
            Quaternion q = t->localRotation();
            detail::FieldCodec<Quaternion>::Read(value, q, ctx, "transform.rotation");
            t->set_localRotation(q);
        } else if (key == "scale") {
            Vector3 s = t->localScale();
            detail::FieldCodec<Vector3>::Read(value, s, ctx, "transform.scale");
            t->set_localScale(s);
        } else {
            ctx.Warn("transform." + key, "unknown transform value");
        }
    }
}

void ObjectTreeReader::ReadComponent(const Json& j, GameObject* go, ReadContext& ctx) {
    // Taken once up front, as the component warnings below name the owning object by it.
    const std::string where = PathOf(go);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Warn({}, "'" + where + "': a component needs a \"type\" name");
        return;
    }
    const std::string& typeName = j["type"].get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    // A name can be registered for a type that is no component; it is refused with the same
    // warning as an unregistered name.
    if (!type || type->category() != TypeCategory::Component) {
        ctx.Warn({}, "'" + where + "': unknown component type '" + typeName + "'");
        return;
    }
    if (!type->canMakeComponent()) {
        ctx.Warn({}, "'" + where + "': component type '" + typeName + "' cannot be added from content");
        return;
    }
    std::unique_ptr<Component> made = type->NewComponent();
    // The flag is set while the component is still loose, so it is attached already enabled or
    // disabled. On a component that is not a Behaviour a boolean here has no effect and gives no
    // warning.
    if (auto e = j.find("enabled"); e != j.end()) {
        auto* b = dynamic_cast<Behaviour*>(made.get());
        if (!e->is_boolean()) ctx.Warn({}, "'" + where + "': \"enabled\" of " + typeName + " must be true or false");
        else if (b) b->set_enabled(e->get<bool>());
    }
    Component* c = go->AddComponent(std::move(made));
    // AddComponent may give back no component, and then there is nothing to read fields into.
    if (!c) return;
    if (auto f = j.find("fields"); f != j.end()) type->ReadFields(static_cast<Object*>(c), *f, ctx);
}

GameObject* ObjectTreeReader::ReadObject(const Json& j, Transform* parent, ReadContext& ctx,
                                         std::string_view defaultName,
                                         const std::function<void(GameObject*)>& created, int depth) {
    if (!j.is_object()) {
        detail::WarnType(ctx, {}, "a scene object (JSON object)", j);
        return nullptr;
    }
    // The default name stays when "name" is absent or is not a text; an empty text is taken as
    // given.
    std::string name(defaultName);
    if (auto n = j.find("name"); n != j.end()) {
        if (n->is_string()) name = n->get<std::string>();
        else detail::WarnType(ctx, "name", "a text", *n);
    }
    // A child is created under its parent at once, which is why the recursive call below can
    // ignore the returned pointer.
    GameObject* go = parent ? GameObject::Create(name, parent) : GameObject::CreateDetached(name);
    if (created) created(go);
    for (const auto& [key, value] : j.items()) {
        // These three are handled outside the loop: the name is needed to create the object, and
        // components and children must come after the plain values, wherever the keys stand in the
        // content.
        if (key == "name" || key == "components" || key == "children") continue;
        if (key == "active") {
            if (value.is_boolean()) go->SetActive(value.get<bool>());
            else detail::WarnType(ctx, PathOf(go) + ".active", "true or false", value);
        } else if (key == "tag") {
            if (value.is_string()) go->set_tag(value.get<std::string>());
            else detail::WarnType(ctx, PathOf(go) + ".tag", "a text", value);
        } else if (key == "layer") {
            // The range is checked on the 64-bit value before narrowing: 4294967296 would turn
            // into layer 0 if it were cast first. A number written as 5.0 is not an integer here
            // and is refused.
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 31)
                go->set_layer(static_cast<int>(value.get<int64_t>()));
            else detail::WarnType(ctx, PathOf(go) + ".layer", "a layer number 0..31", value);
        } else if (key == "transform") {
            ReadTransform(value, go->transform(), ctx);
        } else {
            ctx.Warn(PathOf(go) + "." + key, "unknown scene object value");
        }
    }
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array()) detail::WarnType(ctx, PathOf(go) + ".components", "a list", *comps);
        else
            for (const auto& c : *comps) ReadComponent(c, go, ctx);
    }
    // The root has depth 0, so an object at depth 499 is the last one allowed (499 + 1 reaches
    // kMaxDepth) and its children are left out. An empty list there gives no warning.
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) detail::WarnType(ctx, PathOf(go) + ".children", "a list", *kids);
        else
            // Content comes from update bundles: a tree nested past any real hierarchy is cut
            // there rather than read into a stack overflow.
            if (depth + 1 >= kMaxDepth && !kids->empty())
                ctx.Warn(PathOf(go) + ".children", "nested deeper than " + std::to_string(kMaxDepth) + " levels; left out");
            else
                for (const auto& k : *kids) ReadObject(k, go->transform(), ctx, "GameObject", {}, depth + 1);
    }
    return go;
}

GameObject* ObjectTreeReader::ReadTemplate(const Json& doc, ReadContext& ctx, std::string_view defaultName,
                                           const std::function<void(GameObject*)>& created) {
    GameObject* root = nullptr;
    // root is captured by reference because it is still null here; it is assigned when ReadObject
    // returns, before Resolve needs the look-up.
    ctx.set_objects([&root, &ctx](std::string_view path) -> Object* {
        GameObject* found = root ? FindBelow(root, path) : nullptr;
        if (!found) ctx.Warn({}, "$ref '" + std::string(path) + "' names no object of the template");
        return found;
    });
    root = ReadObject(doc, nullptr, ctx, defaultName, created);
    if (root) ctx.Resolve();
    // The look-up refers to a local of this method, so it must not stay in the caller's context.
    ctx.set_objects(nullptr);
    return root;
}

std::vector<GameObject*> ObjectTreeReader::ReadSceneRoots(const Json& roots, ReadContext& ctx) {
    std::vector<GameObject*> out;
    if (!roots.is_array()) {
        detail::WarnType(ctx, "roots", "a list of scene objects", roots);
        return out;
    }
    ctx.set_objects([&out, &ctx](std::string_view path) -> Object* {
        // "Door/Hinge/Light" splits into the root name "Door" and the rest "Hinge/Light"; plain
        // "Door" leaves an empty rest, which FindBelow answers with the root itself.
        std::string_view first = path.substr(0, path.find('/'));
        std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
        // Roots may share a name, so the search goes on to the next one when the rest of the path
        // is not found below this one.
        for (GameObject* r : out) {
            if (r->name() != first) continue;
            if (GameObject* found = FindBelow(r, rest)) return found;
        }
        ctx.Warn({}, "$ref '" + std::string(path) + "' names no object of the scene");
        return nullptr;
    });
    for (const auto& r : roots) {
        if (GameObject* go = ReadObject(r, nullptr, ctx, "GameObject", {})) out.push_back(go);
    }
    // Resolving waits until the last root is in the list, so an earlier root can refer to a later
    // one.
    ctx.Resolve();
    ctx.set_objects(nullptr);
    return out;
}

}  // namespace engine
