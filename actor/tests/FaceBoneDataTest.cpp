/*
 * Checks the reader of the binary face shape format, which holds a list of bone controls followed
 * by groups of indices into that list. Good input comes from FaceShapeWriter; damaged input is
 * made by cutting that output short or by laying out bytes by hand. The reader either returns the
 * complete data or returns nothing and logs one error with the offset of the bad field, so a
 * caller never sees a partly read file. The last test ties the demo's shape file to the writer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "actor/FaceBoneData.h"
#include "testkit/FaceShapeWriter.h"
#include "testkit/LogCapture.h"

using engine::Quaternion;
using zirvel::KneadFace::FaceBoneDatas;
using zirvel::KneadFace::FaceModifyType;

namespace {

// Mixes the two record kinds, a control with two float limits and a rotation with two quaternion
// limits, so a wrong record size would shift everything after it. The groups include an empty one,
// which is valid and puts a zero count at the very end of the file.
std::vector<uint8_t> Sample() {
    return testkit::FaceShapeWriter()
        .Control("Bip_nose", 1, -0.02f, 0.03f)
        .Rotation("Bip_browL", Quaternion(0, 0, 0.1f, 0.995f), Quaternion(0, 0, -0.1f, 0.995f))
        .Control("Bip_jaw", 5, 0.8f, 1.25f)
        .Group({0, 2})
        .Group({1})
        .Group({})
        .Bytes();
}

TEST(FaceBoneDataTest, ReadsControlsAndGroupsInFileOrder) {
    std::vector<uint8_t> bytes = Sample();
    bytes.push_back(0x7f);  // trailing bytes are ignored
    testkit::LogCapture log;
    auto data = FaceBoneDatas::Read(bytes, "female.bytes");
    ASSERT_TRUE(data);
    // Bytes left over after the last group cause no message either, so a longer file is not
    // reported.
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
    ASSERT_EQ(data->BoneDatas.size(), 3u);
    EXPECT_EQ(data->BoneDatas[0].name, "Bip_nose");
    EXPECT_EQ(data->BoneDatas[0].type, FaceModifyType::PositionY);
    EXPECT_FLOAT_EQ(data->BoneDatas[0].minValue, -0.02f);
    EXPECT_FLOAT_EQ(data->BoneDatas[0].maxValue, 0.03f);
    EXPECT_EQ(data->BoneDatas[1].type, FaceModifyType::Rotation);
    // The two limits differ in the sign of z, which shows that minimum and maximum are not
    // swapped.
    EXPECT_FLOAT_EQ(data->BoneDatas[1].minRot.z, 0.1f);
    EXPECT_FLOAT_EQ(data->BoneDatas[1].maxRot.z, -0.1f);
    EXPECT_FLOAT_EQ(data->BoneDatas[1].maxRot.w, 0.995f);
    EXPECT_EQ(data->BoneDatas[2].type, FaceModifyType::ScaleY);
    ASSERT_EQ(data->Groups.size(), 3u);
    EXPECT_EQ(data->Groups[0].controlCount, 2);
    EXPECT_EQ(data->Groups[0].controlIds, (std::vector<int16_t>{0, 2}));
    EXPECT_EQ(data->Groups[1].controlIds, (std::vector<int16_t>{1}));
    EXPECT_EQ(data->Groups[2].controlCount, 0);
}

// A quaternion of four zeros is no rotation, yet it does not make the file invalid: the reader
// logs a line naming the bone and keeps the control. Dropping it would shift the indices that the
// groups use.
TEST(FaceBoneDataTest, ARotationWithAZeroLimitIsNotedAndKept) {
    auto bytes = testkit::FaceShapeWriter()
                     .Rotation("Bip_eyeL", Quaternion(0, 0, 0, 0), Quaternion(0, 0, 0, 1))
                     .Group({0, 7, -1})
                     .Bytes();
    testkit::LogCapture log;
    auto data = FaceBoneDatas::Read(bytes, "female.bytes");
    ASSERT_TRUE(data);
    EXPECT_EQ(log.Count("read:Bip_eyeL Rotation"), 1u) << log.Dump();
    EXPECT_EQ(data->BoneDatas.size(), 1u);
    // Ids outside the list are kept here; building the groups skips them.
    EXPECT_EQ(data->Groups[0].controlIds, (std::vector<int16_t>{0, 7, -1}));
}

TEST(FaceBoneDataTest, EveryShortenedFileIsRefusedAsAWhole) {
    const std::vector<uint8_t> bytes = Sample();
    // Tries each length from 0 to one byte less than the full file, so the cut falls inside every
    // kind of field, including the count of the final empty group.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        // A new capture for each length keeps the count at one error per read, not a running
        // total.
        testkit::LogCapture log;
        EXPECT_FALSE(FaceBoneDatas::Read(std::span(bytes.data(), n), "female.bytes"));
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << log.Dump();
        EXPECT_EQ(log.Count(engine::LogType::Error, "face shape file female.bytes is damaged at offset "), 1u);
    }
}

TEST(FaceBoneDataTest, CountsAndLengthsPastTheDataAreRefusedWhereTheyStand) {
    // Writes the low byte first, so -2 becomes fe ff. The value goes through uint16_t so that the
    // shift works on the plain bit pattern of a negative number.
    auto le16 = [](int16_t v) { return std::vector<uint8_t>{uint8_t(v & 0xff), uint8_t((uint16_t(v) >> 8) & 0xff)}; };
    auto cat = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Eleven bytes: a length byte, one character, a type byte and two floats of four bytes. The
    // expected offsets below rest on this size.
    const std::vector<uint8_t> oneControl = {1, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0};  // "a", PositionX, 0, 0
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Where the refused field begins, not where the reader ran out of data.
        int offset;
    };
    // With the bone count at 0 and one control of 11 bytes from 2, the group count stands at 13
    // and the first group's control count at 15. The name length 0x90 0x4e decodes to 16 + 78 *
    // 128 = 10000, far more than the bytes that follow. The twelve zero bytes after a bad length
    // leave room for a small control, so the refusal falls on the length and not on the bone
    // count.
    const Case cases[] = {
        {"negative bone count", le16(-1), 0},
        {"bone count past the data", cat({le16(30000), oneControl, le16(0)}), 0},
        {"name length past the data", cat({le16(1), {0x90, 0x4e}, std::vector<uint8_t>(12, 0)}), 2},
        {"name length of six varint bytes", cat({le16(1), {0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, std::vector<uint8_t>(12, 0)}), 2},
        {"negative group count", cat({le16(1), oneControl, le16(-2)}), 13},
        {"group count past the data", cat({le16(1), oneControl, le16(3), le16(0)}), 13},
        {"negative control count", cat({le16(1), oneControl, le16(1), le16(-5)}), 15},
        {"control count past the data", cat({le16(1), oneControl, le16(1), le16(4), le16(0), le16(0)}), 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::LogCapture log;
        EXPECT_FALSE(FaceBoneDatas::Read(c.bytes, "shape/female.bytes"));
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << log.Dump();
        EXPECT_TRUE(log.Contains("face shape file shape/female.bytes is damaged at offset " + std::to_string(c.offset)))
            << log.Dump();
    }
}

}  // namespace

// The demo's shape file is the writer's output for its head: the head moves up and widens
// (group 0), the spine turns by up to 20 degrees either way (group 1), the jaw reaches forward
// (group 2).
TEST(FaceBoneDataTest, TheDemosShapeFileIsTheWritersOutputForItsHead) {
    // Sine and cosine of 10 degrees, because a quaternion holds half the angle of its 20 degree
    // turn.
    const float s = 0.17364818f, c = 0.98480775f;
    // Groups refer to controls by their position in this list, so reordering the controls means
    // renumbering the groups. A changed value here also needs the demo file to be written anew.
    const std::vector<uint8_t> want = testkit::FaceShapeWriter()
                                          .Control("Head", 1, -0.02f, 0.03f)
                                          .Control("Head", 4, 0.8f, 1.25f)
                                          .Rotation("Spine", Quaternion(0, 0, -s, c), Quaternion(0, 0, s, c))
                                          .Control("Jaw", 2, -0.01f, 0.02f)
                                          .Group({0, 1})
                                          .Group({2})
                                          .Group({3})
                                          .Bytes();
    // The path is relative, so the test has to run from the directory that holds content.
    std::ifstream in("content/demo/Assets/GameRes/kneadface/shape/female.bytes", std::ios::binary);
    ASSERT_TRUE(in);
    const std::vector<uint8_t> have{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(have, want);
    testkit::LogCapture log;
    auto data = FaceBoneDatas::Read(have, "female.bytes");
    ASSERT_TRUE(data);
    EXPECT_TRUE(log.lines().empty()) << log.Dump();
    EXPECT_EQ(data->Groups.size(), 3u);
}
