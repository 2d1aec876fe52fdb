/*
 * Parses a face shape file into bone controls and groups, and gives names to the enumerations used
 * with it. Read goes through the bytes once, in file order, and leaves at the first field that
 * fails. Counts are checked against the bytes left before any list is sized, so a damaged count
 * cannot cause a huge allocation.
 */
#include "actor/FaceBoneData.h"

#include "engine/base/Debug.h"
#include "engine/base/Format.h"
#include "engine/io/BinaryReader.h"

namespace zirvel::KneadFace {

std::string_view RoleShapeFileName(RoleShape shape) {
    switch (shape) {
        case RoleShape::MALE: return "male";
        case RoleShape::FEMALE: return "female";
    }
    return {};
}

std::string FaceModifyTypeName(FaceModifyType type) {
    static const char* const kNames[] = {"PositionX", "PositionY", "PositionZ", "Rotation",
                                         "ScaleX",    "ScaleY",    "ScaleZ",    "MaxCount"};
    const auto i = static_cast<int32_t>(type);
    // MaxCount has a name too, so 7 gives "MaxCount", while 8 and -1 come back as "8" and "-1".
    if (i >= 0 && i < static_cast<int32_t>(std::size(kNames))) return kNames[i];
    return std::to_string(i);
}

namespace {

// The fewest bytes a control record can take: a one-byte name length, the type, two floats.
constexpr size_t kMinRecordBytes = 1 + 1 + 2 * 4;

bool ReadQuaternion(engine::BinaryReader& r, engine::Quaternion& q) {
    return r.ReadFloat(q.x) && r.ReadFloat(q.y) && r.ReadFloat(q.z) && r.ReadFloat(q.w);
}

bool IsZero(const engine::Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0; }

// A count that is not negative and whose items, `minBytes` each at least, fit what is left.
bool ReadCount(engine::BinaryReader& r, size_t minBytes, int16_t& count) {
    const size_t at = r.position();
    if (!r.ReadI16(count)) return false;
    // The sign is tested before the cast, which would turn a negative count into a huge one. With
    // 10 bytes per record, a count of 100 needs 1000 bytes and is refused if only 600 are left.
    if (count < 0 || static_cast<size_t>(count) * minBytes > r.remaining()) {
        // Going back to the start of the count makes the logged offset point at the count itself,
        // not behind it.
        r.Seek(at);
        return false;
    }
    return true;
}

}  // namespace

std::optional<FaceBoneDatas> FaceBoneDatas::Read(std::span<const uint8_t> bytes, std::string_view fileName) {
    engine::BinaryReader r(bytes);
    FaceBoneDatas out;
    // Lines about records are held back until the whole file has been read.
    std::vector<std::string> notes;
    auto refuse = [&]() -> std::optional<FaceBoneDatas> {
        engine::Debug::LogError(
            engine::Format("face shape file {0} is damaged at offset {1}", fileName, static_cast<int64_t>(r.position())));
        return std::nullopt;
    };

    int16_t boneCount = 0;
    if (!ReadCount(r, kMinRecordBytes, boneCount)) return refuse();
    out.BoneDatas.resize(static_cast<size_t>(boneCount));
    for (FaceBoneData& bone : out.BoneDatas) {
        uint8_t type = 0;
        if (!r.ReadString(bone.name) || !r.ReadU8(type)) return refuse();
        // The type byte is not checked against the enumeration; any value other than Rotation is
        // read as two floats.
        bone.type = static_cast<FaceModifyType>(type);
        if (bone.type == FaceModifyType::Rotation) {
            if (!ReadQuaternion(r, bone.minRot) || !ReadQuaternion(r, bone.maxRot)) return refuse();
            // A zero quaternion describes no rotation, but it is only noted and the record is
            // kept.
            if (IsZero(bone.minRot) || IsZero(bone.maxRot)) notes.push_back("read:" + bone.name + " " + FaceModifyTypeName(bone.type));
        } else {
            if (!r.ReadFloat(bone.minValue) || !r.ReadFloat(bone.maxValue)) return refuse();
        }
    }

    int16_t groupCount = 0;
    // Even a group without controls takes the two bytes of its own count, which is the minimum
    // used here.
    if (!ReadCount(r, sizeof(int16_t), groupCount)) return refuse();
    out.Groups.resize(static_cast<size_t>(groupCount));
    for (FaceGroupData& group : out.Groups) {
        int16_t n = 0;
        if (!ReadCount(r, sizeof(int16_t), n)) return refuse();
        group.controlCount = n;
        group.controlIds.resize(static_cast<size_t>(n));
        // Ids are not compared with the bone count here; MakeControlGroups leaves out those that
        // are out of range.
        for (int16_t& id : group.controlIds)
            if (!r.ReadI16(id)) return refuse();
    }
    // Reached only when the file was read completely, so a refused file logs its error and none of
    // these notes.
    for (const std::string& note : notes) engine::Debug::Log(note);
    return out;
}

}  // namespace zirvel::KneadFace
