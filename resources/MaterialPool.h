#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/base/OrderedMap.h"

namespace zirvel {

// Shares per-id copies of a source material among the objects that need the same modified
// material: each user asks for the copy under an id with its own instance number, and the copy
// is destroyed when its last user releases it.
class MaterialPool {
public:
    struct MaterialInfo {
        uint32_t id = 0;
        engine::Ref<engine::Material> mat;  // the copy
    };

    // The copy of `mat` under `id` (made on first request; the last entry wins when several
    // have the id), with `instance` added to its users once. Null, with an error, for no
    // source.
    engine::Material* CreateMaterial(uint32_t id, engine::Material* mat, int32_t instance);
    // Drops `instance` from the users of the copy `matInstance`; without users left the copy
    // leaves `mat`'s list and is destroyed.
    void ReleaseMaterial(int32_t instance, engine::Material* mat, engine::Material* matInstance);

    // Keyed by instance id (never reused), so a destroyed material's key cannot be taken by a
    // new one. source -> its copies.
    engine::OrderedMap<int32_t, std::vector<MaterialInfo>> materials;
    // copy -> the instance numbers of its users.
    engine::OrderedMap<int32_t, std::vector<int32_t>> refs;
};

}  // namespace zirvel
