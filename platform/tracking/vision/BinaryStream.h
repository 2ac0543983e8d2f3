// Little helpers to write and read the saved label database: plain values,
// strings and matrices appended to a byte buffer, and read back with every
// length checked against what is left, so that a damaged file is refused
// instead of read past its end. Also the 64-bit hash that checks the file.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace vision {

// A fast non-cryptographic 64-bit hash (four multiply-rotate lanes over
// 8-byte words): detects damage and changed inputs, not tampering.
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

// The same hash over bytes given piece by piece: blocks() of whole 32-byte
// blocks, then finish() with the rest (of any length).
class ByteHash {
public:
    explicit ByteHash(std::uint64_t seed = 0);
    void blocks(const void* data, std::size_t size);  // size: a multiple of 32
    std::uint64_t finish(const void* data, std::size_t size);

private:
    std::uint64_t v_[4];
    std::uint64_t size_ = 0;
};

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    template <class T>
    void value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        raw(&v, sizeof v);
    }
    void text(const std::string& s) {
        value(static_cast<std::uint32_t>(s.size()));
        raw(s.data(), s.size());
    }
    void matrix(const cv::Mat& m);  // rows, cols, type, then the pixels row by row
    template <class T>
    void values(const std::vector<T>& v) {
        value(static_cast<std::uint64_t>(v.size()));
        raw(v.data(), v.size() * sizeof(T));
    }

private:
    std::vector<std::uint8_t>& out_;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), left_(size) {}
    bool ok() const { return ok_; }
    std::size_t left() const { return left_; }
    const std::uint8_t* position() const { return p_; }
    bool raw(void* data, std::size_t size) {
        if (!ok_ || size > left_) return ok_ = false;
        std::memcpy(data, p_, size);
        p_ += size;
        left_ -= size;
        return true;
    }
    template <class T>
    bool value(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        return raw(&v, sizeof v);
    }
    bool skip(std::size_t size) {
        if (!ok_ || size > left_) return ok_ = false;
        p_ += size;
        left_ -= size;
        return true;
    }
    bool text(std::string& s);
    // Only 8-bit and 32-bit float single-channel matrices, as the database keeps.
    bool matrix(cv::Mat& m);
    template <class T>
    bool values(std::vector<T>& v) {
        std::uint64_t n = 0;
        if (!value(n) || n > left_ / sizeof(T)) return ok_ = false;
        v.resize(static_cast<std::size_t>(n));
        return raw(v.data(), v.size() * sizeof(T));
    }

private:
    const std::uint8_t* p_;
    std::size_t left_;
    bool ok_ = true;
};

}  // namespace vision
