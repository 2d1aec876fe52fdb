#pragma once

// Compact storage behind the bundle index readers. A loaded index of tens of thousands of
// records must stay within a small multiple of its file size and load about as fast as its
// lines can be split, so: the texts of all records are packed into large blocks that never move
// (records view them), records live in fixed chunks (never moving either, so pointers to them
// stay valid), and the lookups are open-addressing tables of 8-byte slots that keep no key of
// their own.

#include "resources/AssetBundleData.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zirvel::bundleindex {

class RecordStore {
public:
    static constexpr uint32_t kChunk = 256;

    AssetBundleData& Add();
    AssetBundleData& operator[](uint32_t slot) { return chunks_[slot / kChunk][slot % kChunk]; }
    const AssetBundleData& operator[](uint32_t slot) const { return chunks_[slot / kChunk][slot % kChunk]; }
    uint32_t size() const { return size_; }

private:
    std::vector<std::unique_ptr<AssetBundleData[]>> chunks_;
    uint32_t size_ = 0;
};

// Copies runs of T into blocks that never move; a run is contiguous.
template <typename T>
class Arena {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::span<const T> Copy(std::span<const T> run) {
        if (run.empty()) return {};
        T* p;
        if (run.size() > kBlock / 4) {
            // Long runs get a block of their own so they do not waste the shared one.
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(run.size()));
            p = blocks_.back().get();
        } else {
            if (capacity_ - used_ < run.size()) {
                blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
                current_ = blocks_.back().get();
                used_ = 0;
                capacity_ = kBlock;
            }
            p = current_ + used_;
            used_ += run.size();
        }
        std::memcpy(p, run.data(), run.size() * sizeof(T));
        return std::span<const T>(p, run.size());
    }

private:
    static constexpr size_t kBlock = (64 * 1024) / sizeof(T);
    std::vector<std::unique_ptr<T[]>> blocks_;
    T* current_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

class TextArena {
public:
    // An empty text stays a non-null empty view; only an absent text is a null view.
    std::string_view Copy(std::string_view text) {
        if (text.empty()) return std::string_view("", 0);
        auto run = chars_.Copy(std::span<const char>(text.data(), text.size()));
        return std::string_view(run.data(), run.size());
    }

private:
    Arena<char> chars_;
};

inline uint32_t HashName(std::string_view s) {
    size_t h = std::hash<std::string_view>()(s);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// Text key to a 32-bit value. Keys are not stored: keyOf(value) gives a value's key.
class NameIndex {
public:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    template <typename KeyOf>
    uint32_t Find(std::string_view key, uint32_t hash, const KeyOf& keyOf) const {
        if (slots_.empty()) return kEmpty;
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.value == kEmpty) return kEmpty;
            if (s.hash == hash && keyOf(s.value) == key) return s.value;
        }
    }

    // Inserts without looking for the key first; the caller has done that.
    void Insert(uint32_t hash, uint32_t value);
    // Room for count keys without growing.
    void Reserve(size_t count);
    size_t size() const { return count_; }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t value = kEmpty;
    };
    void Grow();
    void Rehash(size_t size);

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace zirvel::bundleindex
