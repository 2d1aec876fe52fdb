#pragma once

#include "core/base/ZirvelLayer.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace zirvel {

// Combines the static-batchable meshes of its own subtree into static batches before the
// subtree is first drawn. It runs at Start: while the object wakes its children are not yet
// active, so their renderers would not be found.
class StaticBatchMono : public engine::Behaviour {
    ZIRVEL_TYPE(StaticBatchMono, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<StaticBatchMono>&) {}
    void Start() override;
};

// An object that shows in planar reflections: at start it places a copy of itself, children
// included, under itself on the reflective layer. The copy carries its own ReflectiveObject,
// which sees the one on its parent and so is an instance that copies nothing; an object that
// starts while parented under a reflective object is an instance the same way.
class ReflectiveObject : public engine::Behaviour {
    ZIRVEL_TYPE(ReflectiveObject, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<ReflectiveObject>& t) { t.Field("reflectLayer", &ReflectiveObject::reflectLayer); }

    ZirvelLayer reflectLayer = ZirvelLayer::Reflective;

    bool isInstance() const { return m_isInstance; }
    engine::GameObject* instance() const { return m_instance.get(); }
    bool reflectable() const { return reflectLayer == ZirvelLayer::Reflective && !m_isInstance; }

    void Start() override;

private:
    void MakeCopy();
    bool m_isInstance = false;
    engine::Ref<engine::GameObject> m_instance;
};

}  // namespace zirvel
