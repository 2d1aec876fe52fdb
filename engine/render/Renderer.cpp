/*
 * Keeps one process-wide list of active renderers and manages the private material copies a
 * renderer may own. Each renderer remembers its slot in the list, so joining and leaving take
 * constant time. Shared materials and own copies live in the same vector, and a flag tells which
 * of the two it holds. The rest covers sprite size, blend shapes and bones.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
std::vector<Renderer*>& Active() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

namespace detail {
void ClearRendererList() { Active().clear(); }
}  // namespace detail

const std::vector<Renderer*>& Renderer::activeRenderers() { return Active(); }

void Renderer::OnBecameActive() {
    if (m_activeIndex >= 0) return;
    detail::EnsureRenderSystem();
    m_activeIndex = static_cast<int32_t>(Active().size());
    Active().push_back(this);
}

void Renderer::OnBecameInactive() {
    if (m_activeIndex < 0) return;
    // Order matters to the log's counts only, so the last entry fills the gap.
    auto& list = Active();
    // The last entry moves into the freed slot and learns its new index: removing A from [A, B, C]
    // gives [C, B], with C at 0. When this renderer is itself last, the move changes nothing, and
    // resetting the index has to come after it.
    Renderer* last = list.back();
    list[static_cast<size_t>(m_activeIndex)] = last;
    last->m_activeIndex = m_activeIndex;
    list.pop_back();
    m_activeIndex = -1;
}

void Renderer::OnTeardown() {
    OnBecameInactive();
    DropOwnMaterials();
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(m_sharedMaterials.size());
    for (const auto& m : m_sharedMaterials) out.push_back(m.get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& materials) {
    if (m_ownMaterials) DropOwnMaterials();
    m_sharedMaterials.assign(materials.begin(), materials.end());
}

// Copies replace the shared materials in place, so sharedMaterials() returns them too from then
// on. Null slots stay null, and the flag is set even for an empty list.
std::vector<Material*> Renderer::materials() {
    if (!m_ownMaterials) {
        for (auto& m : m_sharedMaterials) {
            if (Material* shared = m.get()) {
                Material* own = Asset::Create<Material>(*shared);
                own->set_name(shared->name() + " (Instance)");
                m = own;
            }
        }
        m_ownMaterials = true;
    }
    return sharedMaterials();
}

Material* Renderer::material() {
    std::vector<Material*> own = materials();
    return own.empty() ? nullptr : own[0];
}

// Leaves the slots referring to the destroyed copies and does not bring back the content's
// materials. Callers must replace the list or be tearing down.
void Renderer::DropOwnMaterials() {
    // The copies belong to this renderer alone.
    if (!m_ownMaterials) return;
    for (auto& m : m_sharedMaterials)
        if (m) Object::Destroy(m.get());
    m_ownMaterials = false;
}

// A 200 by 100 pixel rect at 100 pixels per unit gives (2, 1). The guard also prevents a division
// by zero.
Vector2 SpriteRenderer::spriteSize() const {
    const Sprite* s = m_sprite.get();
    if (!s || s->pixelsPerUnit() <= 0.0f) return Vector2();
    return Vector2(s->rect().width / s->pixelsPerUnit(), s->rect().height / s->pixelsPerUnit());
}

}  // namespace engine

namespace engine {

std::string Mesh::GetBlendShapeName(int index) const {
    return index >= 0 && index < blendShapeCount() ? blendShapes[static_cast<size_t>(index)] : std::string();
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i] == name) return static_cast<int>(i);
    return -1;
}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> out;
    out.reserve(m_bones.size());
    for (const Ref<Transform>& b : m_bones) out.push_back(b.get());
    return out;
}

void SkinnedMeshRenderer::set_bones(const std::vector<Transform*>& bones) {
    m_bones.assign(bones.begin(), bones.end());
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= sharedMesh.blendShapeCount()) return 0.0f;
    return static_cast<size_t>(index) < m_weights.size() ? m_weights[static_cast<size_t>(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= sharedMesh.blendShapeCount()) return;
    // The weight list may be shorter than the mesh's shape count, so it grows on the first write
    // that needs it. With three shapes and weights {40}, setting index 2 to 75 gives {40, 0, 75}.
    if (m_weights.size() < static_cast<size_t>(sharedMesh.blendShapeCount()))
        m_weights.resize(static_cast<size_t>(sharedMesh.blendShapeCount()), 0.0f);
    m_weights[static_cast<size_t>(index)] = weight;
}

}  // namespace engine
