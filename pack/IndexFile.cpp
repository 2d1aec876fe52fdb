#include "pack/IndexFile.h"

namespace zirvel::pack {

namespace {
void PutI32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void PutString(std::vector<uint8_t>& b, const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
        uint8_t byte = n & 0x7F;
        n >>= 7;
        if (n) byte |= 0x80;
        b.push_back(byte);
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
}
}  // namespace

bool WriteIndexFile(const std::vector<IndexRecord>& records, const std::string& version, bool binary,
                    std::vector<uint8_t>& out, std::string&) {
    out.clear();
    if (!binary) {
        std::string t = "ABDT\n" + version + "\n";
        for (const auto& r : records) {
            t += r.debugName + "\n" + r.fullName + "\n" + r.shortName + "\n" + r.hash + "\n" +
                 std::to_string(r.size) + "\n" + std::to_string(r.category) + "\n" +
                 std::to_string(r.dependencies.size()) + "\n";
            for (const auto& d : r.dependencies) t += d + "\n";
            t += "\n";
        }
        out.assign(t.begin(), t.end());
        return true;
    }
    out = {'A', 'B', 'D', 'B'};
    PutI32(out, static_cast<int32_t>(records.size()));
    for (const auto& r : records) PutString(out, r.fullName);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        PutString(out, r.debugName);
        PutI32(out, static_cast<int32_t>(i));
        PutString(out, r.shortName);
        PutString(out, r.hash);
        PutI32(out, r.category);
        PutI32(out, static_cast<int32_t>(r.dependencies.size()));
        for (const auto& d : r.dependencies) {
            int32_t at = -1;
            for (size_t k = 0; k < records.size(); ++k)
                if (records[k].fullName == d) at = static_cast<int32_t>(k);
            PutI32(out, at);
        }
    }
    return true;
}

}  // namespace zirvel::pack
