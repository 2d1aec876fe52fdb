// seeds: packed-binary/AssetBundles/dep.all
// The bundle index in its binary form: counts, lengths and table indexes from the data never
// make the reader read or allocate past what the data holds, and every record it kept can be
// found by its names.

#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleManager.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(fuzzsupport::Text(data, size)));
    zirvel::AssetBundleDataBinaryReader reader;
    const bool complete = reader.Read(in);
    Check(complete || !reader.error().empty(), "a failed read says why");
    Check(!reader.resVersion().has_value(), "the binary form has no version");
    for (const zirvel::AssetBundleData& record : reader.infoMap()) {
        if (!record.fullName.empty())
            Check(reader.GetAssetBundleInfo(record.fullName) == &record, "a record is found by its full name");
        Check(record.size == 0, "the binary form has no sizes");
        if (!record.shortName.empty())
            Check(reader.GetFullName(record.shortName).has_value(), "every short name read is registered");
    }
    reader.Analyze();
    // Through the form detection too, as the manager reads it.
    std::istringstream again(std::string(fuzzsupport::Text(data, size)));
    zirvel::BundleIndexReadResult result = zirvel::ReadBundleIndex(again);
    Check(!result.reader || result.ok || !result.error.empty(), "a failed read says why");
    return 0;
}
