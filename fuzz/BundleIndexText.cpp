// seeds: packed/AssetBundles/dep.all packed-next/AssetBundles/dep.all
// The bundle index in its text form, as a server or a damaged cache could hand it over: the
// reader stops safely wherever the text breaks, every record it kept can be found by its names,
// and what the writer makes of the records reads back the same.

#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"
#include "resources/AssetBundleManager.h"

using fuzzsupport::Check;

namespace {

void CheckLookups(const zirvel::AssetBundleDataReader& reader) {
    for (const zirvel::AssetBundleData& record : reader.infoMap()) {
        if (!record.fullName.empty())
            Check(reader.GetAssetBundleInfo(record.fullName) == &record, "a record is found by its full name");
        if (!record.shortName.empty())
            Check(reader.GetFullName(record.shortName).has_value(), "every short name read is registered");
    }
    for (auto [shortName, fullName] : reader.shortName2FullName()) {
        Check(reader.GetFullName(shortName) == fullName, "the short-name map answers its own entries");
    }
}

bool SameRecords(const zirvel::AssetBundleDataReader& a, const zirvel::AssetBundleDataReader& b) {
    if (a.infoMap().size() != b.infoMap().size()) return false;
    for (const zirvel::AssetBundleData& x : a.infoMap()) {
        const zirvel::AssetBundleData* y = b.GetAssetBundleInfo(x.fullName);
        if (!y || x.shortName != y->shortName || x.hash != y->hash || x.debugName != y->debugName ||
            x.compositeType != y->compositeType || x.size != y->size ||
            !std::equal(x.dependencies.begin(), x.dependencies.end(), y->dependencies.begin(), y->dependencies.end()))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(fuzzsupport::Text(data, size)));
    zirvel::AssetBundleDataReader reader;
    const bool complete = reader.Read(in);
    Check(complete || !reader.error().empty(), "a failed read says why");
    CheckLookups(reader);
    reader.Analyze();
    for (const zirvel::AssetBundleData& record : reader.infoMap()) {
        Check(record.isAnalyzed && record.dependList.size() == record.dependencies.size(), "every record is analysed");
    }
    Check(zirvel::AssetBundleManager::GetChangeList(&reader, &reader).empty(), "an index has no changes against itself");

    if (!complete || !reader.resVersion()) return 0;
    std::vector<zirvel::AssetBundleData> records(reader.infoMap().begin(), reader.infoMap().end());
    zirvel::AssetBundleDataWriter writer;
    std::optional<std::string> text = writer.WriteText(records, *reader.resVersion());
    if (!text) return 0;  // texts the writer will not put on lines of their own
    std::istringstream again(*text);
    zirvel::AssetBundleDataReader reread;
    Check(reread.Read(again), "the writer's text reads completely");
    Check(SameRecords(reader, reread), "the writer's text reads back the same records");
    return 0;
}
