#pragma once

#include "engine/assets/BundleFile.h"

#include <optional>
#include <string>
#include <vector>

namespace zirvel::pack {

// How a source file is stored, from its file name.
struct AssetFormat {
    engine::BundleAssetKind kind = engine::BundleAssetKind::Text;
    bool json = false;       // validated as JSON
    bool structured = false; // JSON read by the engine's deserializer: must be an object; its
                             // {"$asset": path} references are collected
};

// The format for a file name, or none for a file type the pack tool does not know.
std::optional<AssetFormat> FormatForFileName(const std::string& fileName);

// A source file turned into what the bundle stores.
struct ImportedAsset {
    engine::BundleAssetKind kind = engine::BundleAssetKind::Text;
    engine::BundleMeta meta;
    std::vector<uint8_t> data;
    // Asset paths named by {"$asset": ...} anywhere in a structured JSON asset, first
    // occurrence order, no repeats.
    std::vector<std::string> references;
};

// Reads and converts one file. `displayPath` names the file in errors, which come back as one
// line "displayPath: problem".
//   JSON files: must parse (and be an object when structured); stored as their bytes.
//   Textures (.png .tga .jpg): decoded with stb to 8-bit RGBA, rows top to bottom; metadata
//     width, height, format=RGBA32.
//   Audio (.wav .ogg .mp3): stored as the file; metadata from libsndfile: length (seconds),
//     channels, frequency (Hz), samples (frames per channel).
//   Everything else: the file's bytes.
bool ImportAsset(const std::string& file, const std::string& displayPath, const AssetFormat& format,
                 ImportedAsset& out, std::string& error);

// The same conversion for bytes already in memory.
bool ImportBytes(std::vector<uint8_t> bytes, const std::string& displayPath,
                 const AssetFormat& format, ImportedAsset& out, std::string& error);

bool ReadWholeFile(const std::string& file, std::vector<uint8_t>& out, std::string& error);

}  // namespace zirvel::pack
