/*
 * Grows the record chunks and the open-addressing name table, where a clash moves on to the next
 * slot, wrapping at the end.
 */
#include "resources/BundleIndexStorage.h"

#include <algorithm>

namespace zirvel::bundleindex {

AssetBundleData& RecordStore::Add() {
    if (size_ / kChunk == chunks_.size()) chunks_.push_back(std::make_unique<AssetBundleData[]>(kChunk));
    AssetBundleData& r = (*this)[size_];
    ++size_;
    return r;
}

void NameIndex::Insert(uint32_t hash, uint32_t value) {
    // Keeps a quarter of the slots empty so that probes end: with 16 slots, the 13th insert
    // doubles the table.
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].value != kEmpty) i = (i + 1) & mask;
    slots_[i] = Slot{hash, value};
    ++count_;
}

void NameIndex::Reserve(size_t count) {
    // Sizes stay powers of two, as the index mask requires.
    size_t want = 16;
    while (want * 3 < count * 4 + 4) want *= 2;
    if (want > slots_.size()) Rehash(want);
}

void NameIndex::Grow() { Rehash(std::max<size_t>(16, slots_.size() * 2)); }

void NameIndex::Rehash(size_t size) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.value == kEmpty) continue;
        size_t i = s.hash & mask;
        while (slots_[i].value != kEmpty) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace zirvel::bundleindex
