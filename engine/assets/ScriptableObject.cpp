/*
 * Makes and copies data assets through the type registry, working from the registered type instead
 * of a compile-time one. A new instance is handed to the asset store, while a clone belongs to the
 * caller.
 */
#include "engine/assets/ScriptableObject.h"

#include "engine/base/Debug.h"

namespace engine {

ScriptableObject* ScriptableObject::CreateInstance(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    const TypeInfo* root = TypeRegistry::Get().Of<ScriptableObject>();
    if (!type || !type->IsA(root) || !type->canMakeObject()) {
        Debug::LogError("Instance of " + std::string(typeName) + " couldn't be created: it is not a data asset type.");
        return nullptr;
    }
    std::unique_ptr<Object> made = type->NewObject();
    auto* so = dynamic_cast<ScriptableObject*>(made.get());
    if (!so) return nullptr;
    // Released only once the cast has succeeded; before that the unique_ptr deletes the object on
    // return.
    made.release();
    AssetStore::Adopt(so);
    return so;
}

std::unique_ptr<Asset> ScriptableObject::Clone() const {
    const TypeInfo* type = TypeRegistry::Get().TypeOf(*this);
    if (!type || !type->canMakeObject()) return nullptr;
    std::unique_ptr<Object> made = type->NewObject();
    auto* copy = dynamic_cast<ScriptableObject*>(made.get());
    if (!copy) return nullptr;
    made.release();
    // The type is that of the actual object, so fields of derived types are copied too.
    type->CopyFields(static_cast<const Object*>(this), static_cast<Object*>(copy), CloneContext());
    copy->set_name(name());
    return std::unique_ptr<Asset>(copy);
}

}  // namespace engine
