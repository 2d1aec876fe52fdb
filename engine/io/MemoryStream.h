/*
 * Lets code written for std::istream read a block of memory in place. The buffer class exposes the
 * whole block as its get area, and the stream class owns such a buffer and attaches itself to it.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <streambuf>
#include <string_view>

namespace engine {

// A read-only, seekable stream over bytes owned by someone else (no copy is made); the bytes
// must outlive the stream.
class MemoryStreamBuf : public std::streambuf {
public:
    MemoryStreamBuf(const void* data, size_t size) {
        // setg takes non-const pointers, hence the cast; nothing here writes through them.
        char* begin = const_cast<char*>(static_cast<const char*>(data));
        setg(begin, begin, begin + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
        off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
        return seekpos(pos_type(base + off), which);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        off_type p = off_type(pos);
        // The length itself is a valid position, the end: with 10 bytes, 10 succeeds while 11
        // gives -1 and leaves the read position alone.
        if (!(which & std::ios_base::in) || p < 0 || p > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + p, egptr());
        return pos;
    }
    std::streamsize showmanyc() override { return egptr() - gptr(); }
};

class MemoryStream : public std::istream {
public:
    // The base is built before buf_, so it starts without a buffer; rdbuf then attaches buf_ and
    // clears the bad state the null buffer caused.
    MemoryStream(const void* data, size_t size) : std::istream(nullptr), buf_(data, size) { rdbuf(&buf_); }
    explicit MemoryStream(std::span<const uint8_t> bytes) : MemoryStream(bytes.data(), bytes.size()) {}
    explicit MemoryStream(std::string_view text) : MemoryStream(text.data(), text.size()) {}

private:
    MemoryStreamBuf buf_;
};

}  // namespace engine
