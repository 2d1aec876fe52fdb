/*
 * Checks that each variant's shader can be found by name, logs the tally and copies collections.
 */
#include "engine/render/ShaderVariantCollection.h"

#include "engine/assets/Shader.h"
#include "engine/base/Debug.h"
#include "engine/render/RenderLog.h"

namespace engine {

int ShaderVariantCollection::WarmUp() {
    int found = 0;
    for (const Variant& v : variants) {
        if (Shader::Find(v.shader)) ++found;
        else Debug::LogWarning("ShaderVariantCollection '" + name() + "': no shader '" + v.shader + "' to warm up");
    }
    // Set even when shaders were missing, so the returned count is what tells a partial warm-up.
    m_warmedUp = true;
    RenderLogCommand c;
    c.kind = "WarmUp";
    c.name = name();
    c.detail = std::to_string(found) + " of " + std::to_string(variants.size()) + " variants";
    RenderLog::Add(std::move(c));
    return found;
}

// The warmed-up flag is not carried over; a copy starts cold.
std::unique_ptr<Asset> ShaderVariantCollection::Clone() const {
    auto copy = std::make_unique<ShaderVariantCollection>();
    copy->set_name(name());
    copy->variants = variants;
    return copy;
}

}  // namespace engine
