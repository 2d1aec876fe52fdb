#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// Shader variants to compile ahead of their first use.
//
// Content form (.shadervariants):
//   { "variants": [ {"shader": {"$asset": "Assets/GameRes/gameshaders/blur.shader"}, "keywords": ["_BLUR_HIGH"]},
//                   {"shader": "Zirvel/ZStarGlow"} ] }
// A shader named by asset path is loaded with the collection (its bundle is a dependency).
// Headless, warming up checks that each variant's shader exists (a missing one is logged) and
// records the warm-up in the render log.
class ShaderVariantCollection final : public Asset {
public:
    struct Variant {
        std::string shader;
        std::vector<std::string> keywords;
    };

    std::vector<Variant> variants;

    int variantCount() const { return static_cast<int>(variants.size()); }
    bool isWarmedUp() const { return m_warmedUp; }
    // Returns the number of variants whose shader was found.
    int WarmUp();

    std::unique_ptr<Asset> Clone() const override;

private:
    bool m_warmedUp = false;
};

}  // namespace engine
