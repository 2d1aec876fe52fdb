/*
 * Gathers the mesh renderers of a subtree that can still be batched, marks them, and hands one
 * record with their names and vertex total to the pending render log.
 */
#include "engine/render/StaticBatching.h"

#include "engine/render/RenderLog.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

int StaticBatchingUtility::Combine(GameObject* root) {
    if (!root) return 0;
    RenderLogBatch batch;
    batch.root = root->name();
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false)) {
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        if (!filter || filter->sharedMesh.vertexCount <= 0 || r->isPartOfStaticBatch()) continue;
        r->MarkStaticBatched();
        batch.renderers.push_back(r->gameObject()->name());
        batch.vertexCount += filter->sharedMesh.vertexCount;
    }
    const int count = static_cast<int>(batch.renderers.size());
    // An empty result adds no record, so repeating the call on a root changes nothing.
    if (count > 0) RenderLog::pending().staticBatches.push_back(std::move(batch));
    return count;
}

}  // namespace engine
