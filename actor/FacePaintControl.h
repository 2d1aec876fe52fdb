#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/OrderedMap.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/gui/GTweener.h"

namespace zirvel::KneadFace {

enum class FacePaintType : int32_t {
    NONE = 0, EYEBROW = 1, EYESHADOW = 2, EYELINE = 3, EYELASH = 4, IRISR = 5, IRISL = 6, LIP = 7, DECAL = 8,
    EYEBROWCOLOR = 9, EYEBROWOPACITY = 10, EYESHADOWCOLOR = 11, EYESHADOWOPACITY = 12, EYELINECOLOR = 13,
    EYELINEOPACITY = 14, EYEPUPILSIZER = 15, PUPILSIZER = 16, PUPILTHICKNESSR = 17, EYEPUPILSIZEL = 18,
    PUPILSIZEL = 19, PUPILTHICKNESSL = 20, LIPCOLOR = 21, LIPOPACITY = 22, LIPROUGHNESS = 23, LIPGLAZE = 24,
    DECALCOLORR = 25, DECALCOLORG = 26, DECALCOLORB = 27, DECALOPACITY = 28, DECALSIZE = 29, CHEEKMAKEUP = 30,
    CHEEKMAKEUPCOLOR = 31, CHEEKMAKEUPOPACITY = 32, TMPDATA = 33,
};

// Paints the face part's materials from the paint values of a face code: textures loaded
// asynchronously (the material array is applied once every pending load has arrived), colours
// and make-up parameters from the game's tables through script lookups, plain floats. Lives on
// the face part's object, beside its skinned renderer.
class FacePaintControl : public engine::Behaviour {
    ZIRVEL_TYPE(FacePaintControl, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<FacePaintControl>&) {}

    static const std::map<int32_t, FacePaintType> s_groupToPaint;
    static constexpr std::string_view FaceHighlightMaterialPath = "/kneadface/material/face_highlight.mat";

    // One paint value of a group (307 to 338). With `delay` a texture arrival does not apply
    // the material array; ApplyChanges does.
    void ProcessFacePaint(int32_t groupId, float value, bool delay);
    void ApplyChanges();
    // Records the texture now in use for a type, releasing the one recorded before.
    void OnPaintTextureChange(FacePaintType type, int32_t index);
    void OnPaintTextureChange(FacePaintType type, int32_t index, const std::string& path);

    static std::string GetTexturePath(FacePaintType type, int32_t index);
    static std::string GetTexturePath(FacePaintType type, std::string_view index);
    static std::string GetPaintKeyName(FacePaintType type);
    static std::string GetPaintMaterialName(FacePaintType type);
    static std::string GetPaintParamKeyName(FacePaintType type);
    // The table lookups; a missing or malformed answer gives the default text.
    static std::string GetLipcolor(int32_t index);
    static std::string GetMakeupTextureIndex(int32_t id);
    static std::string GetMakeupTextureParam(int32_t id);
    engine::Material* GetMaterial(FacePaintType type) const;

    // The face editor's selection highlight: an extra material on the face, its ring grown
    // from a start point and its brightness pulsing.
    void InitHighlightEffect();
    void OnSelectHighlightIndex(int32_t highlightId, float x, float y);
    void RemoveHightlightEffect();

    // The texture index in use for a type (0: the template's own).
    int32_t paintIndex(FacePaintType type) const;
    int32_t pendingLoads() const { return m_changeCount; }
    // How often the material array went back on the renderer.
    int32_t appliedCount() const { return m_applied; }

    engine::OrderedMap<FacePaintType, int32_t> m_paintIndexes;
    std::map<FacePaintType, float> m_paintValues;
    engine::Ref<engine::Renderer> m_renderer;
    std::vector<engine::Ref<engine::Material>> m_materials;
    bool m_dirty = false;
    int32_t m_changeCount = 0;
    bool m_delayApply = false;
    engine::Ref<engine::Material> faceHightLightMat;
    engine::gui::GTweenerRef ringTween;
    engine::gui::GTweenerRef brightTween;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadTexture(FacePaintType type, int32_t index, const std::string& path, engine::Material* material,
                     const std::string& key, bool delay);
    void ReleaseTextures();
    bool TakeMaterials();
    void SetOnRenderer();
    void StopTweens();
    void PulseBrightness(float from, float to, float seconds, bool forever);

    bool m_materialsTaken = false;
    int32_t m_applied = 0;
    // The path loaded for each recorded type, released when the type changes texture.
    std::map<FacePaintType, std::string> m_paintPaths;
    // The face's material instances, made from the renderer's at the first paint and set on it;
    // this control owns them.
    std::vector<engine::Ref<engine::Material>> m_ownCopies;
    bool m_highlightLoading = false;
};

void RegisterFacePaintControl();

}  // namespace zirvel::KneadFace
