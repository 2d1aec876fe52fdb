#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Behaviour.h"

namespace zirvel::KneadFace {

// Paths of the face resources.
struct KneadFaceConst {
    static constexpr const char* uiFace = "Assets/GameRes/kneadface/faceicon/";
    static constexpr const char* resourcePath = "Assets/GameRes/kneadface/";
    // The application data folder followed by "/GameRes/kneadface/config.txt".
    static std::string configPath();
};

enum class FaceType : int32_t { HEAD = 0, SENSE = 1, PAINT = 2 };
enum class FaceV2Type : int32_t { Position = 0, WidthThin = 1, Expand = 2, None = 3 };
enum class FaceValueType : int32_t {
    BigSmall = 0, UpDown = 1, LeftRight = 2, ForwBack = 3, Scale = 4, Rotate = 5, Color = 6, Hue = 7, Length = 8,
    Shape = 9, Height = 10, Saturation = 11, Shading = 12, Reflect = 13, None = 14,
};
enum class SenseSubType : int32_t { BROW = 0, EYE = 1, NOSE = 2, MOUTH = 3, EAR = 4, MAX = 5 };
enum class PaintSubType : int32_t { BROW = 0, EYE = 1, Pupil = 2, MOUTH = 3, FACE = 4, MAX = 5 };
enum class AdjustType : int32_t {
    FaceSize = 1, FaceUpperSize = 2, FaceLowerSize = 3, CheekSize = 4, ChinWidth = 5, ChinPos = 6, ChinLength = 7,
    ChinPoint = 8, EyebrowHeight = 9, BrowRidge = 10, EyebrowTilt = 11, EyePos = 12, EyeSize = 13, EyeTilt = 14,
    EyeDistance = 15, EyeOpenSize = 16, EyelidUpperPos = 17, EyelidLowerPos = 18, EyeCornerOutsidePos = 19,
    EyeCornerInsidePos = 20, EyeballSize = 21, EyeballPos = 22, NoseSize = 23, NoseBridgeWidth = 24,
    NoseBridgeHeight = 25, NoseHeadPos = 26, NoseHeadHeight = 27, NoseHeadWidth = 28, MouthPos = 29, MouthSize = 30,
    MouthConvex = 31, UpperLipThickness = 32, LowerLipThickness = 33, UpperLipConvex = 34, LowerLipConvex = 35,
    UpperLipPos = 36, LowerLipPos = 37, MouthUp = 38, EarSize = 39, Earlobe = 40, EarTilt = 41, Count = 42,
};
enum class HeadPartType : int32_t { Eye = 1, Nose = 2, Mouth = 3, Ear = 4, Face = 5, Count = 6 };

// What the three kinds of editor item share.
struct FaceBaseData {
    std::string name;
    std::string icon;
    FaceV2Type v2Type = FaceV2Type::None;
    // First index of the item's values in the face value list.
    int32_t dataIndex = 0;
    int32_t v2ID = 0;
    int32_t v2ID2 = 0;
    std::vector<int32_t> properities;
    std::vector<FaceValueType> values;
};

struct HeadData : FaceBaseData {
    FaceType faceType = FaceType::HEAD;
};

struct SenseData : FaceBaseData {
    FaceType faceType = FaceType::SENSE;
    SenseSubType type = SenseSubType::BROW;
};

struct PaintData : FaceBaseData {
    FaceType faceType = FaceType::PAINT;
    engine::Vector2 offset{256, 256};
    PaintSubType type = PaintSubType::BROW;
    std::string texture;
};

// The face editor's items (a data asset).
class FaceData : public engine::ScriptableObject {
    ZIRVEL_TYPE(FaceData, engine::ScriptableObject)

public:
    static void Describe(engine::TypeBuilder<FaceData>& t);

    std::vector<HeadData> headData;
    std::vector<SenseData> senseData;
    std::vector<PaintData> paintData;

    // Numbers the items: head items first, then sense, then paint, each taking CulSize values.
    void OnSave();
    // The values of one item: its properties, and two more for a 2D control.
    static int32_t CulSize(const FaceBaseData& item);
};

// An empty data asset the editor keeps beside the face data.
class BindingSocketConfig : public engine::ScriptableObject {
    ZIRVEL_TYPE(BindingSocketConfig, engine::ScriptableObject)

public:
    static void Describe(engine::TypeBuilder<BindingSocketConfig>&) {}
};

struct CustomizeDefine {};

// Records of the face tables.
struct LipColorData {
    int32_t id = 0;
    std::string name;
    std::string color;
};
struct LipColorDatas {
    std::vector<LipColorData> create_lipstick;
};
struct BoneAccess {
    int32_t id = 0;
    std::string bone;
    AdjustType adjust_type = AdjustType::FaceSize;
    HeadPartType part_type = HeadPartType::Eye;
    bool pX = false, pY = false, pZ = false, rX = false, rY = false, rZ = false, sX = false, sY = false, sZ = false;
    float normal = 0, min = 0, max = 0;
    bool opposite = false;
};
struct BoneAccessTable {
    std::vector<BoneAccess> DataList;
};
struct BoneInfo {
    AdjustType adjustType = AdjustType::FaceSize;
    float value = 0;
    BoneInfo() = default;
    BoneInfo(AdjustType type, float v) : adjustType(type), value(v) {}
};
struct BoneInfoTable {
    std::vector<BoneInfo> DataList;
};

// Editor annotations: they carry values only.
struct DisplayNameAttribute {
    std::string displayName;
};
struct MinAttribute {
    float min = 0;
};
struct MaxAttribute {
    float max = 0;
};
struct MinMaxAttribute {
    float min = 0, max = 0;
};
struct RangeAttribute {
    float min = 0, max = 0;
};
struct ResPathAttribute {
    std::string type, buttonName, buttonName2, buttonName3;
};
struct ColorUsageAttribute {
    bool showAlpha = false;
    bool hdr = false;
    float minBrightness = 0, maxBrightness = 0, minExposureValue = 0, maxExposureValue = 0;
    explicit ColorUsageAttribute(bool showAlpha_) : showAlpha(showAlpha_) {}
    ColorUsageAttribute(bool showAlpha_, bool hdr_, float minBrightness_, float maxBrightness_, float minExposureValue_,
                        float maxExposureValue_)
        : showAlpha(showAlpha_), hdr(hdr_), minBrightness(minBrightness_), maxBrightness(maxBrightness_),
          minExposureValue(minExposureValue_), maxExposureValue(maxExposureValue_) {}
};
struct TrackballAttribute {
    enum class Mode : int32_t { None = 0, Lift = 1, Gamma = 2, Gain = 3 };
    Mode mode = Mode::None;
};
struct NoSerializedAttribute {};

// A developer component: on its first frame it logs, as an error, a fixed code decoded and
// encoded again.
class TestKneadFace : public engine::Behaviour {
    ZIRVEL_TYPE(TestKneadFace, engine::Behaviour)

public:
    static void Describe(engine::TypeBuilder<TestKneadFace>&) {}
    static constexpr const char* kCode = "[MyCp<6<<<";

protected:
    void Start() override;
};

// Registers the face types with the type registry.
void RegisterKneadFaceTypes();

}  // namespace zirvel::KneadFace
