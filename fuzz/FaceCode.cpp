// The face code, as servers and other players send it: any text decodes to three values per
// five UTF-16 units or to nothing, no value leaves what ten bits can hold, and what the decoder
// gives, brought into [0, 1], encodes to a code that decodes to the same thousandths.

#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "actor/FaceCode.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view code = fuzzsupport::Text(data, size);
    std::vector<float> values;
    if (!zirvel::DecodeFaceData(code, values)) {
        Check(values.empty(), "a refused code gives no values");
        return 0;
    }
    Check(!code.empty() && values.size() % 3 == 0, "whole groups only");
    Check(values.size() / 3 * 5 <= size, "at most one group per five bytes");
    for (float& v : values) {
        Check(v >= 0.0f && v <= 1.023f, "ten bits at most");
        const int32_t index = zirvel::KneadValueToIndex(v);
        Check(index >= -100 && index <= 100, "a step index stays in range");
        v = std::fmin(v, 1.0f);
    }
    const std::optional<std::string> again = zirvel::EncodeFaceData(std::span<const float>(values));
    Check(again.has_value() && again->size() == values.size() / 3 * 5, "clamped values encode");
    Check(again->find('\\') == std::string::npos, "no backslash in a code");
    const std::optional<std::vector<float>> back = zirvel::DecodeFaceData(*again);
    Check(back.has_value() && *back == values, "a code made from decoded values gives them back");
    return 0;
}
