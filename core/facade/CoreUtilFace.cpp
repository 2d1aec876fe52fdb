#include "actor/FaceCode.h"
#include "actor/KneadFaceData.h"
#include "core/facade/CoreUtil.h"
#include "engine/lua/Class.h"

namespace zirvel {

std::optional<std::string> CoreUtil::EncodeFaceData(const std::optional<std::vector<float>>& data) {
    return zirvel::EncodeFaceData(data);
}

std::optional<std::vector<float>> CoreUtil::DecodeFaceData(const std::optional<std::string>& code) {
    if (!code) return std::nullopt;
    return zirvel::DecodeFaceData(std::string_view(*code));
}

int32_t CoreUtil::KneadValueToIndex(float value) { return zirvel::KneadValueToIndex(value); }

float CoreUtil::KneadIndexToValue(int32_t index) { return zirvel::KneadIndexToValue(index); }

void BindKneadFace(engine::lua::State& s) {
    using KneadFace::AdjustType;
    using KneadFace::HeadPartType;
    static const std::pair<const char*, AdjustType> kAdjust[] = {
        {"FaceSize", AdjustType::FaceSize}, {"FaceUpperSize", AdjustType::FaceUpperSize},
        {"FaceLowerSize", AdjustType::FaceLowerSize}, {"CheekSize", AdjustType::CheekSize},
        {"ChinWidth", AdjustType::ChinWidth}, {"ChinPos", AdjustType::ChinPos}, {"ChinLength", AdjustType::ChinLength},
        {"ChinPoint", AdjustType::ChinPoint}, {"EyebrowHeight", AdjustType::EyebrowHeight},
        {"BrowRidge", AdjustType::BrowRidge}, {"EyebrowTilt", AdjustType::EyebrowTilt}, {"EyePos", AdjustType::EyePos},
        {"EyeSize", AdjustType::EyeSize}, {"EyeTilt", AdjustType::EyeTilt}, {"EyeDistance", AdjustType::EyeDistance},
        {"EyeOpenSize", AdjustType::EyeOpenSize}, {"EyelidUpperPos", AdjustType::EyelidUpperPos},
        {"EyelidLowerPos", AdjustType::EyelidLowerPos}, {"EyeCornerOutsidePos", AdjustType::EyeCornerOutsidePos},
        {"EyeCornerInsidePos", AdjustType::EyeCornerInsidePos}, {"EyeballSize", AdjustType::EyeballSize},
        {"EyeballPos", AdjustType::EyeballPos}, {"NoseSize", AdjustType::NoseSize},
        {"NoseBridgeWidth", AdjustType::NoseBridgeWidth}, {"NoseBridgeHeight", AdjustType::NoseBridgeHeight},
        {"NoseHeadPos", AdjustType::NoseHeadPos}, {"NoseHeadHeight", AdjustType::NoseHeadHeight},
        {"NoseHeadWidth", AdjustType::NoseHeadWidth}, {"MouthPos", AdjustType::MouthPos},
        {"MouthSize", AdjustType::MouthSize}, {"MouthConvex", AdjustType::MouthConvex},
        {"UpperLipThickness", AdjustType::UpperLipThickness}, {"LowerLipThickness", AdjustType::LowerLipThickness},
        {"UpperLipConvex", AdjustType::UpperLipConvex}, {"LowerLipConvex", AdjustType::LowerLipConvex},
        {"UpperLipPos", AdjustType::UpperLipPos}, {"LowerLipPos", AdjustType::LowerLipPos},
        {"MouthUp", AdjustType::MouthUp}, {"EarSize", AdjustType::EarSize}, {"Earlobe", AdjustType::Earlobe},
        {"EarTilt", AdjustType::EarTilt}, {"Count", AdjustType::Count},
    };
    engine::lua::Enum<AdjustType> adjust(s, "Zirvel.KneadFace.AdjustType");
    for (const auto& [name, value] : kAdjust) adjust.Value(name, value);
    engine::lua::Enum<HeadPartType>(s, "Zirvel.KneadFace.HeadPartType")
        .Value("Eye", HeadPartType::Eye)
        .Value("Nose", HeadPartType::Nose)
        .Value("Mouth", HeadPartType::Mouth)
        .Value("Ear", HeadPartType::Ear)
        .Value("Face", HeadPartType::Face)
        .Value("Count", HeadPartType::Count);
}

}  // namespace zirvel
