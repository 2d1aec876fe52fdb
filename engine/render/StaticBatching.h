#pragma once

namespace engine {

class GameObject;

// Static batching of a subtree: the meshes under `root` (active mesh renderers with a mesh
// filter whose mesh has vertices) are combined into one batch. Headless, the combine is
// recorded in the frame's render log and each batched renderer is marked; renderers batched
// before are left out. Returns how many renderers joined the batch.
class StaticBatchingUtility {
public:
    static int Combine(GameObject* root);
};

}  // namespace engine
