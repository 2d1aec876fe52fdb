/*
 * Collects bone controls and id groups in memory, then turns them into one block of bytes. The
 * chained calls only append, so call order is file order, and Bytes() can be called again because
 * it leaves both lists untouched.
 */
#include "testkit/FaceShapeWriter.h"

#include "engine/io/BinaryWriter.h"

namespace testkit {

FaceShapeWriter& FaceShapeWriter::Control(const std::string& bone, uint8_t type, float min, float max) {
    m_records.push_back({bone, type, min, max, {}, {}});
    return *this;
}

FaceShapeWriter& FaceShapeWriter::Rotation(const std::string& bone, engine::Quaternion min, engine::Quaternion max) {
    m_records.push_back({bone, kRotation, 0, 0, min, max});
    return *this;
}

FaceShapeWriter& FaceShapeWriter::Group(std::vector<int16_t> ids) {
    m_groups.push_back(std::move(ids));
    return *this;
}

std::vector<uint8_t> FaceShapeWriter::Bytes() const {
    engine::BinaryWriter w;
    auto quaternion = [&](const engine::Quaternion& q) {
        w.WriteFloat(q.x);
        w.WriteFloat(q.y);
        w.WriteFloat(q.z);
        w.WriteFloat(q.w);
    };
    // Each list is preceded by its length as a signed 16-bit number, which can express at most
    // 32767 entries.
    w.WriteI16(static_cast<int16_t>(m_records.size()));
    for (const Record& r : m_records) {
        w.WriteString(r.bone);
        w.WriteU8(r.type);
        // The type byte alone tells a reader what follows: two quaternions (8 floats) for a
        // rotation, otherwise two floats.
        if (r.type == kRotation) {
            quaternion(r.minRot);
            quaternion(r.maxRot);
        } else {
            w.WriteFloat(r.min);
            w.WriteFloat(r.max);
        }
    }
    w.WriteI16(static_cast<int16_t>(m_groups.size()));
    for (const auto& g : m_groups) {
        w.WriteI16(static_cast<int16_t>(g.size()));
        for (int16_t id : g) w.WriteI16(id);
    }
    return w.Take();
}

}  // namespace testkit
