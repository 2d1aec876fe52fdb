#include "resources/AssetBundleDataReader.h"

#include "resources/AssetBundleDataBinaryReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <istream>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zirvel {

namespace {

constexpr size_t kLineBlock = 64 * 1024;
// Record slots and positions are 32-bit, with one value kept free.
constexpr uint32_t kMaxRecords = bundleindex::NameIndex::kEmpty - 1;
// About the text of one record with a few dependencies (names, hash, figures, end line).
constexpr size_t kTypicalRecordBytes = 320;

// Lines of a stream read in blocks; a line ends at "\n", "\r\n" or "\r". Every block is
// handed to `keep`, which owns it from then on: a line inside one block is a view of it that
// stays valid (stable()), so that its text need not be copied. A line across blocks is put
// together in a buffer and lives only until the next call.
class LineSource {
public:
    LineSource(std::istream& in, std::vector<std::unique_ptr<char[]>>& keep) : buf_(in.rdbuf()), keep_(keep) {}

    bool stable() const { return stable_; }

    bool Next(std::string_view& line) {
        bool carried = false;
        carry_.clear();
        for (;;) {
            if (pos_ == end_ && !Fill()) {
                if (!carried) return false;
                ++number_;
                line = carry_;
                stable_ = false;
                return true;
            }
            if (skipLF_) {
                skipLF_ = false;
                if (current_[pos_] == '\n') {
                    ++pos_;
                    continue;
                }
            }
            size_t stop = NextEnd();
            if (stop == end_) {
                carry_.append(current_ + pos_, end_ - pos_);
                carried = true;
                pos_ = end_;
                continue;
            }
            std::string_view piece(current_ + pos_, stop - pos_);
            pos_ = stop + 1;
            if (current_[stop] == '\r') {
                if (pos_ < end_) {
                    if (current_[pos_] == '\n') ++pos_;
                } else {
                    skipLF_ = true;
                }
            }
            ++number_;
            if (carried) {
                carry_.append(piece);
                line = carry_;
            } else {
                line = piece;
            }
            stable_ = !carried;
            return true;
        }
    }

    // Number of the line last handed out, from 1.
    size_t number() const { return number_; }

private:
    bool Fill() {
        if (buf_ == nullptr) return false;
        if (block_ == nullptr) block_ = std::make_unique_for_overwrite<char[]>(kLineBlock);
        std::streamsize got = buf_->sgetn(block_.get(), static_cast<std::streamsize>(kLineBlock));
        if (got <= 0) {
            buf_ = nullptr;
            return false;
        }
        // From here the block's lines may be viewed: the next one is a new block.
        current_ = block_.get();
        keep_.push_back(std::move(block_));
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        return true;
    }

    // Position of the first "\n" or "\r" at or after pos_, end_ when none; both kinds in one
    // pass, 16 bytes at a time where the processor allows.
    size_t NextEnd() const {
        const char* base = current_;
        size_t i = pos_;
#if defined(__SSE2__)
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (; i + 16 <= end_; i += 16) {
            __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
            int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(c, cr)));
            if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
#endif
        for (; i < end_; ++i)
            if (base[i] == '\n' || base[i] == '\r') return i;
        return end_;
    }

    std::streambuf* buf_;
    std::vector<std::unique_ptr<char[]>>& keep_;
    std::unique_ptr<char[]> block_;  // read into next, not yet kept
    const char* current_ = nullptr;  // the block being split (kept)
    bool stable_ = false;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool skipLF_ = false;
    std::string carry_;
    size_t number_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A decimal integer with an optional sign and blanks around it, within T's range.
template <typename T>
bool ParseInteger(std::string_view s, T& out) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    bool negative = false;
    if (b < e && (s[b] == '+' || s[b] == '-')) {
        negative = s[b] == '-';
        ++b;
    }
    if (b == e || s[b] < '0' || s[b] > '9') return false;
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(s.data() + b, s.data() + e, magnitude);
    if (ec != std::errc() || ptr != s.data() + e) return false;
    using U = std::make_unsigned_t<T>;
    const uint64_t maxPositive = static_cast<U>(std::numeric_limits<T>::max());
    if (negative) {
        if (magnitude > maxPositive + 1) return false;
        out = magnitude == maxPositive + 1 ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(magnitude));
    } else {
        if (magnitude > maxPositive) return false;
        out = static_cast<T>(magnitude);
    }
    return true;
}

std::string Quoted(std::string_view s) {
    constexpr size_t kShown = 60;
    std::string q = "\"";
    q.append(s.substr(0, kShown));
    if (s.size() > kShown) q += "...";
    q += "\"";
    return q;
}

}  // namespace

// ---- maps -------------------------------------------------------------------------------

AssetBundleData& BundleInfoMap::iterator::operator*() const {
    return const_cast<AssetBundleData&>(reader_->records_[reader_->order_[pos_]]);
}

size_t BundleInfoMap::size() const { return reader_->order_.size(); }

AssetBundleData* BundleInfoMap::Find(std::string_view fullName) const { return reader_->GetAssetBundleInfo(fullName); }

ShortNameMap::iterator::value_type ShortNameMap::iterator::operator*() const {
    const AssetBundleData& r = reader_->records_[reader_->shortOrder_[pos_]];
    return {r.shortName, r.fullName};
}

size_t ShortNameMap::size() const { return reader_->shortOrder_.size(); }

std::optional<std::string_view> ShortNameMap::Find(std::string_view shortName) const {
    return reader_->GetFullName(shortName);
}

// ---- reader -----------------------------------------------------------------------------

AssetBundleData* AssetBundleDataReader::GetAssetBundleInfo(std::string_view fullName) const {
    uint32_t pos = fullIndex_.Find(fullName, bundleindex::HashName(fullName),
                                   [this](uint32_t p) -> std::string_view { return records_[order_[p]].fullName; });
    if (pos == bundleindex::NameIndex::kEmpty) return nullptr;
    return const_cast<AssetBundleData*>(&records_[order_[pos]]);
}

std::optional<std::string_view> AssetBundleDataReader::GetFullName(std::string_view shortName) const {
    uint32_t slot = shortIndex_.Find(shortName, bundleindex::HashName(shortName),
                                     [this](uint32_t s) -> std::string_view { return records_[s].shortName; });
    if (slot == bundleindex::NameIndex::kEmpty) return std::nullopt;
    return std::string_view(records_[slot].fullName);
}

AssetBundleData* AssetBundleDataReader::GetAssetBundleInfoByShortName(std::string_view shortName) const {
    auto full = GetFullName(shortName);
    return full ? GetAssetBundleInfo(*full) : nullptr;
}

void AssetBundleDataReader::Analyze() {
    for (AssetBundleData& r : infoMap()) Analyze(r);
}

void AssetBundleDataReader::Analyze(AssetBundleData& record) {
    std::vector<AssetBundleData*> pending{&record};
    while (!pending.empty()) {
        AssetBundleData* r = pending.back();
        pending.pop_back();
        if (r->isAnalyzed) continue;
        r->isAnalyzed = true;
        r->dependList.assign(r->dependencies.size(), nullptr);
        for (size_t i = 0; i < r->dependencies.size(); ++i) {
            AssetBundleData* d = GetAssetBundleInfo(r->dependencies[i]);
            r->dependList[i] = d;
            if (d != nullptr && !d->isAnalyzed) pending.push_back(d);
        }
    }
}

AssetBundleData& AssetBundleDataReader::NewRecord(uint32_t& slot) {
    slot = records_.size();
    return records_.Add();
}

void AssetBundleDataReader::RegisterShortName(uint32_t slot) {
    std::string_view shortName = records_[slot].shortName;
    uint32_t hash = bundleindex::HashName(shortName);
    auto keyOf = [this](uint32_t s) -> std::string_view { return records_[s].shortName; };
    if (shortIndex_.Find(shortName, hash, keyOf) != bundleindex::NameIndex::kEmpty) return;
    shortIndex_.Insert(hash, slot);
    shortOrder_.push_back(slot);
}

void AssetBundleDataReader::ReserveRecords(size_t count) {
    fullIndex_.Reserve(count);
    shortIndex_.Reserve(count);
    order_.reserve(count);
    shortOrder_.reserve(count);
}

void AssetBundleDataReader::StoreRecord(uint32_t slot) {
    StoreRecord(slot, bundleindex::HashName(records_[slot].fullName));
}

void AssetBundleDataReader::StoreRecord(uint32_t slot, uint32_t hash) {
    std::string_view fullName = records_[slot].fullName;
    auto keyOf = [this](uint32_t p) -> std::string_view { return records_[order_[p]].fullName; };
    uint32_t pos = fullIndex_.Find(fullName, hash, keyOf);
    if (pos != bundleindex::NameIndex::kEmpty) {
        // The replaced record stays in its slot: its short name may still be a key.
        order_[pos] = slot;
        return;
    }
    fullIndex_.Insert(hash, static_cast<uint32_t>(order_.size()));
    order_.push_back(slot);
}

bool AssetBundleDataReader::Fail(std::string message) {
    error_ = std::move(message);
    return false;
}

bool AssetBundleDataReader::Read(std::istream& stream) {
    ClearError();
    LineSource lines(stream, blocks_);
    std::string_view line;
    // A line's text: the view itself when it lies in a kept block, else a copy.
    auto text = [&]() { return lines.stable() ? (line.empty() ? std::string_view("", 0) : line) : CopyText(line); };

    if (!lines.Next(line) || line.substr(0, 4) != "ABDT")
        return Fail("not a text bundle index: the first line does not begin with \"ABDT\"");

    if (!lines.Next(line)) return Fail("line 2: the resource version is missing");
    std::optional<ResVersion> version = ResVersion::Parse(line);
    if (!version) return Fail("line 2: resource version " + Quoted(line) + " does not parse");
    SetResVersion(version);

    auto numberError = [&](const char* what) {
        return Fail("line " + std::to_string(lines.number()) + ": " + what + " " + Quoted(line) +
                    " is not a decimal integer");
    };

    // Room in the look-ups for the records the rest of a seekable stream can hold, so that
    // they do not grow step by step while it is read.
    if (std::streambuf* buf = stream.rdbuf()) {
        const std::streampos here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
        const std::streampos end = here == std::streampos(-1) ? here : buf->pubseekoff(0, std::ios::end, std::ios::in);
        if (end != std::streampos(-1) && buf->pubseekpos(here, std::ios::in) == here && end > here)
            ReserveRecords(std::min<size_t>(static_cast<size_t>(end - here) / kTypicalRecordBytes, kMaxRecords));
    }

    std::vector<std::string_view> deps;
    for (;;) {
        if (!lines.Next(line) || line.empty()) return true;
        if (records_.size() >= kMaxRecords) return Fail("too many records");
        uint32_t slot;
        AssetBundleData& r = NewRecord(slot);
        r.debugName = text();
        if (!lines.Next(line)) return Fail("the index ends inside the record of " + Quoted(r.debugName));
        r.fullName = text();
        if (!lines.Next(line)) return Fail("the index ends inside the record of " + Quoted(r.debugName));
        r.shortName = text();

        // From here a missing line at the end of the file is an absent text or 0.
        bool more = lines.Next(line);
        if (more) r.hash = text();
        if (more && (more = lines.Next(line)) && !ParseInteger(line, r.size)) return numberError("size");
        int32_t category = 0;
        if (more && (more = lines.Next(line)) && !ParseInteger(line, category)) return numberError("category");
        r.compositeType = static_cast<AssetBundleExportType>(category);
        RegisterShortName(slot);

        int32_t count = 0;
        if (more && (more = lines.Next(line)) && !ParseInteger(line, count)) return numberError("dependency count");
        if (count < 0) {
            return Fail("line " + std::to_string(lines.number()) + ": negative dependency count " + Quoted(line));
        }
        // The count is not trusted for allocation: the list grows by the lines that exist.
        deps.clear();
        for (int32_t i = 0; more && i < count; ++i) {
            if (!(more = lines.Next(line))) break;
            deps.push_back(text());
        }
        r.dependencies = CopyDependencies(deps);
        if (more) lines.Next(line);  // the record's end line, whatever it holds
        StoreRecord(slot);
        if (!more) return true;
    }
}

// ---- choice of reader -------------------------------------------------------------------

BundleIndexForm DetectBundleIndexForm(std::istream& stream) {
    if (!stream) return BundleIndexForm::None;
    std::istream::pos_type start = stream.tellg();
    char head[5];
    std::streamsize got = stream.rdbuf()->sgetn(head, 5);
    if (start == std::istream::pos_type(-1) || !stream.seekg(start)) {
        stream.setstate(std::ios::failbit);
        return BundleIndexForm::None;
    }
    if (got < 5 || std::memcmp(head, "ABD", 3) != 0) return BundleIndexForm::None;
    return head[3] == 'T' ? BundleIndexForm::Text : BundleIndexForm::Binary;
}

BundleIndexReadResult ReadBundleIndex(std::istream& stream) {
    BundleIndexReadResult result;
    BundleIndexForm form = DetectBundleIndexForm(stream);
    if (form == BundleIndexForm::None) {
        result.error = stream ? "not a bundle index" : "the stream cannot be read from its start";
        return result;
    }
    if (form == BundleIndexForm::Text) {
        result.reader = std::make_unique<AssetBundleDataReader>();
    } else {
        result.reader = std::make_unique<AssetBundleDataBinaryReader>();
    }
    result.ok = result.reader->Read(stream);
    if (!result.ok) result.error = result.reader->error();
    return result;
}

}  // namespace zirvel
