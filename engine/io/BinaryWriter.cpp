/*
 * Appends values to a growing byte vector, low byte first, in the forms BinaryReader decodes.
 * Floats go out as their bit patterns through the integer writes.
 */
#include "engine/io/BinaryWriter.h"

#include <bit>
#include <cstdint>

namespace engine {

void BinaryWriter::WriteLittle(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BinaryWriter::WriteFloat(float v) { WriteU32(std::bit_cast<uint32_t>(v)); }

void BinaryWriter::WriteDouble(double v) { WriteU64(std::bit_cast<uint64_t>(v)); }

void BinaryWriter::WriteVarUInt32(uint32_t v) {
    while (v >= 0x80) {
        // The cast keeps the low eight bits, that is seven of value plus the continuation bit: 300
        // is written as AC 02.
        bytes_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
}

bool BinaryWriter::WriteString(std::string_view text) {
    // Checked before anything is appended, so a refused text leaves no stray length behind.
    if (text.size() > UINT32_MAX) return false;
    WriteVarUInt32(static_cast<uint32_t>(text.size()));
    WriteBytes(text.data(), text.size());
    return true;
}

void BinaryWriter::WriteBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void BinaryWriter::WriteBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

}  // namespace engine
