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

// Until the shared readers land: reads the forms written above.
#include "engine/io/BinaryReader.h"
#include "pack/AssetImporter.h"

#include <map>

namespace zirvel::pack {

bool ReadIndexFile(const std::string& path, IndexContents& out, std::string& error) {
    out = IndexContents{};
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    if (bytes.size() <= 4 || bytes[0] != 'A' || bytes[1] != 'B' || bytes[2] != 'D') {
        error = path + ": not a bundle index";
        return false;
    }
    std::vector<IndexRecord> records;
    if (bytes[3] == 'T') {
        std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> lines;
        size_t s = 0;
        while (s < text.size()) {
            size_t e = text.find('\n', s);
            if (e == std::string::npos) e = text.size();
            lines.push_back(text.substr(s, e - s));
            s = e + 1;
        }
        if (lines.size() < 2) {
            error = path + ": bad index";
            return false;
        }
        out.version = lines[1];
        size_t i = 2;
        while (i < lines.size() && !lines[i].empty()) {
            if (i + 7 > lines.size()) {
                error = path + ": bad index";
                return false;
            }
            IndexRecord r;
            r.debugName = lines[i];
            r.fullName = lines[i + 1];
            r.shortName = lines[i + 2];
            r.hash = lines[i + 3];
            r.size = std::stoll(lines[i + 4]);
            r.category = std::stoi(lines[i + 5]);
            size_t n = std::stoul(lines[i + 6]);
            i += 7;
            for (size_t k = 0; k < n && i < lines.size(); ++k) r.dependencies.push_back(lines[i++]);
            ++i;
            records.push_back(std::move(r));
        }
    } else {
        out.binary = true;
        engine::BinaryReader rd(bytes);
        rd.Skip(4);
        int32_t n = 0;
        rd.ReadI32(n);
        std::vector<std::string> names;
        for (int32_t k = 0; k < n && !rd.failed(); ++k) {
            std::string s;
            rd.ReadString(s);
            names.push_back(s);
        }
        while (!rd.failed() && !rd.atEnd()) {
            IndexRecord r;
            int32_t at = 0, count = 0;
            rd.ReadString(r.debugName);
            rd.ReadI32(at);
            rd.ReadString(r.shortName);
            rd.ReadString(r.hash);
            rd.ReadI32(r.category);
            rd.ReadI32(count);
            if (at < 0 || static_cast<size_t>(at) >= names.size()) break;
            r.fullName = names[static_cast<size_t>(at)];
            for (int32_t k = 0; k < count && !rd.failed(); ++k) {
                int32_t d = 0;
                rd.ReadI32(d);
                if (d >= 0 && static_cast<size_t>(d) < names.size()) r.dependencies.push_back(names[static_cast<size_t>(d)]);
            }
            records.push_back(std::move(r));
        }
        if (rd.failed()) {
            error = path + ": bad index";
            return false;
        }
    }
    out.records = std::move(records);
    return true;
}

}  // namespace zirvel::pack
