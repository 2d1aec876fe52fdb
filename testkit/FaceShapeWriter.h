#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Quaternion.h"

namespace testkit {

// Writes face shape files (the binary form the face bone control reads), for tests and the demo.
class FaceShapeWriter {
public:
    // Type numbers as the file stores them: 0 to 2 position x/y/z, 3 rotation, 4 to 6 scale x/y/z.
    static constexpr uint8_t kRotation = 3;

    // A position or scale control with its lowest and highest value.
    FaceShapeWriter& Control(const std::string& bone, uint8_t type, float min, float max);
    // A rotation control with its two limit rotations.
    FaceShapeWriter& Rotation(const std::string& bone, engine::Quaternion min, engine::Quaternion max);
    // A group of control ids, in application order.
    FaceShapeWriter& Group(std::vector<int16_t> ids);

    std::vector<uint8_t> Bytes() const;

private:
    struct Record {
        std::string bone;
        uint8_t type;
        float min, max;
        engine::Quaternion minRot, maxRot;
    };
    std::vector<Record> m_records;
    std::vector<std::vector<int16_t>> m_groups;
};

}  // namespace testkit
