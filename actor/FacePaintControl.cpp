/*
 * Paints a face by changing textures, colours and numbers on this control's own copies of the
 * renderer's materials. ProcessFacePaint turns a group number and a slider value into a material
 * property: numbers and colours are written at once, while a texture is loaded with a callback
 * that records its path, sets it and, once no load is outstanding, hands the materials to the
 * renderer again. A recorded path stands for one resource reference that has to be given back. A
 * highlight material joins the same list and is animated by two tweens. Awake has to find the
 * renderer before painting can work.
 */
#include "actor/FacePaintControl.h"

#include <charconv>
#include <cmath>

#include "actor/FaceCode.h"
#include "core/base/GameDebug.h"
#include "core/base/GameRoot.h"
#include "core/base/ZirvelConst.h"
#include "engine/ui/gui/GTween.h"
#include "engine/assets/Texture.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "resources/ResourceManager.h"

namespace zirvel::KneadFace {

using T = FacePaintType;

// The keys run without a gap from 307 to 338: the 32 paint values follow the 307 bone values,
// matching FaceBoneCount and FacePaintCount in FaceCodeLayout. ProcessFacePaint ignores a number
// that is not in the map.
const std::map<int32_t, FacePaintType> FacePaintControl::s_groupToPaint = {
    {307, T::EYEBROW},        {308, T::EYESHADOW},        {309, T::EYELINE},         {310, T::EYELASH},
    {311, T::IRISR},          {312, T::DECAL},            {313, T::EYEBROWCOLOR},    {314, T::EYEBROWOPACITY},
    {315, T::EYESHADOWCOLOR}, {316, T::EYESHADOWOPACITY}, {317, T::EYELINECOLOR},    {318, T::EYELINEOPACITY},
    {319, T::EYEPUPILSIZER},  {320, T::PUPILSIZER},       {321, T::PUPILTHICKNESSR}, {322, T::LIPCOLOR},
    {323, T::LIPOPACITY},     {324, T::LIPROUGHNESS},     {325, T::LIPGLAZE},        {326, T::DECALCOLORR},
    {327, T::DECALCOLORG},    {328, T::DECALCOLORB},      {329, T::DECALOPACITY},    {330, T::CHEEKMAKEUP},
    {331, T::CHEEKMAKEUPCOLOR}, {332, T::CHEEKMAKEUPOPACITY}, {333, T::IRISL},       {334, T::EYEPUPILSIZEL},
    {335, T::PUPILSIZEL},     {336, T::PUPILTHICKNESSL},  {337, T::LIP},             {338, T::DECALSIZE},
};

namespace {

// The three defaults must themselves pass the parsers below: they are what a bad table text is
// replaced with, and the fallback parses in ProcessFacePaint do not check the result before
// indexing three numbers.
constexpr std::string_view kLipColorDefault = "161,49,68";
constexpr std::string_view kTextureIndexDefault = "0";
constexpr std::string_view kParamDefault = "50,50,10";

// Depends on the order of the enumerators: one inserted between EYEBROW and LIP becomes a type
// whose slider picks a texture directly, without a table lookup.
bool IsTextureType(T t) { return t >= T::EYEBROW && t <= T::LIP; }

// Exactly `count` decimal numbers separated by commas (blanks around them allowed); false
// otherwise, so that a short or damaged table text falls back to the default.
bool SplitNumbers(std::string_view text, size_t count, std::vector<float>& out) {
    // On false, out may hold the numbers read so far, so use it only after true or fill it again.
    // "1,2,3,1" fails on the count, "1,2,3," on the empty part after the last comma, and empty
    // text fails too.
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        // from_chars takes a leading minus but not a plus.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        float v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The end test refuses trailing text such as "12px"; isfinite is needed because from_chars
        // also reads "inf" and "nan".
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || !std::isfinite(v)) return false;
        out.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out.size() == count;
}

// A texture index of a table: a whole number of a knead step (-100 to 100).
bool ParseTextureIndex(std::string_view text, int32_t& out) {
    // Blanks are refused here, unlike in SplitNumbers. A whole number out of range still lands in
    // out: "150" gives false with out at 150.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= -100 && out <= 100;
}

std::string Lookup(const char* function, int32_t index, std::string_view fallback) {
    // A call that gives nothing, an empty result list and a first result that is not a string all
    // end in the fallback. The text itself is not checked here; the three getters built on this do
    // that.
    auto results = GameRoot::CallLua(function, {engine::lua::Value(index)});
    if (results && !results->empty() && results->front().type() == engine::lua::Value::Type::String)
        return results->front().AsString();
    return std::string(fallback);
}

std::string TextureFolder(T type) {
    switch (type) {
        case T::EYEBROW: return "eyebrow";
        case T::EYESHADOW: return "eyeshadow";
        case T::EYELINE: return "eyeline";
        case T::EYELASH: return "eyelash";
        case T::IRISR:
        case T::IRISL: return "iris";
        case T::LIP: return "lip";
        case T::DECAL: return "decal";
        case T::CHEEKMAKEUP: return "cheekmakeup";
        default: return {};
    }
}

}  // namespace

std::string FacePaintControl::GetTexturePath(FacePaintType type, int32_t index) {
    return GetTexturePath(type, std::to_string(index));
}

std::string FacePaintControl::GetTexturePath(FacePaintType type, std::string_view index) {
    const std::string folder = TextureFolder(type);
    // EYEBROW with index -12 gives eyebrow/eyebrow_female_-12.tga under the replaceable directory.
    return engine::Format("Assets/GameRes/actor/part/female/head/replaceable/{0}/{1}_female_{2}.tga", folder, folder, index);
}

// Several types share one property on purpose: a colour and its opacity are the RGB and alpha of
// the same colour, and the R and L variants use equal names because GetPaintMaterialName sends
// them to different materials. Code that writes a shared property must therefore keep the parts it
// does not own.
std::string FacePaintControl::GetPaintKeyName(FacePaintType type) {
    switch (type) {
        case T::EYEBROW: return "_EyeBrowTex";
        case T::EYESHADOW: return "_EyeMakeupTex";
        case T::EYELINE: return "_EyeLineTex";
        case T::EYELASH: return "_TextureSample0";
        case T::IRISR:
        case T::IRISL: return "_hongmo";
        case T::LIP: return "_MouthMakeupTex";
        case T::DECAL:
        case T::DECALSIZE: return "_FaceDecorateTex";
        case T::EYEBROWCOLOR:
        case T::EYEBROWOPACITY: return "_EyeBrowColor";
        case T::EYESHADOWCOLOR:
        case T::EYESHADOWOPACITY: return "_EyeMakeupColor";
        case T::EYELINECOLOR:
        case T::EYELINEOPACITY: return "_EyeLineColor";
        case T::EYEPUPILSIZER:
        case T::EYEPUPILSIZEL: return "_jiaomo";
        case T::PUPILSIZER:
        case T::PUPILSIZEL: return "_tong";
        case T::PUPILTHICKNESSR:
        case T::PUPILTHICKNESSL: return "_huan";
        case T::LIPCOLOR:
        case T::LIPOPACITY: return "_MouthMakeupColor";
        case T::LIPROUGHNESS: return "_MouthMakeupRoughness";
        case T::LIPGLAZE: return "_MouthMakeupReflecity";
        case T::DECALCOLORR:
        case T::DECALCOLORG:
        case T::DECALCOLORB:
        case T::DECALOPACITY: return "_FaceDecorateColor";
        case T::CHEEKMAKEUP: return "_CheekMakeupTex";
        case T::CHEEKMAKEUPCOLOR:
        case T::CHEEKMAKEUPOPACITY: return "_CheekMakeupColor";
        default: return {};
    }
}

// These are fragments, not full names: GetMaterial looks for them anywhere in a material's name.
// Types not listed belong to the face material.
std::string FacePaintControl::GetPaintMaterialName(FacePaintType type) {
    switch (type) {
        case T::EYELASH: return "eyelash_4";
        case T::IRISR:
        case T::EYEPUPILSIZER:
        case T::PUPILSIZER:
        case T::PUPILTHICKNESSR: return "eyeball_1";
        case T::IRISL:
        case T::EYEPUPILSIZEL:
        case T::PUPILSIZEL:
        case T::PUPILTHICKNESSL: return "eyeball_2";
        default: return "face_0";
    }
}

// DECAL writes the whole vector and DECALSIZE only its z, so choosing a decal again replaces a
// size set before.
std::string FacePaintControl::GetPaintParamKeyName(FacePaintType type) {
    switch (type) {
        case T::DECAL:
        case T::DECALSIZE: return "_FaceDecorateParam";
        case T::CHEEKMAKEUP: return "_CheekMakeupParam";
        default: return {};
    }
}

// Serves all five colour types, not just the lips. The parse is only a check; the text is returned
// and the caller parses it again.
std::string FacePaintControl::GetLipcolor(int32_t index) {
    std::string text = Lookup("JsonTableLookup.GetMakeupColor", index, kLipColorDefault);
    std::vector<float> rgb;
    return SplitNumbers(text, 3, rgb) ? text : std::string(kLipColorDefault);
}

std::string FacePaintControl::GetMakeupTextureIndex(int32_t id) {
    std::string text = Lookup("JsonTableLookup.GetMakeupParamTextureIndex", id, kTextureIndexDefault);
    int32_t index = 0;
    // Stays text so that the path uses the table's own spelling; the number is parsed again where
    // the load is started.
    return ParseTextureIndex(text, index) ? text : std::string(kTextureIndexDefault);
}

std::string FacePaintControl::GetMakeupTextureParam(int32_t id) {
    std::string text = Lookup("JsonTableLookup.GetMakeupParam", id, kParamDefault);
    std::vector<float> abc;
    return SplitNumbers(text, 3, abc) ? text : std::string(kParamDefault);
}

engine::Material* FacePaintControl::GetMaterial(FacePaintType type) const {
    const std::string name = GetPaintMaterialName(type);
    // The first match wins. Empty slots and destroyed materials read as null and are skipped.
    for (const auto& m : m_materials)
        if (engine::Material* mat = m.get(); mat && mat->name().find(name) != std::string::npos) return mat;
    return nullptr;
}

// A type with no recorded texture counts as index 0, the step of slider value 0.5, so that value
// loads nothing on a face not yet painted.
int32_t FacePaintControl::paintIndex(FacePaintType type) const {
    const auto found = m_paintIndexes.find(type);
    return found != m_paintIndexes.end() ? found->second : 0;
}

// Without a renderer here TakeMaterials keeps returning false and ProcessFacePaint does nothing.
void FacePaintControl::Awake() { m_renderer = gameObject()->GetComponent<engine::SkinnedMeshRenderer>(); }

void FacePaintControl::OnDestroy() {
    // With a live renderer this does the whole highlight clean-up and leaves faceHightLightMat
    // null, so the block below is skipped and nothing is released twice.
    RemoveHightlightEffect();
    if (engine::Material* mat = faceHightLightMat.get()) {
        // The renderer went first: the copy and its reference go all the same.
        faceHightLightMat = nullptr;
        engine::Object::Destroy(mat);
        if (ResourceManager* res = GameRoot::ExistingResources())
            res->Unload(std::string(ZirvelConst::GameResPath) + std::string(FaceHighlightMaterialPath));
    }
    StopTweens();
    ReleaseTextures();
    // The highlight copy is not in this list; it is destroyed separately above.
    for (const auto& m : m_ownCopies)
        if (m) engine::Object::Destroy(m.get());
    m_ownCopies.clear();
}

// Replaces the shared materials by copies on first use, so that painting one face does not alter
// the assets other renderers share. Later calls only report whether the renderer is still there.
bool FacePaintControl::TakeMaterials() {
    engine::Renderer* renderer = m_renderer.get();
    if (!renderer) return false;
    if (m_materialsTaken) return true;
    m_materials.clear();
    for (engine::Material* shared : renderer->sharedMaterials()) {
        engine::Material* own = shared ? engine::Asset::Create<engine::Material>(*shared) : nullptr;
        if (own) {
            // The source name stays inside the new one, which keeps the lookup by fragment in
            // GetMaterial working.
            own->set_name(shared->name() + " (Instance)");
            m_ownCopies.emplace_back(own);
        }
        // An empty slot is kept as null, because a material's position in the list decides which
        // part of the mesh it covers.
        m_materials.emplace_back(own);
    }
    m_materialsTaken = true;
    m_dirty = false;
    SetOnRenderer();
    return true;
}

void FacePaintControl::SetOnRenderer() {
    engine::Renderer* renderer = m_renderer.get();
    if (!renderer) return;
    std::vector<engine::Material*> list;
    list.reserve(m_materials.size());
    for (const auto& m : m_materials) list.push_back(m.get());
    // Sets the shared list with materials this control already owns, so the renderer has no reason
    // to make further copies.
    renderer->set_sharedMaterials(list);
}

// Gives back one reference for each recorded path. With the indexes cleared too, every type counts
// as index 0 again. If the resource manager is already gone, only the records are dropped.
void FacePaintControl::ReleaseTextures() {
    ResourceManager* res = GameRoot::ExistingResources();
    for (const auto& [type, path] : m_paintPaths)
        if (res) res->Unload(path);
    m_paintPaths.clear();
    m_paintIndexes.clear();
}

void FacePaintControl::ProcessFacePaint(int32_t groupId, float value, bool delay) {
    if (!TakeMaterials()) return;
    const auto it = s_groupToPaint.find(groupId);
    if (it == s_groupToPaint.end()) return;
    const FacePaintType type = it->second;
    const std::string key = GetPaintKeyName(type);
    engine::Material* mat = GetMaterial(type);
    // A missing material or property is not an error: the branches below then leave the face as it
    // is.
    const bool present = mat && mat->HasProperty(key);

    if (IsTextureType(type)) {
        const int32_t index = KneadValueToIndex(value);
        // Compares with the texture last recorded, so a slider move within the same step (0.75 and
        // 0.751 both give 50) starts no load.
        if (index == paintIndex(type)) return;
        if (!present) return;
        LoadTexture(type, index, GetTexturePath(type, index), mat, key, delay);
        return;
    }
    switch (type) {
        case T::DECAL:
        case T::CHEEKMAKEUP: {
            // Here the slider picks a table row, and the row names the texture and its placement.
            // There is no early return for an equal index, because two rows may share a texture
            // and differ in their parameters.
            const int32_t id = KneadValueToIndex(value);
            const std::string indexText = GetMakeupTextureIndex(id);
            std::vector<float> abc;
            if (!SplitNumbers(GetMakeupTextureParam(id), 3, abc)) SplitNumbers(kParamDefault, 3, abc);
            if (!present) return;
            // Table numbers are hundredths: the default "50,50,10" becomes (0.5, 0.5, 0.1, 1).
            // This is written at once, while the texture follows when its load ends.
            mat->SetVector(GetPaintParamKeyName(type), engine::Vector4(abc[0] / 100.0f, abc[1] / 100.0f, abc[2] / 100.0f, 1.0f));
            int32_t textureIndex = 0;
            // The result can be ignored, since GetMakeupTextureIndex returns only text that passed
            // this same parse, or the default "0".
            ParseTextureIndex(indexText, textureIndex);
            LoadTexture(type, textureIndex, GetTexturePath(type, indexText), mat, key, delay);
            return;
        }
        case T::EYEBROWOPACITY:
        case T::EYESHADOWOPACITY:
        case T::EYELINEOPACITY:
        case T::LIPOPACITY:
        case T::DECALOPACITY:
        case T::CHEEKMAKEUPOPACITY:
        case T::DECALCOLORR:
        case T::DECALCOLORG:
        case T::DECALCOLORB: {
            if (!present) return;
            // Read, change one channel, write back: the other three channels belong to other
            // sliders.
            engine::Color c = mat->GetColor(key);
            if (type == T::DECALCOLORR) c.r = value;
            else if (type == T::DECALCOLORG) c.g = value;
            else if (type == T::DECALCOLORB) c.b = value;
            else c.a = value;
            mat->SetColor(key, c);
            return;
        }
        case T::DECALSIZE: {
            if (!present) return;
            const std::string paramKey = GetPaintParamKeyName(type);
            engine::Vector4 v = mat->GetVector(paramKey);
            // x and y hold the placement from the decal's table row and must survive a change of
            // size.
            v.z = value;
            mat->SetVector(paramKey, v);
            return;
        }
        case T::EYEBROWCOLOR:
        case T::EYESHADOWCOLOR:
        case T::EYELINECOLOR:
        case T::LIPCOLOR:
        case T::CHEEKMAKEUPCOLOR: {
            if (!present) return;
            std::vector<float> rgb;
            if (!SplitNumbers(GetLipcolor(KneadValueToIndex(value)), 3, rgb)) SplitNumbers(kLipColorDefault, 3, rgb);
            // The alpha belongs to the matching opacity slider, so it is carried over. Table
            // colours run to 255: "161,49,68" becomes about (0.63, 0.19, 0.27).
            const float alpha = mat->GetColor(key).a;
            mat->SetColor(key, engine::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, alpha));
            return;
        }
        case T::EYEPUPILSIZER:
        case T::PUPILSIZER:
        case T::PUPILTHICKNESSR:
        case T::EYEPUPILSIZEL:
        case T::PUPILSIZEL:
        case T::PUPILTHICKNESSL:
        case T::LIPROUGHNESS:
        case T::LIPGLAZE:
            if (present) mat->SetFloat(key, value);
            return;
        default: return;
    }
}

void FacePaintControl::LoadTexture(FacePaintType type, int32_t index, const std::string& path, engine::Material* material,
                                   const std::string& key, bool delay) {
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return;
    // Raised before the request, so that a callback running inside Load would still find its own
    // load counted.
    ++m_changeCount;
    // One flag for the whole control: the latest call decides for all loads still on their way.
    m_delayApply = delay;
    // The callback may run after this object or the material is destroyed, so it holds Refs and
    // tests them instead of using raw pointers.
    engine::Ref<FacePaintControl> self(this);
    engine::Ref<engine::Material> mat(material);
    res->Load(path, [self, mat, type, index, path, key](engine::Object* asset) {
        ResourceManager* manager = GameRoot::ExistingResources();
        FacePaintControl* control = self.get();
        // Nobody is left to record the path, so the reference taken by the load is returned here.
        if (!control || !control->m_renderer) {
            if (manager) manager->Unload(path);
            if (GameDebug::isDebugBuild()) GameDebug::LogError("FacePaintControl 已经销毁，协程中为空");
            return;
        }
        auto* texture = dynamic_cast<engine::Texture*>(asset);
        if (texture) {
            control->OnPaintTextureChange(type, index, path);
            if (engine::Material* m = mat.get()) m->SetTexture(key, texture);
        } else if (manager) {
            // Nothing arrived: the failed load keeps no reference.
            manager->Unload(path);
        }
        // Counted down for a failed load as well; otherwise the count would not return to 0 and
        // ApplyChanges would keep waiting.
        --control->m_changeCount;
        // With the delay flag set, the arrived texture stays unapplied until someone calls
        // ApplyChanges.
        if (!control->m_delayApply) control->ApplyChanges();
    });
}

// For a texture at the usual path of its index. The path is recorded and unloaded later, so the
// caller must already hold a load reference on it.
void FacePaintControl::OnPaintTextureChange(FacePaintType type, int32_t index) {
    OnPaintTextureChange(type, index, GetTexturePath(type, index));
}

void FacePaintControl::OnPaintTextureChange(FacePaintType type, int32_t index, const std::string& path) {
    if (auto old = m_paintPaths.find(type); old != m_paintPaths.end()) {
        // The new reference was taken before the old one is returned, so when both paths are equal
        // the asset still keeps one.
        if (ResourceManager* res = GameRoot::ExistingResources()) res->Unload(old->second);
        m_paintPaths.erase(old);
    }
    m_paintIndexes[type] = index;
    m_paintPaths[type] = path;
    m_dirty = true;
}

void FacePaintControl::ApplyChanges() {
    // Cleared even if the next line returns: a call made while loads are pending ends the delay,
    // and the last load to arrive then applies everything.
    m_delayApply = false;
    // With three loads pending the first two callbacks leave the count at 2 and 1 and stop here;
    // the third brings it to 0 and the renderer is updated once.
    if (!m_dirty || m_changeCount != 0) return;
    m_changeCount = 0;
    m_dirty = false;
    SetOnRenderer();
    ++m_applied;
}

void FacePaintControl::InitHighlightEffect() {
    // The second test covers the time between the request and the callback, when the material is
    // still null and another call would load it twice.
    if (faceHightLightMat || m_highlightLoading) return;
    ResourceManager* res = GameRoot::ExistingResources();
    if (!res) return;
    m_highlightLoading = true;
    engine::Ref<FacePaintControl> self(this);
    const std::string path = std::string(ZirvelConst::GameResPath) + std::string(FaceHighlightMaterialPath);
    res->Load(path, [self, path](engine::Object* asset) {
        FacePaintControl* control = self.get();
        auto* source = dynamic_cast<engine::Material*>(asset);
        if (!control || !source) {
            // Nothing to show: the reference goes back at once.
            if (ResourceManager* manager = GameRoot::ExistingResources()) manager->Unload(path);
            if (control) control->m_highlightLoading = false;
            return;
        }
        control->m_highlightLoading = false;
        engine::Material* copy = engine::Asset::Create<engine::Material>(*source);
        copy->set_name(source->name());
        // Stored before the renderer is tried, so that without one OnDestroy still finds the copy
        // and releases both it and its reference.
        control->faceHightLightMat = copy;
        // Has to come before the append, because its first run clears m_materials and would drop
        // the highlight again. Being last, the highlight leaves the positions of the face
        // materials unchanged.
        if (control->TakeMaterials()) {
            control->m_materials.emplace_back(copy);
            control->SetOnRenderer();
        }
    });
}

void FacePaintControl::StopTweens() {
    if (engine::gui::GTweener* t = ringTween.get()) t->Kill();
    if (engine::gui::GTweener* t = brightTween.get()) t->Kill();
    ringTween = {};
    brightTween = {};
}

// Runs one brightness tween on the current highlight material. It does not kill a running one, so
// callers stop the tweens first or call it after the previous one has completed.
void FacePaintControl::PulseBrightness(float from, float to, float seconds, bool forever) {
    engine::Ref<engine::Material> mat = faceHightLightMat;
    engine::Ref<FacePaintControl> self(this);
    engine::gui::GTweener* t = engine::gui::GTween::To(from, to, seconds)->SetEase(engine::gui::EaseType::Linear);
    t->OnUpdate([mat](engine::gui::GTweener* tw) {
        // The square of the tween value is written, so a run from 1 to 0.2 takes the brightness
        // from 1 to 0.04, falling faster at first than a straight line.
        if (engine::Material* m = mat.get()) m->SetFloat("_HighlightBrightness", tw->value().x * tw->value().x);
    });
    if (forever) {
        t->SetRepeat(-1, true);
    } else {
        t->OnComplete([self] {
            // The endless pulse starts at 0.2, where the opening fade ends, so the brightness does
            // not jump. It is skipped if the control or the highlight went away meanwhile.
            if (FacePaintControl* c = self.get(); c && c->faceHightLightMat) c->PulseBrightness(0.2f, 0.55f, 6.0f, true);
        });
    }
    brightTween = t;
}

void FacePaintControl::OnSelectHighlightIndex(int32_t highlightId, float x, float y) {
    engine::Material* mat = faceHightLightMat.get();
    if (!mat) return;
    mat->SetInt("_ID", highlightId);
    const engine::Vector4 ring = mat->GetVector("_RingParameter");
    // Keeps z, which this class does not set, and puts w back to 0, the start of the ring tween.
    mat->SetVector("_RingParameter", engine::Vector4(x, y, ring.z, 0.0f));
    mat->SetFloat("_HighlightBrightness", 1.0f);
    // The old tweens have to go before new ones are stored, or both would write the same
    // properties.
    StopTweens();
    // Without a position above 0 on both axes no ring runs and w stays at 0.
    if (x > 0 && y > 0) {
        engine::Ref<engine::Material> ref(mat);
        ringTween = engine::gui::GTween::To(0.0f, 1.2f, 6.0f)
                        ->SetEase(engine::gui::EaseType::Linear)
                        ->OnUpdate([ref](engine::gui::GTweener* tw) {
                            if (engine::Material* m = ref.get()) {
                                // Read afresh at each update, so only w is overwritten and x, y
                                // and z keep their current values.
                                engine::Vector4 v = m->GetVector("_RingParameter");
                                v.w = tw->value().x;
                                m->SetVector("_RingParameter", v);
                            }
                        });
    }
    // Starts at 1, whose square is the brightness set above.
    PulseBrightness(1.0f, 0.2f, 4.0f, false);
}

void FacePaintControl::RemoveHightlightEffect() {
    engine::Material* mat = faceHightLightMat.get();
    // With the renderer gone this does nothing, and OnDestroy releases the copy instead.
    if (!mat || !m_renderer) return;
    // The order matters: the copy leaves the list and the renderer gets the shorter list before
    // the copy is destroyed, so the renderer does not keep a destroyed material.
    std::erase_if(m_materials, [mat](const engine::Ref<engine::Material>& m) { return m.get() == mat; });
    SetOnRenderer();
    faceHightLightMat = nullptr;
    engine::Object::Destroy(mat);
    if (ResourceManager* res = GameRoot::ExistingResources())
        res->Unload(std::string(ZirvelConst::GameResPath) + std::string(FaceHighlightMaterialPath));
    StopTweens();
}

void RegisterFacePaintControl() {
    engine::TypeRegistry::Get().Register<FacePaintControl>();
}

}  // namespace zirvel::KneadFace
