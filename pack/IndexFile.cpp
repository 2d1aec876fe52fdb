#include "pack/IndexFile.h"

#include "resources/AssetBundleDataBinaryReader.h"
#include "resources/AssetBundleDataReader.h"
#include "resources/AssetBundleDataWriter.h"

#include <fstream>

namespace zirvel::pack {

bool WriteIndexFile(const std::vector<IndexRecord>& records, const std::string& version, bool binary,
                    std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // The writer takes views; they point into `records`, which outlives the call.
    std::vector<std::vector<std::string_view>> deps(records.size());
    std::vector<AssetBundleData> data(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        deps[i].assign(r.dependencies.begin(), r.dependencies.end());
        auto& d = data[i];
        d.shortName = r.shortName;
        d.fullName = r.fullName;
        d.hash = r.hash;
        d.debugName = r.debugName;
        d.compositeType = static_cast<AssetBundleExportType>(r.category);
        d.dependencies = deps[i];
        d.size = r.size;
    }
    AssetBundleDataWriter writer;
    if (binary) {
        auto bytes = writer.WriteBinary(data);
        if (!bytes) {
            error = "dep.all: " + writer.error();
            return false;
        }
        out = std::move(*bytes);
        return true;
    }
    auto v = ResVersion::Parse(version);
    if (!v) {
        error = "dep.all: bad version \"" + version + "\"";
        return false;
    }
    auto text = writer.WriteText(data, *v);
    if (!text) {
        error = "dep.all: " + writer.error();
        return false;
    }
    out.assign(text->begin(), text->end());
    return true;
}

bool ReadIndexFile(const std::string& path, IndexContents& out, std::string& error) {
    out = IndexContents{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    BundleIndexReadResult result = ReadBundleIndex(in);
    if (!result.reader) {
        error = path + ": not a bundle index";
        return false;
    }
    if (!result.ok) {
        error = path + ": " + result.error;
        return false;
    }
    const auto& reader = *result.reader;
    out.binary = dynamic_cast<const AssetBundleDataBinaryReader*>(&reader) != nullptr;
    if (reader.resVersion()) out.version = reader.resVersion()->ToString();
    for (const auto& d : reader.infoMap()) {
        IndexRecord r;
        r.debugName = std::string(d.debugName);
        r.fullName = std::string(d.fullName);
        r.shortName = std::string(d.shortName);
        r.hash = std::string(d.hash);
        r.size = d.size;
        r.category = static_cast<int32_t>(d.compositeType);
        r.dependencies.assign(d.dependencies.begin(), d.dependencies.end());
        out.records.push_back(std::move(r));
    }
    return true;
}

}  // namespace zirvel::pack
