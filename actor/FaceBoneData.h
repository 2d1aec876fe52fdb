#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Quaternion.h"

namespace zirvel::KneadFace {

// Body types; the lower-case name names the shape file.
enum class RoleShape : int32_t { MALE = 3, FEMALE = 4 };
std::string_view RoleShapeFileName(RoleShape shape);  // "male", "female"

enum class FaceModifyType : int32_t {
    PositionX = 0,
    PositionY = 1,
    PositionZ = 2,
    Rotation = 3,
    ScaleX = 4,
    ScaleY = 5,
    ScaleZ = 6,
    MaxCount = 7,
};
// The member's name, or the number as text for a value outside the enumeration.
std::string FaceModifyTypeName(FaceModifyType type);

// Index into a control's three limits.
enum class TransformRange : int32_t { MinValue = 0, DefaultValue = 1, MaxValue = 2, MaxCount = 3 };

// Parts of a bone's local pose; the dirty bit of a part is 1 << its value.
enum class DirtyPos : int32_t { Position = 0, Rotation = 1, Scale = 2, MaxCount = 3 };

// One bone control of a shape file.
struct FaceBoneData {
    std::string name;
    FaceModifyType type = FaceModifyType::PositionX;
    engine::Quaternion minRot{0, 0, 0, 0};
    engine::Quaternion maxRot{0, 0, 0, 0};
    float minValue = 0;
    float maxValue = 0;
};

// One group: the controls it drives, as indexes into the bone-control list, in order.
struct FaceGroupData {
    int32_t controlCount = 0;
    std::vector<int16_t> controlIds;
};

// A shape file: bone controls and the groups that drive them.
//
// Format (little-endian, no header, no gaps): bone count (i16), then per control its name
// (7-bit varint byte length, UTF-8), its type (u8), then two quaternions (4 x f32 each) for
// Rotation or minimum and maximum (f32) for the others; group count (i16), then per group its
// control count (i16) and that many control ids (i16). Bytes after the last group are ignored.
struct FaceBoneDatas {
    std::vector<FaceBoneData> BoneDatas;
    std::vector<FaceGroupData> Groups;

    FaceBoneDatas() = default;
    FaceBoneDatas(std::vector<FaceBoneData> bones, std::vector<FaceGroupData> groups)
        : BoneDatas(std::move(bones)), Groups(std::move(groups)) {}

    // The shape data of a file's bytes. A damaged file (ending early, a negative count, a count
    // or text length past what is left) is refused as a whole: nothing, and one logged error
    // naming `fileName` and the offset of the field that failed.
    static std::optional<FaceBoneDatas> Read(std::span<const uint8_t> bytes, std::string_view fileName);
};

}  // namespace zirvel::KneadFace
