#include "actor/FaceCode.h"
#include "core/facade/CoreUtil.h"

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

}  // namespace zirvel
