#pragma once

#include "resources/AssetBundleData.h"
#include "resources/BundleIndexStorage.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zirvel {

class AssetBundleDataReader;

// Full name -> record, iterated in the order the full names first appeared. A later record of
// the same full name takes the earlier one's place.
class BundleInfoMap {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AssetBundleData;
        using difference_type = std::ptrdiff_t;
        using pointer = AssetBundleData*;
        using reference = AssetBundleData&;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        iterator& operator++() {
            ++pos_;
            return *this;
        }
        iterator operator++(int) {
            iterator t = *this;
            ++pos_;
            return t;
        }
        bool operator==(const iterator& o) const { return pos_ == o.pos_; }

    private:
        friend class BundleInfoMap;
        iterator(const AssetBundleDataReader* r, size_t pos) : reader_(r), pos_(pos) {}
        const AssetBundleDataReader* reader_ = nullptr;
        size_t pos_ = 0;
    };

    size_t size() const;
    bool empty() const { return size() == 0; }
    iterator begin() const { return iterator(reader_, 0); }
    iterator end() const { return iterator(reader_, size()); }
    AssetBundleData* Find(std::string_view fullName) const;
    bool Contains(std::string_view fullName) const { return Find(fullName) != nullptr; }

private:
    friend class AssetBundleDataReader;
    explicit BundleInfoMap(const AssetBundleDataReader* r) : reader_(r) {}
    const AssetBundleDataReader* reader_;
};

// Short name -> full name, iterated in registration order. The first record of a short name
// keeps it.
class ShortNameMap {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<std::string_view, std::string_view>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;
        value_type operator*() const;
        iterator& operator++() {
            ++pos_;
            return *this;
        }
        bool operator==(const iterator& o) const { return pos_ == o.pos_; }

    private:
        friend class ShortNameMap;
        iterator(const AssetBundleDataReader* r, size_t pos) : reader_(r), pos_(pos) {}
        const AssetBundleDataReader* reader_ = nullptr;
        size_t pos_ = 0;
    };

    size_t size() const;
    bool empty() const { return size() == 0; }
    iterator begin() const { return iterator(reader_, 0); }
    iterator end() const { return iterator(reader_, size()); }
    std::optional<std::string_view> Find(std::string_view shortName) const;

private:
    friend class AssetBundleDataReader;
    explicit ShortNameMap(const AssetBundleDataReader* r) : reader_(r) {}
    const AssetBundleDataReader* reader_;
};

// The bundle index "dep.all" in its text form, and the base of the binary-form reader.
//
// Errors: Read answers false when the index could not be read completely and error() then
// tells why (with the line or byte offset); the records read before the failure stay. The
// reader itself logs nothing: its caller logs and returns early.
//
// The reader owns its records; the pointers and views it hands out live as long as it does.
class AssetBundleDataReader {
public:
    AssetBundleDataReader() = default;
    virtual ~AssetBundleDataReader() = default;
    AssetBundleDataReader(const AssetBundleDataReader&) = delete;
    AssetBundleDataReader& operator=(const AssetBundleDataReader&) = delete;

    // Reads an index from the stream's current position to its end.
    virtual bool Read(std::istream& stream);
    const std::string& error() const { return error_; }

    BundleInfoMap infoMap() const { return BundleInfoMap(this); }
    ShortNameMap shortName2FullName() const { return ShortNameMap(this); }
    const std::optional<ResVersion>& resVersion() const { return resVersion_; }

    AssetBundleData* GetAssetBundleInfo(std::string_view fullName) const;
    std::optional<std::string_view> GetFullName(std::string_view shortName) const;
    AssetBundleData* GetAssetBundleInfoByShortName(std::string_view shortName) const;

    // Fills every record's dependList with the records of its dependencies (null where the
    // index lacks one). Works without recursion, so long or cyclic chains are fine.
    void Analyze();
    void Analyze(AssetBundleData& record);

protected:
    // A new record of this reader, not yet reachable by any key. Its slot keeps it alive even
    // when a later record of the same full name replaces it.
    AssetBundleData& NewRecord(uint32_t& slot);
    // The short-name registration: the first record of a short name keeps it.
    void RegisterShortName(uint32_t slot);
    // Makes the record the one of its full name (replacing an earlier one in its place).
    void StoreRecord(uint32_t slot);
    void StoreRecord(uint32_t slot, uint32_t fullNameHash);
    // Room for about count records in the lookups.
    void ReserveRecords(size_t count);
    // Copies into the reader's storage, which lives as long as the reader.
    std::string_view CopyText(std::string_view text) { return texts_.Copy(text); }
    std::span<const std::string_view> CopyDependencies(std::span<const std::string_view> names) {
        return views_.Copy(names);
    }
    bool Fail(std::string message);
    void SetResVersion(std::optional<ResVersion> v) { resVersion_ = v; }
    void ClearError() { error_.clear(); }

private:
    friend class BundleInfoMap;
    friend class ShortNameMap;

    bundleindex::RecordStore records_;
    // The text form's blocks as read: its records view the lines in them.
    std::vector<std::unique_ptr<char[]>> blocks_;
    bundleindex::TextArena texts_;
    bundleindex::Arena<std::string_view> views_;
    // infoMap: positions in order_, which holds each full name's current record slot.
    std::vector<uint32_t> order_;
    bundleindex::NameIndex fullIndex_;
    // shortName2FullName: slots of the first record of each short name, in registration order.
    std::vector<uint32_t> shortOrder_;
    bundleindex::NameIndex shortIndex_;

    std::optional<ResVersion> resVersion_;
    std::string error_;
};

// Which reader a stream's first bytes call for: more than 4 bytes beginning with "ABD", then
// 'T' for the text form and anything else for the binary form.
enum class BundleIndexForm { None, Text, Binary };
BundleIndexForm DetectBundleIndexForm(std::istream& stream);

struct BundleIndexReadResult {
    std::unique_ptr<AssetBundleDataReader> reader;  // null when the stream is not an index
    bool ok = false;                                // the whole index was read
    std::string error;                              // why not, when !ok
};

// Chooses the reader by the first bytes, rewinds to where the stream was and reads it. A
// reader whose read failed still holds the records read before the failure.
BundleIndexReadResult ReadBundleIndex(std::istream& stream);

}  // namespace zirvel
