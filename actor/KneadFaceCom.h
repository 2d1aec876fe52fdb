#pragma once

#include <cstdint>
#include <string>

#include "actor/FaceBoneControl.h"
#include "actor/FaceCode.h"
#include "actor/FacePaintControl.h"
#include "actor/IComponent.h"
#include "engine/base/Object.h"

namespace engine {
class SkinnedMeshRenderer;
}  // namespace engine

namespace zirvel {

class ActorSkeleton;

// Gives a female player actor its customised face: applies the appearance's face code to the
// head bones and the face paint, takes single values from the face editor, and shows the
// editor's highlight.
class KneadFaceCom : public IComponent {
public:
    static constexpr int32_t FloatBitCount = FaceCodeLayout::FloatBitCount;
    static constexpr int32_t CharBitCount = FaceCodeLayout::CharBitCount;
    static constexpr int32_t UnitFloatCount = FaceCodeLayout::UnitFloatCount;
    static constexpr int32_t UnitCharCount = FaceCodeLayout::UnitCharCount;
    static constexpr int32_t FaceBoneCount = FaceCodeLayout::FaceBoneCount;
    static constexpr int32_t FacePaintCount = FaceCodeLayout::FacePaintCount;

    void OnInit(Actor* actor) override;
    void OnDestroy() override;

    void OnAllPartsLoaded(ActorSkeleton* skeleton, const std::string& code);
    void OnFaceLoaded(engine::SkinnedMeshRenderer* face);
    void ProcessKneadBone(int32_t groupId, float value);
    void ProcessFacePaint(int32_t groupId, float value);
    void ResetKneadFace();
    void StartKneadface();
    void OnSelectKneadfaceBone(int32_t highlightId, float x, float y);
    void StopKneadface();

    engine::Ref<KneadFace::FaceBoneControl> m_bone;
    engine::Ref<KneadFace::FacePaintControl> m_paint;
    int32_t _initHighEffect = -1;
};

}  // namespace zirvel
