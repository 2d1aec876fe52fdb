/*
 * Checks the text index reader line by line: line endings, block borders, early ends, bad numbers
 * and the version. The first line begins with ABDT and the second holds the version; each record
 * then has seven lines from debug name to dependency count, the dependencies, and one end line.
 * ReadText runs a fresh reader and Dump flattens its records into strings, so a whole result can
 * be compared at once. Input that stops early is often accepted with defaults, while a malformed
 * number fails and keeps the earlier records.
 */
#include "resources/AssetBundleDataReader.h"

#include "engine/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace zirvel;

namespace {

struct ReadOutcome {
    bool ok = false;
    std::string error;
    std::unique_ptr<AssetBundleDataReader> reader;
};

ReadOutcome ReadText(const std::string& text) {
    ReadOutcome out;
    out.reader = std::make_unique<AssetBundleDataReader>();
    engine::MemoryStream in(text);
    out.ok = out.reader->Read(in);
    out.error = out.reader->error();
    return out;
}

// The last line gets an end too, so cases without a final line end add their last line by hand.
std::string Join(const std::vector<std::string>& lines, const std::string& end) {
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
}

// Header and two records, the second with no dependencies.
const std::vector<std::string> kLines = {
    "ABDT", "2.1",
    "Dbg/A", "a.ab", "s/a", "ha", "10", "1", "2", "b.ab", "c.ab", "<end>",
    "Dbg/B", "b.ab", "s/b", "hb", "20", "2", "0", "",
};

// A missing text and an empty one look the same here, and missing numbers show as 0.
std::vector<std::string> Dump(const AssetBundleDataReader& r) {
    std::vector<std::string> out;
    for (const AssetBundleData& d : r.infoMap()) {
        std::string s = std::string(d.debugName) + "|" + std::string(d.fullName) + "|" + std::string(d.shortName) +
                        "|" + std::string(d.hash) + "|" + std::to_string(d.size) + "|" +
                        std::to_string(static_cast<int>(d.compositeType));
        for (std::string_view dep : d.dependencies) s += "|" + std::string(dep);
        out.push_back(s);
    }
    return out;
}

const std::vector<std::string> kExpected = {"Dbg/A|a.ab|s/a|ha|10|1|b.ab|c.ab", "Dbg/B|b.ab|s/b|hb|20|2"};

}  // namespace

TEST(BundleIndexText, LineEndingsLfCrLfCrAndMixed) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        auto r = ReadText(Join(kLines, end));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Dump(*r.reader), kExpected);
        EXPECT_EQ(r.reader->resVersion()->ToString(), "2.1");
    }
    std::string mixed;
    const char* ends[] = {"\n", "\r\n", "\r"};
    for (size_t i = 0; i < kLines.size(); ++i) mixed += kLines[i] + ends[i % 3];
    auto r = ReadText(mixed);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Dump(*r.reader), kExpected);
}

TEST(BundleIndexText, LineEndsAcrossReadBlocks) {
    // A CR as the last byte of a 64 KiB read block, with its LF (or the next line) in the next.
    for (const char* end : {"\r\n", "\r"}) {
        std::vector<std::string> lines = {"ABDT", "1.0"};
        // Nine lines per record. If a split CRLF counted as two line ends, each later field would
        // move by one line, which the hash and dependency checks below would show.
        for (int i = 0; i < 3000; ++i) {
            std::string n = std::to_string(i);
            lines.insert(lines.end(), {"D" + n, n + ".ab", "s" + n, "h" + n, n, "1", "1", "dep" + n + ".ab", "-"});
        }
        std::string text = Join(lines, end);
        // Finds the last CR at or before byte 65535, the final byte of the first block.
        size_t cr = text.rfind('\r', 65535);
        ASSERT_NE(cr, std::string::npos);
        lines[2] += std::string(65535 - cr, 'x');  // moves that CR to byte 65535
        text = Join(lines, end);
        ASSERT_EQ(text[65535], '\r');
        auto r = ReadText(text);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.reader->infoMap().size(), 3000u);
        for (int i = 0; i < 3000; ++i) {
            const AssetBundleData* d = r.reader->GetAssetBundleInfo(std::to_string(i) + ".ab");
            ASSERT_NE(d, nullptr) << i;
            EXPECT_EQ(d->hash, "h" + std::to_string(i));
            ASSERT_EQ(d->dependencies.size(), 1u);
            EXPECT_EQ(d->dependencies[0], "dep" + std::to_string(i) + ".ab");
        }
    }
}

TEST(BundleIndexText, LinesLongerThanAReadBlock) {
    // More than three blocks of 65536 bytes, so the line has to be joined from several reads.
    const std::string longName(200000, 'n');
    auto r = ReadText(Join({"ABDT", "1.0", longName, "long.ab", "s", "h", "1", "1", "0", "-"}, "\n"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.reader->GetAssetBundleInfo("long.ab")->debugName, longName);
}

TEST(BundleIndexText, RecordEnds) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> records;
    };
    // A record counts once its short name has been read. If the data ends after that, the missing
    // hash is empty, missing numbers are 0, and the dependencies are those found: a count of 3
    // followed by only d1 gives one. The end line is consumed whatever it holds, even after zero
    // dependencies, so D2 starts no new record. An empty line where a debug name is due stops the
    // reading, and the E record after it is ignored.
    const std::vector<Case> cases = {
        {"missing last end line", Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "1", "y.ab"}, "\n"),
         {"D|x.ab|s|h|5|3|y.ab"}},
        {"missing last end line, no final line end",
         Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "1"}, "\n") + "y.ab",
         {"D|x.ab|s|h|5|3|y.ab"}},
        {"zero dependencies still have an end line",
         Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "0", "ignored", "E", "z.ab", "t", "h", "6", "1", "0"}, "\n"),
         {"D|x.ab|s|h|5|3", "E|z.ab|t|h|6|1"}},
        {"an empty debug-name line ends the records",
         Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "0", "-", "", "E", "z.ab", "t", "h", "6", "1", "0"}, "\n"),
         {"D|x.ab|s|h|5|3"}},
        {"no records at all", Join({"ABDT", "1.0"}, "\n"), {}},
        {"no final line end after the version", "ABDT\n1.0", {}},
        {"the first line only begins with ABDT", Join({"ABDT and more", "1.0", "D", "x.ab", "s", "h", "5", "3", "0"}, "\n"),
         {"D|x.ab|s|h|5|3"}},
        {"the end line holds anything", Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "0", "D2"}, "\n"),
         {"D|x.ab|s|h|5|3"}},
        {"ends after the short name", Join({"ABDT", "1.0", "D", "x.ab", "s"}, "\n"), {"D|x.ab|s||0|0"}},
        {"ends after the hash", Join({"ABDT", "1.0", "D", "x.ab", "s", "h"}, "\n"), {"D|x.ab|s|h|0|0"}},
        {"ends after the size", Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "7"}, "\n"), {"D|x.ab|s|h|7|0"}},
        {"ends inside the dependency lines", Join({"ABDT", "1.0", "D", "x.ab", "s", "h", "7", "2", "3", "d1"}, "\n"),
         {"D|x.ab|s|h|7|2|d1"}},
        {"numbers with signs and blanks", Join({"ABDT", "1.0", "D", "x.ab", "s", "h", " +12\t", "-3", " 1 ", "d"}, "\n"),
         {"D|x.ab|s|h|12|-3|d"}},
        {"empty texts", Join({"ABDT", "1.0", "D", "", "", "", "-9223372036854775808", "0", "0", "-"}, "\n"),
         {"D||||-9223372036854775808|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ReadText(c.text);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Dump(*r.reader), c.records);
    }
}

TEST(BundleIndexText, FailuresKeepTheRecordsReadBefore) {
    const std::vector<std::string> good = {"ABDT", "1.0", "D", "x.ab", "s", "h", "5", "3", "0", "-"};
    // Puts the failing record behind a complete one, so each case also shows that x.ab survives.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = good;
        all.insert(all.end(), tail.begin(), tail.end());
        return Join(all, "\n");
    };
    struct Case {
        const char* what;
        std::string text;
        bool shortRegistered;  // the failing record's short name "t"
    };
    // An empty size line fails, whereas a size line cut off by the end of the data counts as 0.
    // The limits are passed by one: 9223372036854775808 is 2^63 and 2147483648 is 2^31. Ending
    // before the short name is a failure too.
    const std::vector<Case> cases = {
        {"ends after the debug name", with({"E"}), false},
        {"ends after the full name", with({"E", "z.ab"}), false},
        {"size not a number", with({"E", "z.ab", "t", "h", "12a", "1", "0"}), false},
        {"size empty", with({"E", "z.ab", "t", "h", "", "1", "0"}), false},
        {"size with two numbers", with({"E", "z.ab", "t", "h", "1 2", "1", "0"}), false},
        {"size beyond 64 bits", with({"E", "z.ab", "t", "h", "9223372036854775808", "1", "0"}), false},
        {"category beyond 32 bits", with({"E", "z.ab", "t", "h", "1", "2147483648", "0"}), false},
        {"category a fraction", with({"E", "z.ab", "t", "h", "1", "1.5", "0"}), false},
        {"dependency count not a number", with({"E", "z.ab", "t", "h", "1", "1", "two", "a", "b"}), true},
        {"dependency count negative", with({"E", "z.ab", "t", "h", "1", "1", "-1"}), true},
        {"dependency count only a sign", with({"E", "z.ab", "t", "h", "1", "1", "+"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ReadText(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(Dump(*r.reader), std::vector<std::string>{"D|x.ab|s|h|5|3"});
        EXPECT_EQ(r.reader->GetFullName("s"), "x.ab");
        // The short name is entered once size and category have parsed but before the dependency
        // count is read. A bad count thus leaves t leading to z.ab, which has no record.
        EXPECT_EQ(r.reader->GetFullName("t").has_value(), c.shortRegistered);
        EXPECT_EQ(r.reader->GetAssetBundleInfo("z.ab"), nullptr);
    }
}

TEST(BundleIndexText, VersionLine) {
    struct Case {
        std::string line;
        bool ok;
        std::string version;
    };
    // A version has two to four parts of digits, each at most 2147483647. Leading zeros are
    // dropped, so 01 prints as 1. Signs and blanks are refused here, though the number lines of a
    // record accept them.
    const std::vector<Case> cases = {
        {"1.0", true, "1.0"},
        {"1.0.3", true, "1.0.3"},
        {"0.0.0.0", true, "0.0.0.0"},
        {"2147483647.01", true, "2147483647.1"},
        {"", false, ""},
        {"1", false, ""},
        {"1.", false, ""},
        {".1", false, ""},
        {"1..2", false, ""},
        {"1.2.3.4.5", false, ""},
        {"a.b", false, ""},
        {"1.-2", false, ""},
        {"+1.2", false, ""},
        {"1.2 ", false, ""},
        {"2147483648.0", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto r = ReadText("ABDT\n" + c.line + "\nD\nx.ab\ns\nh\n1\n1\n0\n-\n");
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            ASSERT_TRUE(r.reader->resVersion());
            EXPECT_EQ(r.reader->resVersion()->ToString(), c.version);
            EXPECT_EQ(r.reader->infoMap().size(), 1u);
        } else {
            EXPECT_FALSE(r.reader->resVersion());
            // The record after the version line is well formed, but a bad version stops the read
            // before it.
            EXPECT_TRUE(r.reader->infoMap().empty());
        }
    }
    auto missing = ReadText("ABDT\n");
    EXPECT_FALSE(missing.ok);
}

TEST(BundleIndexText, VersionsOrderPartByPart) {
    // Parse gives an empty result for a malformed version and this does not check for it, so pass
    // only valid ones.
    auto v = [](const char* s) { return *ResVersion::Parse(s); };
    // An absent part sorts before a 0, so 1.0 and 1.0.0 are different versions. Parts compare as
    // numbers, which puts 9 before 10.
    EXPECT_LT(v("1.0"), v("1.0.0"));
    EXPECT_LT(v("1.0.9"), v("1.0.10"));
    EXPECT_LT(v("1.9.9.9"), v("2.0"));
    EXPECT_EQ(v("01.002"), v("1.2"));
}
