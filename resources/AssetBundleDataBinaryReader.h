#pragma once

#include "resources/AssetBundleDataReader.h"

namespace zirvel {

// The bundle index in its binary form ("ABDB", a name table, then records to the end of the
// stream). It carries no version and no sizes. Every count, length and table index is checked
// against what the data holds: an index that ends inside a record or names an entry outside
// its table fails, and the records read before stay.
class AssetBundleDataBinaryReader : public AssetBundleDataReader {
public:
    bool Read(std::istream& stream) override;
};

}  // namespace zirvel
