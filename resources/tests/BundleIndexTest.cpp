/*
 * Runs the same checks over the text and the binary form of a bundle index, from writing through
 * reading to lookups and dependency analysis. Specs own the test data, Records turns them into
 * views for the writer, Encode produces the bytes and ReadBytes lets ReadBundleIndex pick the
 * reader. The parameterized tests expect equal results from both forms, except that version and
 * sizes survive only in text. The remaining tests cover how the first bytes choose a reader and
 * where in the stream reading starts.
 */
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace zirvel;
using namespace std::string_literals;

namespace {

enum class Form { Text, Binary };

// The result becomes part of the test's name, so it must be unique for each form and use only
// letters, digits or underscores.
std::string FormName(const ::testing::TestParamInfo<Form>& info) {
    return info.param == Form::Text ? "Text" : "Binary";
}

// A record as the tests write it; the dependency names live here.
struct Spec {
    std::string debugName;
    std::string fullName;
    std::string shortName;
    std::string hash;
    int64_t size = 0;
    int32_t type = 1;
    std::vector<std::string> deps;
};

// Records viewing the specs, for the writer.
struct Records {
    std::vector<std::vector<std::string_view>> deps;
    std::vector<AssetBundleData> records;

    // Each record's dependencies is a span into deps[i]. The outer vector gets its full size up
    // front and each inner one is filled once, before its span is taken; growing either later
    // would leave spans pointing at freed memory. The specs must outlive this object too, since
    // the other fields view their strings.
    explicit Records(const std::vector<Spec>& specs) : deps(specs.size()) {
        for (size_t i = 0; i < specs.size(); ++i) {
            const Spec& s = specs[i];
            AssetBundleData r;
            r.debugName = s.debugName;
            r.fullName = s.fullName;
            r.shortName = s.shortName;
            r.hash = s.hash;
            r.size = s.size;
            r.compositeType = static_cast<AssetBundleExportType>(s.type);
            deps[i].assign(s.deps.begin(), s.deps.end());
            r.dependencies = deps[i];
            records.push_back(r);
        }
    }
};

// The -1 in the default version marks an absent fourth part, so it prints as 1.0.3. The version
// goes into the text form only. A failed write is reported here and gives an empty string, since a
// fatal assertion can't be used in a function that returns a value.
std::string Encode(Form form, const std::vector<Spec>& specs, const ResVersion& version = {1, 0, 3, -1}) {
    AssetBundleDataWriter w;
    Records built(specs);
    const auto& records = built.records;
    if (form == Form::Text) {
        auto text = w.WriteText(records, version);
        EXPECT_TRUE(text) << w.error();
        return text.value_or("");
    }
    auto bytes = w.WriteBinary(records);
    EXPECT_TRUE(bytes) << w.error();
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

// Callers pass temporaries, so both the bytes and the stream are gone by the time the records are
// checked. The reader has to keep the texts alive itself.
BundleIndexReadResult ReadBytes(const std::string& bytes) {
    engine::MemoryStream in(bytes);
    return ReadBundleIndex(in);
}

std::vector<std::string> Deps(const AssetBundleData& r) { return {r.dependencies.begin(), r.dependencies.end()}; }

const std::vector<Spec> kThree = {
    {"Assets/GameRes/a.prefab", "aaa.ab", "assets/gameres/a.prefab", "h1", 100, 1, {"bbb.ab", "ccc.ab"}},
    {"Assets/GameRes/b.mat", "bbb.ab", "assets/gameres/b.mat", "h2", 200, 2, {}},
    {"Assets/GameRes/c.png", "ccc.ab", "assets/gameres/c.png", "h3", 300, 4, {"bbb.ab"}},
};

class BundleIndexBothForms : public ::testing::TestWithParam<Form> {};

}  // namespace

TEST_P(BundleIndexBothForms, ReadsWhatWasWritten) {
    auto result = ReadBytes(Encode(GetParam(), kThree));
    ASSERT_TRUE(result.ok) << result.error;
    AssetBundleDataReader& r = *result.reader;
    // Both readers come back through the base type, so the cast is what shows which one was
    // chosen.
    EXPECT_EQ(GetParam() == Form::Binary, dynamic_cast<AssetBundleDataBinaryReader*>(&r) != nullptr);
    ASSERT_EQ(r.infoMap().size(), 3u);
    std::vector<std::string> order;
    for (const AssetBundleData& d : r.infoMap()) order.emplace_back(d.fullName);
    EXPECT_EQ(order, (std::vector<std::string>{"aaa.ab", "bbb.ab", "ccc.ab"}));

    const AssetBundleData* a = r.GetAssetBundleInfo("aaa.ab");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->debugName, "Assets/GameRes/a.prefab");
    EXPECT_EQ(a->shortName, "assets/gameres/a.prefab");
    EXPECT_EQ(a->hash, "h1");
    EXPECT_EQ(a->compositeType, AssetBundleExportType::Asset);
    EXPECT_EQ(Deps(*a), (std::vector<std::string>{"bbb.ab", "ccc.ab"}));
    EXPECT_EQ(r.GetAssetBundleInfo("ccc.ab")->compositeType, AssetBundleExportType::Standalone);
    EXPECT_TRUE(r.GetAssetBundleInfo("bbb.ab")->dependencies.empty());
    EXPECT_EQ(r.GetAssetBundleInfo("missing.ab"), nullptr);
    EXPECT_EQ(r.GetAssetBundleInfo(""), nullptr);

    EXPECT_EQ(r.GetFullName("assets/gameres/c.png"), "ccc.ab");
    // This is the debug name of the same record, which differs from the short name only in case:
    // the lookup is case-sensitive.
    EXPECT_FALSE(r.GetFullName("Assets/GameRes/c.png"));
    // Compares pointers: both lookups must lead to the same record, not to equal copies.
    EXPECT_EQ(r.GetAssetBundleInfoByShortName("assets/gameres/b.mat"), r.GetAssetBundleInfo("bbb.ab"));
    EXPECT_EQ(r.GetAssetBundleInfoByShortName("nothing"), nullptr);
    EXPECT_EQ(r.shortName2FullName().size(), 3u);

    if (GetParam() == Form::Text) {
        ASSERT_TRUE(r.resVersion());
        EXPECT_EQ(r.resVersion()->ToString(), "1.0.3");
        EXPECT_EQ(a->size, 100);
    } else {
        // The binary form carries neither a version nor sizes.
        EXPECT_FALSE(r.resVersion());
        for (const AssetBundleData& d : r.infoMap()) {
            EXPECT_EQ(d.size, 0);
            EXPECT_EQ(d.ToShort().size, 0u);
        }
    }
}

TEST_P(BundleIndexBothForms, LastFullNameWinsFirstShortNameWins) {
    // Four records with two clashes. The third reuses same.ab and replaces the first record, so
    // three remain. The fourth reuses short/two, which keeps leading to other.ab; fourth.ab is
    // then reachable by its full name only. The short-name map also ends with three entries,
    // because short/one outlives its record.
    const std::vector<Spec> specs = {
        {"first", "same.ab", "short/one", "h-old", 1, 1, {}},
        {"other", "other.ab", "short/two", "h-o", 2, 1, {}},
        {"second", "same.ab", "short/three", "h-new", 3, 2, {"other.ab"}},
        {"fourth", "fourth.ab", "short/two", "h-4", 4, 1, {}},
    };
    auto result = ReadBytes(Encode(GetParam(), specs));
    ASSERT_TRUE(result.ok) << result.error;
    AssetBundleDataReader& r = *result.reader;
    ASSERT_EQ(r.infoMap().size(), 3u);
    // The replacing record takes the first one's place in the map's order.
    std::vector<std::string> order;
    for (const AssetBundleData& d : r.infoMap()) order.emplace_back(d.debugName);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "other", "fourth"}));
    EXPECT_EQ(r.GetAssetBundleInfo("same.ab")->hash, "h-new");
    EXPECT_EQ(r.GetFullName("short/two"), "other.ab");
    // The first short name of the replaced record still leads to its full name, now the new record.
    EXPECT_EQ(r.GetFullName("short/one"), "same.ab");
    EXPECT_EQ(r.GetAssetBundleInfoByShortName("short/one")->debugName, "second");
    EXPECT_EQ(r.GetAssetBundleInfoByShortName("short/three")->debugName, "second");
    std::vector<std::string> shorts;
    for (auto [s, f] : r.shortName2FullName()) shorts.push_back(std::string(s) + "=" + std::string(f));
    EXPECT_EQ(shorts, (std::vector<std::string>{"short/one=same.ab", "short/two=other.ab", "short/three=same.ab"}));
}

TEST_P(BundleIndexBothForms, SizesReachTheShortRecordAsTheirLow32Bits) {
    // ToShort keeps a size modulo 2^32: 2^32 + 5 becomes 5, 2^32 becomes 0, and 4294967295 is the
    // largest size that passes unchanged.
    const std::vector<Spec> specs = {
        {"big", "big.ab", "big", "hb", (int64_t{1} << 32) + 5, 1, {}},
        {"exact", "exact.ab", "exact", "he", int64_t{1} << 32, 1, {}},
        {"small", "small.ab", "small", "hs", 4294967295LL, 1, {}},
    };
    auto result = ReadBytes(Encode(GetParam(), specs));
    ASSERT_TRUE(result.ok) << result.error;
    AssetBundleDataReader& r = *result.reader;
    const uint32_t expected[] = {5u, 0u, 4294967295u};
    const char* names[] = {"big.ab", "exact.ab", "small.ab"};
    for (int i = 0; i < 3; ++i) {
        AssetBundleShortData s = r.GetAssetBundleInfo(names[i])->ToShort();
        EXPECT_EQ(s.fullName, names[i]);
        EXPECT_EQ(s.hash, specs[static_cast<size_t>(i)].hash);
        EXPECT_EQ(s.debugName, specs[static_cast<size_t>(i)].debugName);
        EXPECT_EQ(s.size, GetParam() == Form::Text ? expected[i] : 0u);
    }
}

TEST_P(BundleIndexBothForms, AnalyzeFillsDependenciesAndLeavesMissingOnesEmpty) {
    // From a the walk reaches b and c, and c leads back to a, so a walk that did not stop at
    // records already met would not end. gone.ab has no record and d.ab is named by nobody.
    const std::vector<Spec> specs = {
        {"a", "a.ab", "a", "h", 0, 1, {"b.ab", "gone.ab", "c.ab"}},
        {"b", "b.ab", "b", "h", 0, 1, {"c.ab"}},
        {"c", "c.ab", "c", "h", 0, 1, {"a.ab"}},  // a cycle back to the first
        {"d", "d.ab", "d", "h", 0, 1, {}},
    };
    auto result = ReadBytes(Encode(GetParam(), specs));
    ASSERT_TRUE(result.ok) << result.error;
    AssetBundleDataReader& r = *result.reader;
    AssetBundleData* a = r.GetAssetBundleInfo("a.ab");
    r.Analyze(*a);
    EXPECT_TRUE(a->isAnalyzed);
    ASSERT_EQ(a->dependList.size(), 3u);
    EXPECT_EQ(a->dependList[0], r.GetAssetBundleInfo("b.ab"));
    // A missing dependency keeps its place as a null entry, so dependList stays parallel to
    // dependencies and users must check for null.
    EXPECT_EQ(a->dependList[1], nullptr);
    EXPECT_EQ(a->dependList[2], r.GetAssetBundleInfo("c.ab"));
    EXPECT_TRUE(r.GetAssetBundleInfo("b.ab")->isAnalyzed);
    EXPECT_EQ(r.GetAssetBundleInfo("c.ab")->dependList, std::vector<AssetBundleData*>{a});
    EXPECT_FALSE(r.GetAssetBundleInfo("d.ab")->isAnalyzed);  // not reachable from a
    // Without an argument the analysis also covers records that no analyzed record leads to.
    r.Analyze();
    EXPECT_TRUE(r.GetAssetBundleInfo("d.ab")->isAnalyzed);
    EXPECT_TRUE(r.GetAssetBundleInfo("d.ab")->dependList.empty());
}

TEST_P(BundleIndexBothForms, AnalyzeWalksAVeryLongChainWithoutRecursion) {
    constexpr int kLength = 100000;
    std::vector<Spec> specs;
    specs.reserve(kLength);
    // Record i depends on record i + 1 and the last, 99999, on nothing. One call per link would
    // nest 100000 deep and could exhaust the stack.
    for (int i = 0; i < kLength; ++i) {
        Spec s{"d" + std::to_string(i), std::to_string(i) + ".ab", "s" + std::to_string(i), "h", 0, 1, {}};
        if (i + 1 < kLength) s.deps.push_back(std::to_string(i + 1) + ".ab");
        specs.push_back(std::move(s));
    }
    auto result = ReadBytes(Encode(GetParam(), specs));
    ASSERT_TRUE(result.ok) << result.error;
    AssetBundleDataReader& r = *result.reader;
    r.Analyze(*r.GetAssetBundleInfo("0.ab"));
    const AssetBundleData* last = r.GetAssetBundleInfo(std::to_string(kLength - 1) + ".ab");
    EXPECT_TRUE(last->isAnalyzed);
    // dependList holds non-const pointers and the vectors must have the same type to compare,
    // hence the cast; nothing is modified through it.
    EXPECT_EQ(r.GetAssetBundleInfo(std::to_string(kLength - 2) + ".ab")->dependList,
              std::vector<AssetBundleData*>{const_cast<AssetBundleData*>(last)});
}

INSTANTIATE_TEST_SUITE_P(Forms, BundleIndexBothForms, ::testing::Values(Form::Text, Form::Binary), FormName);

// ---- choice of reader -------------------------------------------------------------------

TEST(BundleIndexChoice, FirstBytesChooseTheReader) {
    struct Case {
        std::string bytes;
        BundleIndexForm form;
    };
    // The choice needs at least five bytes and an exact, case-sensitive ABD at the start, so a
    // byte order mark or a leading X gives None. The s suffix keeps the zero bytes: without it the
    // string would end after ABDB and be too short. The byte order mark is a separate literal
    // because A, B and D are hex digits and would be taken into the last escape.
    const std::vector<Case> cases = {
        {"ABDT\n1.0\n", BundleIndexForm::Text},
        {"ABDTanything\n1.0\n", BundleIndexForm::Text},
        {"ABDB\0\0\0\0"s, BundleIndexForm::Binary},
        {"ABDX\n", BundleIndexForm::Binary},  // any other fourth byte
        {"ABDT", BundleIndexForm::None},      // 4 bytes are not enough
        {"ABDTx", BundleIndexForm::Text},
        {"ABD", BundleIndexForm::None},
        {"", BundleIndexForm::None},
        {"abdt\n1.0\n", BundleIndexForm::None},
        {"\xEF\xBB\xBF" "ABDT\n1.0\n", BundleIndexForm::None},
        {"XABDT\n1.0\n", BundleIndexForm::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::istringstream in(c.bytes);
        EXPECT_EQ(DetectBundleIndexForm(in), c.form);
        // tellg returns -1 on a failed stream, so for the short inputs this also checks that
        // running into the end left no error state behind.
        EXPECT_EQ(in.tellg(), 0);  // rewound for the reader
        auto result = ReadBytes(c.bytes);
        // A reader is returned whenever a form was chosen, even if reading then fails, as with
        // ABDX. Callers must therefore check ok and not just the pointer.
        EXPECT_EQ(result.reader != nullptr, c.form != BundleIndexForm::None);
        if (c.form == BundleIndexForm::None) {
            EXPECT_FALSE(result.ok);
            EXPECT_FALSE(result.error.empty());
        }
    }
}

TEST(BundleIndexChoice, AWrongMagicGivesAReaderWithEmptyMaps) {
    // "ABD" and another fourth byte chooses the binary reader, which then refuses the bytes.
    auto result = ReadBytes("ABDX\nsomething\n");
    ASSERT_TRUE(result.reader);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reader->infoMap().empty());
    EXPECT_TRUE(result.reader->shortName2FullName().empty());

    // The text reader checks the magic itself when used directly, and stops before the version
    // line, though 1.0 would be a valid one.
    AssetBundleDataReader text;
    std::istringstream in("ABDB\n1.0\n");
    EXPECT_FALSE(text.Read(in));
    EXPECT_TRUE(text.infoMap().empty());
    EXPECT_FALSE(text.resVersion());
}

TEST(BundleIndexChoice, ReadsFromWhereTheStreamStands) {
    const std::string index = Encode(Form::Text, kThree);
    std::istringstream in("prefix" + index);
    // Skips the six bytes of the prefix. Detection has to return to this position and not to 0,
    // where the p of the prefix would match no form.
    in.seekg(6);
    auto result = ReadBundleIndex(in);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.reader->infoMap().size(), 3u);
}
