#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// Something drawn with materials (headless: nothing is drawn). `sharedMaterials` are the
// content's materials; `materials()` gives the renderer's own copies, made on first access so
// that changing them leaves every other user of the shared ones alone.
class Renderer : public Component {
    ZIRVEL_TYPE(Renderer, Component)

public:
    static void Describe(TypeBuilder<Renderer>& t) {
        t.Field("enabled", &Renderer::m_rendererEnabled)
            .Field("sharedMaterials", &Renderer::m_sharedMaterials)
            .Field("shadowCastingMode", &Renderer::m_shadowCastingMode)
            .Field("receiveShadows", &Renderer::m_receiveShadows)
            .Field("lightmapIndex", &Renderer::m_lightmapIndex)
            .Field("lightmapScaleOffset", &Renderer::m_lightmapScaleOffset);
    }

    bool enabled() const { return m_rendererEnabled; }
    void set_enabled(bool on) { m_rendererEnabled = on; }

    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& materials);
    Material* sharedMaterial() const { return m_sharedMaterials.empty() ? nullptr : m_sharedMaterials[0].get(); }
    // The shared materials one by one, without copying the list (null past the end).
    size_t sharedMaterialCount() const { return m_sharedMaterials.size(); }
    Material* sharedMaterialAt(size_t index) const {
        return index < m_sharedMaterials.size() ? m_sharedMaterials[index].get() : nullptr;
    }
    // The renderer's own instances (copies of the shared ones, once).
    std::vector<Material*> materials();
    Material* material();
    bool hasOwnMaterials() const { return m_ownMaterials; }

    ShadowCastingMode shadowCastingMode() const { return m_shadowCastingMode; }
    void set_shadowCastingMode(ShadowCastingMode mode) { m_shadowCastingMode = mode; }
    // Starts bringing in the shadow-casting setting for writing (a pass over many renderers).
    void PrefetchShadowCastingMode() const { __builtin_prefetch(&m_shadowCastingMode, 1); }
    bool receiveShadows() const { return m_receiveShadows; }
    void set_receiveShadows(bool on) { m_receiveShadows = on; }
    // Entry of the global lightmap list this renderer samples (-1: none) and the part of it,
    // as scale (x, y) and offset (z, w) of its lightmap coordinates.
    int lightmapIndex() const { return m_lightmapIndex; }
    void set_lightmapIndex(int index) { m_lightmapIndex = index; }
    Vector4 lightmapScaleOffset() const { return m_lightmapScaleOffset; }
    void set_lightmapScaleOffset(Vector4 so) { m_lightmapScaleOffset = so; }
    // Set by static batching.
    bool isPartOfStaticBatch() const { return m_staticBatch; }
    void MarkStaticBatched() { m_staticBatch = true; }

    // Renderers whose objects are active in the hierarchy, in the order they became so.
    static const std::vector<Renderer*>& activeRenderers();

protected:
    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnTeardown() override;

private:
    void DropOwnMaterials();

    bool m_rendererEnabled = true;
    bool m_ownMaterials = false;
    bool m_receiveShadows = true;
    bool m_staticBatch = false;
    ShadowCastingMode m_shadowCastingMode = ShadowCastingMode::On;
    std::vector<Ref<Material>> m_sharedMaterials;
    int32_t m_activeIndex = -1;
    int m_lightmapIndex = -1;
    Vector4 m_lightmapScaleOffset{1, 1, 0, 0};
};

// What the engine knows of a mesh without its vertices: counts, sub-meshes, bounds and the
// names of its blend shapes. Content writes it inline on the mesh filter or skinned renderer:
// "mesh": {"name": "box", "vertexCount": 24, "triangleCount": 12, "subMeshCount": 1,
//          "bounds": {"center": [0, 1, 0], "extents": [0.5, 1, 0.5]}, "blendShapes": ["blink"]}.
struct Mesh {
    std::string name;
    int vertexCount = 0;
    int triangleCount = 0;
    int subMeshCount = 1;
    Bounds bounds;
    std::vector<std::string> blendShapes;

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    std::string GetBlendShapeName(int index) const;
    // -1 for a name the mesh lacks.
    int GetBlendShapeIndex(std::string_view name) const;
};

class MeshFilter : public Component {
    ZIRVEL_TYPE(MeshFilter, Component)

public:
    static void Describe(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::sharedMesh); }
    Mesh sharedMesh;
};

class MeshRenderer : public Renderer {
    ZIRVEL_TYPE(MeshRenderer, Renderer)

public:
    static void Describe(TypeBuilder<MeshRenderer>&) {}
};

// A mesh deformed by bones. The bones are transforms anywhere in the scene (usually a shared
// skeleton's); their order is the order of the mesh's bone indices. Content writes
// "bones": [{"$ref": "Bip001/Spine"}, ...] and "rootBone": {"$ref": "Bip001"}; a part that is
// bound to a skeleton at run time leaves them empty. Blend-shape weights (0 to 100) are kept
// per renderer, one per blend shape of the mesh.
class SkinnedMeshRenderer : public Renderer {
    ZIRVEL_TYPE(SkinnedMeshRenderer, Renderer)

public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
        t.Field("mesh", &SkinnedMeshRenderer::sharedMesh)
            .Field("bones", &SkinnedMeshRenderer::m_bones)
            .Field("rootBone", &SkinnedMeshRenderer::m_rootBone)
            .Field("localBounds", &SkinnedMeshRenderer::m_localBounds)
            .Field("blendShapeWeights", &SkinnedMeshRenderer::m_weights);
    }
    Mesh sharedMesh;

    // The bones in index order; a bone that is gone (or was never found) reads as null.
    std::vector<Transform*> bones() const;
    void set_bones(const std::vector<Transform*>& bones);
    Transform* rootBone() const { return m_rootBone.get(); }
    void set_rootBone(Transform* bone) { m_rootBone = bone; }
    Bounds localBounds() const { return m_localBounds; }
    void set_localBounds(Bounds b) { m_localBounds = b; }

    // 0 for an index outside the mesh's blend shapes.
    float GetBlendShapeWeight(int index) const;
    // Ignored for an index outside the mesh's blend shapes.
    void SetBlendShapeWeight(int index, float weight);

private:
    std::vector<Ref<Transform>> m_bones;
    Ref<Transform> m_rootBone;
    Bounds m_localBounds;
    std::vector<float> m_weights;
};

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

// Draws a sprite. In sliced and tiled modes `size` (world units) sets its extent; in simple mode
// the sprite's own size does.
class SpriteRenderer : public Renderer {
    ZIRVEL_TYPE(SpriteRenderer, Renderer)

public:
    static void Describe(TypeBuilder<SpriteRenderer>& t) {
        t.Field("sprite", &SpriteRenderer::m_sprite).Field("drawMode", &SpriteRenderer::m_drawMode).Field("size", &SpriteRenderer::m_size);
    }

    Sprite* sprite() const { return m_sprite.get(); }
    void set_sprite(Sprite* s) { m_sprite = s; }
    SpriteDrawMode drawMode() const { return m_drawMode; }
    void set_drawMode(SpriteDrawMode mode) { m_drawMode = mode; }
    Vector2 size() const { return m_size; }
    void set_size(Vector2 s) { m_size = s; }
    // The sprite's extent in world units (its pixels over its pixels per unit); zero without one.
    Vector2 spriteSize() const;

private:
    Ref<Sprite> m_sprite;
    SpriteDrawMode m_drawMode = SpriteDrawMode::Simple;
    Vector2 m_size{1.0f, 1.0f};
};

// The renderer of a particle system.
class ParticleSystemRenderer : public Renderer {
    ZIRVEL_TYPE(ParticleSystemRenderer, Renderer)

public:
    static void Describe(TypeBuilder<ParticleSystemRenderer>&) {}
};

}  // namespace engine
