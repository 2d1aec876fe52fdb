#pragma once
// Shared by the tests of package downloads, extraction and the download queue.

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

#include "engine/base/Files.h"
#include "engine/io/Digest.h"
#include "engine/lua/State.h"
#include "testkit/GameHarness.h"
#include "testkit/LoopbackServer.h"

namespace updatetest {

// Bytes that differ at every offset, so that a misplaced block shows.
inline std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

inline std::string Md5(const std::string& bytes) { return engine::Digest::MD5(bytes); }

inline std::string ReadFile(const std::string& path) {
    auto bytes = engine::FileUtil::ReadBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    engine::FileUtil::EnsureDirectory(engine::FileUtil::GetDirectoryName(path));
    engine::FileUtil::WriteText(path, bytes);
}

// A script function that keeps every text it is called with.
class ScriptTexts {
public:
    ScriptTexts() { m_state.DoString("texts = {}\nfunction record(t) texts[#texts + 1] = t end"); }
    // A new reference each time, as the scripts hand one to each call (its user disposes it).
    engine::lua::LuaFunctionRef function() { return m_state.DoString("return record").at(0).AsFunction(); }
    void Clear() { m_state.DoString("texts = {}"); }
    std::vector<std::string> texts() {
        auto r = m_state.DoString("return #texts");
        int n = static_cast<int>(r.at(0).AsNumber());
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(m_state.DoString("return texts[" + std::to_string(i) + "]").at(0).AsString());
        return out;
    }
    engine::lua::State& state() { return m_state; }

private:
    engine::lua::State m_state;
};

// Equal bytes; on a mismatch the sizes and the first differing offset, not the bytes.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at " << i;
}

// Texts whose "state" is not "onProgress".
inline std::vector<std::string> Terminal(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts)
        if (t.rfind("{\"state\":\"onProgress\"", 0) != 0) out.push_back(t);
    return out;
}

// The number after "key": in a progress text.
inline double Field(const std::string& text, const std::string& key) {
    size_t p = text.find("\"" + key + "\":");
    if (p == std::string::npos) return -1e300;
    return std::stod(text.substr(p + key.size() + 3));
}

// Steps frames in real time for a while.
inline void RunFor(testkit::GameHarness& h, double seconds) {
    h.WaitUntil([] { return false; }, seconds);
}

// A zip archive written with libzip as it is, names and attributes included (hostile archives
// too).
struct RawEntry {
    std::string name;
    std::string data;
    bool folder = false;
    bool link = false;  // a Unix symbolic link whose target is `data`
    bool store = false;
};

inline bool WriteRawZip(const std::string& path, const std::vector<RawEntry>& entries) {
    engine::FileUtil::EnsureDirectory(engine::FileUtil::GetDirectoryName(path));
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const RawEntry& e : entries) {
        zip_int64_t idx;
        if (e.folder) {
            idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
            idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (idx < 0) zip_source_free(src);
        }
        if (idx < 0) {
            zip_discard(z);
            return false;
        }
        if (e.store) zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        if (e.link)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(0120777) << 16);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

}  // namespace updatetest
