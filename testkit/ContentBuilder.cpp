#include "testkit/ContentBuilder.h"

#include "pack/PackBuilder.h"

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace testkit {

namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> g_counter{0};

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

struct WavSink {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
};
sf_count_t SinkLength(void* u) { return static_cast<sf_count_t>(static_cast<WavSink*>(u)->bytes.size()); }
sf_count_t SinkSeek(sf_count_t offset, int whence, void* u) {
    auto* s = static_cast<WavSink*>(u);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : static_cast<sf_count_t>(s->bytes.size());
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
}
sf_count_t SinkRead(void* ptr, sf_count_t count, void* u) {
    auto* s = static_cast<WavSink*>(u);
    sf_count_t avail = static_cast<sf_count_t>(s->bytes.size()) - s->pos;
    sf_count_t n = std::max<sf_count_t>(0, std::min(count, avail));
    if (n > 0) std::memcpy(ptr, s->bytes.data() + s->pos, static_cast<size_t>(n));
    s->pos += n;
    return n;
}
sf_count_t SinkWrite(const void* ptr, sf_count_t count, void* u) {
    auto* s = static_cast<WavSink*>(u);
    const size_t end = static_cast<size_t>(s->pos + count);
    if (s->bytes.size() < end) s->bytes.resize(end);
    std::memcpy(s->bytes.data() + s->pos, ptr, static_cast<size_t>(count));
    s->pos += count;
    return count;
}
sf_count_t SinkTell(void* u) { return static_cast<WavSink*>(u)->pos; }

}  // namespace

ContentBuilder::ContentBuilder() {
    fs::path root = fs::temp_directory_path() /
                    ("zirvel-content-" + std::to_string(::getpid()) + "-" + std::to_string(g_counter++));
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    m_root = root.string();
    m_packaged = m_root + "/packaged";
}

ContentBuilder::~ContentBuilder() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

ContentBuilder& ContentBuilder::Version(std::string version) {
    m_version = std::move(version);
    return *this;
}

ContentBuilder& ContentBuilder::Json(const std::string& path, const nlohmann::json& doc) {
    return Text(path, doc.dump(2));
}

ContentBuilder& ContentBuilder::Text(const std::string& path, std::string text) {
    return Bytes(path, ToBytes(text));
}

ContentBuilder& ContentBuilder::Bytes(const std::string& path, std::vector<uint8_t> bytes) {
    for (auto& f : m_files) {
        if (f.first == path) {
            f.second = std::move(bytes);
            return *this;
        }
    }
    m_files.emplace_back(path, std::move(bytes));
    return *this;
}

ContentBuilder& ContentBuilder::Texture(const std::string& path, int width, int height) {
    const size_t dot = path.rfind('.');
    return Bytes(path, MakeImage(width, height, dot == std::string::npos ? ".png" : path.substr(dot)));
}

ContentBuilder& ContentBuilder::Audio(const std::string& path, double seconds, int channels, int frequency) {
    const size_t dot = path.rfind('.');
    return Bytes(path, MakeAudio(seconds, channels, frequency, dot == std::string::npos ? ".wav" : path.substr(dot)));
}

ContentBuilder& ContentBuilder::Group(std::string key, std::vector<std::string> assets) {
    m_groups.push_back({{"key", std::move(key)}, {"assets", std::move(assets)}});
    return *this;
}

ContentBuilder& ContentBuilder::Settings(nlohmann::json settings) {
    m_settings = std::move(settings);
    return *this;
}

ContentBuilder& ContentBuilder::BinaryIndex(bool on) {
    m_binaryIndex = on;
    return *this;
}

ContentBuilder& ContentBuilder::Key(std::string key) {
    m_key = std::move(key);
    return *this;
}

ContentBuilder& ContentBuilder::Runtime(std::string dir) {
    m_runtime = std::move(dir);
    return *this;
}

bool ContentBuilder::WriteTree() {
    m_error.clear();
    const fs::path src = sourceDir();
    std::error_code ec;
    fs::remove_all(src, ec);
    fs::create_directories(src, ec);
    if (!WriteBytes(src / "version.txt", ToBytes(m_version + "\n"), m_error)) return false;
    if (!WriteBytes(src / "bundles.json", ToBytes(m_groups.dump(2)), m_error)) return false;
    if (m_settings && !WriteBytes(src / "settings.json", ToBytes(m_settings->dump(2)), m_error)) return false;
    for (const auto& [path, bytes] : m_files) {
        if (!WriteBytes(src / path, bytes, m_error)) return false;
    }
    return true;
}

bool ContentBuilder::Build() { return BuildInto(m_packaged); }

bool ContentBuilder::BuildInto(const std::string& packagedDir) {
    if (!WriteTree()) return false;
    zirvel::pack::BuildOptions options;
    options.binaryIndex = m_binaryIndex;
    options.key = m_key;
    options.runtimeDir = m_runtime;
    if (!zirvel::pack::BuildContent(sourceDir(), packagedDir, options, m_error)) return false;
    m_packaged = packagedDir;
    return true;
}

std::string ContentBuilder::BundleName(const std::string& key) { return zirvel::pack::BundleFileName(key); }

std::string ContentBuilder::BundlePath(const std::string& key) const {
    return bundleDir() + "/" + BundleName(key);
}

std::vector<uint8_t> ContentBuilder::MakeImage(int width, int height, const std::string& extension) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = 128;
            p[3] = 255;
        }
    }
    std::vector<uint8_t> file;
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        auto* d = static_cast<uint8_t*>(data);
        out->insert(out->end(), d, d + size);
    };
    if (extension == ".tga") {
        stbi_write_tga_to_func(sink, &file, width, height, 4, pixels.data());
    } else if (extension == ".jpg") {
        stbi_write_jpg_to_func(sink, &file, width, height, 4, pixels.data(), 90);
    } else {
        stbi_write_png_to_func(sink, &file, width, height, 4, pixels.data(), width * 4);
    }
    return file;
}

std::vector<uint8_t> ContentBuilder::MakeAudio(double seconds, int channels, int frequency, const std::string& extension) {
    WavSink sink;
    SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
    SF_INFO info{};
    info.samplerate = frequency;
    info.channels = channels;
    info.format = extension == ".ogg"   ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                  : extension == ".mp3" ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III
                                        : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!sf) return {};
    const auto frames = static_cast<sf_count_t>(seconds * frequency + 0.5);
    std::vector<short> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0);
    sf_writef_short(sf, samples.data(), frames);
    sf_close(sf);
    return sink.bytes;
}

}  // namespace testkit
