#include "pack/AssetImporter.h"

#include "engine/assets/Texture.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

// The one stb_image implementation of the project; only the formats content may use.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace zirvel::pack {

using engine::BundleAssetKind;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One line: library messages may carry line breaks.
std::string OneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}

// nlohmann's texts start with "[json.exception.parse_error.101] "; the tag says nothing to a
// content author.
std::string JsonProblem(const std::exception& e) {
    std::string what = e.what();
    if (!what.empty() && what[0] == '[') {
        size_t close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    return OneLine(what);
}

bool CollectReferences(const nlohmann::ordered_json& node, std::vector<std::string>& refs,
                       std::string& problem) {
    // Iterative: content can nest deeply and a recursion here would follow it.
    std::vector<const nlohmann::ordered_json*> stack{&node};
    while (!stack.empty()) {
        const nlohmann::ordered_json* j = stack.back();
        stack.pop_back();
        if (j->is_object()) {
            auto it = j->find("$asset");
            if (it != j->end()) {
                if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                    problem = "\"$asset\" must be an asset path text";
                    return false;
                }
                const auto& path = it->get_ref<const std::string&>();
                if (std::find(refs.begin(), refs.end(), path) == refs.end()) refs.push_back(path);
            }
            // Reverse so that references come out in document order.
            std::vector<const nlohmann::ordered_json*> children;
            for (const auto& [k, v] : j->items()) children.push_back(&v);
            for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
        } else if (j->is_array()) {
            for (auto c = j->rbegin(); c != j->rend(); ++c) stack.push_back(&*c);
        }
    }
    return true;
}

std::string FloatText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
    return std::string(buf, r.ptr);
}

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : size;
    sf_count_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = to;
    return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    sf_count_t n = std::clamp<sf_count_t>(count, 0, size - m->pos);
    if (n > 0) std::memcpy(ptr, m->bytes->data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

bool ImportAudio(const std::vector<uint8_t>& bytes, ImportedAsset& out, std::string& problem) {
    MemoryFile mem{&bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &mem);
    if (!sf) {
        problem = "unreadable audio (" + OneLine(sf_strerror(nullptr)) + ")";
        return false;
    }
    sf_close(sf);
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames <= 0) {
        problem = "unreadable audio (no samples)";
        return false;
    }
    out.meta = {{"length", FloatText(static_cast<double>(info.frames) / info.samplerate)},
                {"channels", std::to_string(info.channels)},
                {"frequency", std::to_string(info.samplerate)},
                {"samples", std::to_string(info.frames)}};
    return true;
}

bool ImportTexture(const std::vector<uint8_t>& bytes, ImportedAsset& out, std::string& problem) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        problem = "image file too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    const auto len = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
        problem = std::string("unreadable image (") + stbi_failure_reason() + ")";
        return false;
    }
    // The header alone can claim a size that decoding would have to allocate.
    constexpr int kMax = engine::Texture2D::kMaxImageSide;
    if (w <= 0 || h <= 0 || w > kMax || h > kMax) {
        problem = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                  std::to_string(kMax) + " on a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (!pixels) {
        problem = std::string("unreadable image (") + stbi_failure_reason() + ")";
        return false;
    }
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    out.data.assign(pixels, pixels + size);
    stbi_image_free(pixels);
    out.meta = {{"width", std::to_string(w)}, {"height", std::to_string(h)}, {"format", "RGBA32"}};
    return true;
}

// A .navmesh source (engine/nav/NavMeshBuilder.h) baked into the stored form, which is read
// back as the game will read it.
bool BakeNavMeshSource(const std::vector<uint8_t>& bytes, ImportedAsset& out, std::string& problem) {
    engine::NavMeshBuildSource source;
    try {
        const auto doc = engine::Json::parse(bytes.begin(), bytes.end());
        if (!source.FromJson(doc, problem)) return false;
    } catch (const nlohmann::json::exception& e) {
        problem = "bad JSON: " + JsonProblem(e);
        return false;
    }
    if (!engine::BakeNavMesh(source, out.data, problem)) return false;
    engine::NavMeshData check;
    if (!check.Read(out.data.data(), out.data.size(), problem)) {
        problem = "the baked navigation mesh does not read back: " + problem;
        return false;
    }
    out.meta = {{"polygons", std::to_string(check.polygonCount())}};
    return true;
}

}  // namespace

std::optional<AssetFormat> FormatForFileName(const std::string& fileName) {
    const std::string name = Lower(fileName);
    if (EndsWith(name, "_gkui.bytes")) return AssetFormat{BundleAssetKind::UIPackage, true, true};
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string ext = name.substr(dot);
    struct Row {
        const char* ext;
        AssetFormat format;
    };
    static const Row rows[] = {
        {".prefab", {BundleAssetKind::Prefab, true, true}},
        {".scene", {BundleAssetKind::Scene, true, true}},
        {".asset", {BundleAssetKind::DataAsset, true, true}},
        {".mat", {BundleAssetKind::Material, true, true}},
        {".shader", {BundleAssetKind::Shader, true, true}},
        {".anim", {BundleAssetKind::Anim, true, true}},
        {".controller", {BundleAssetKind::Controller, true, true}},
        {".overridecontroller", {BundleAssetKind::OverrideController, true, true}},
        {".playable", {BundleAssetKind::Playable, true, true}},
        {".mixer", {BundleAssetKind::Mixer, true, true}},
        {".spriteatlas", {BundleAssetKind::SpriteAtlas, true, true}},
        {".ppprofile", {BundleAssetKind::PostProcessProfile, true, true}},
        {".shadervariants", {BundleAssetKind::ShaderVariants, true, true}},
        {".navmesh", {BundleAssetKind::NavMesh, false, false}},
        {".json", {BundleAssetKind::Text, true, false}},
        {".bytes", {BundleAssetKind::Text, false, false}},
        {".txt", {BundleAssetKind::Text, false, false}},
        {".lua", {BundleAssetKind::Text, false, false}},
        {".png", {BundleAssetKind::Texture, false, false}},
        {".tga", {BundleAssetKind::Texture, false, false}},
        {".jpg", {BundleAssetKind::Texture, false, false}},
        {".wav", {BundleAssetKind::Audio, false, false}},
        {".mp3", {BundleAssetKind::Audio, false, false}},
        {".ogg", {BundleAssetKind::Audio, false, false}},
        {".ttf", {BundleAssetKind::Font, false, false}},
    };
    for (const auto& r : rows) {
        if (ext == r.ext) return r.format;
    }
    return std::nullopt;
}

bool ReadWholeFile(const std::string& file, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = file + ": cannot read" + (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    out.resize(size);
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        out.clear();
        error = file + ": cannot read";
        return false;
    }
    return true;
}

bool ImportBytes(std::vector<uint8_t> bytes, const std::string& displayPath,
                 const AssetFormat& format, ImportedAsset& out, std::string& error) {
    out = ImportedAsset{};
    out.kind = format.kind;
    std::string problem;
    bool ok = true;
    if (format.json) {
        try {
            auto doc = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
            if (format.structured && !doc.is_object()) {
                problem = "expected a JSON object";
                ok = false;
            } else if (format.structured) {
                ok = CollectReferences(doc, out.references, problem);
            }
        } catch (const nlohmann::json::exception& e) {
            problem = "bad JSON: " + JsonProblem(e);
            ok = false;
        }
        if (ok) out.data = std::move(bytes);
    } else if (format.kind == BundleAssetKind::NavMesh) {
        ok = BakeNavMeshSource(bytes, out, problem);
    } else if (format.kind == BundleAssetKind::Texture) {
        ok = ImportTexture(bytes, out, problem);
    } else if (format.kind == BundleAssetKind::Audio) {
        ok = ImportAudio(bytes, out, problem);
        if (ok) out.data = std::move(bytes);
    } else {
        out.data = std::move(bytes);
    }
    if (!ok) {
        error = displayPath + ": " + problem;
        out = ImportedAsset{};
    }
    return ok;
}

bool ImportAsset(const std::string& file, const std::string& displayPath, const AssetFormat& format,
                 ImportedAsset& out, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string readError;
    if (!ReadWholeFile(file, bytes, readError)) {
        error = displayPath + ": cannot read";
        return false;
    }
    return ImportBytes(std::move(bytes), displayPath, format, out, error);
}

}  // namespace zirvel::pack
