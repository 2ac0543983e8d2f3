/*
 * Hashes byte buffers and holds the longer parts of the writer and reader. The hash mixes whole
 * 32-byte blocks into four running lanes, then folds lanes, total length and leftover bytes into
 * one number. Values are copied in the machine's own byte order. A length that does not fit
 * latches the reader's failure flag, after which every read fails.
 */
#include "platform/tracking/vision/BinaryStream.h"

namespace vision {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;

std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
std::uint64_t lane(std::uint64_t acc, std::uint64_t word) { return rotl(acc + word * kPrime2, 31) * kPrime1; }

}  // namespace

ByteHash::ByteHash(std::uint64_t seed) : v_{seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1} {}

void ByteHash::blocks(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            v_[k] = lane(v_[k], w);
        }
    size_ += size;
}

std::uint64_t ByteHash::finish(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t whole = size / 32 * 32;
    blocks(p, whole);
    std::size_t i = whole;
    // blocks() has already added the whole blocks to size_, so only the tail is added here: 45
    // bytes give 32 + 13, and the 13 are mixed below as one word and five single bytes.
    const std::uint64_t total = size_ + (size - whole);
    std::uint64_t h = rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18) + total * kPrime3;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = rotl(h ^ lane(0, w), 27) * kPrime1 + kPrime3;
    }
    for (; i < size; ++i) h = rotl(h ^ (p[i] * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    return h ^ (h >> 32);
}

std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed) { return ByteHash(seed).finish(data, size); }

void ByteWriter::matrix(const cv::Mat& m) {
    value(static_cast<std::int32_t>(m.rows));
    value(static_cast<std::int32_t>(m.cols));
    value(static_cast<std::int32_t>(m.type()));
    // Row by row, because a matrix cut out of a larger one has gaps between its rows.
    for (int r = 0; r < m.rows; ++r) raw(m.ptr(r), m.cols * m.elemSize());
}

bool ByteReader::text(std::string& s) {
    std::uint32_t n = 0;
    // Checked before the resize, so a damaged length cannot ask for gigabytes.
    if (!value(n) || n > left_) return ok_ = false;
    s.resize(n);
    return raw(s.data(), n);
}

bool ByteReader::matrix(cv::Mat& m) {
    std::int32_t rows = 0, cols = 0, type = 0;
    if (!value(rows) || !value(cols) || !value(type)) return false;
    if (rows < 0 || cols < 0 || (type != CV_8UC1 && type != CV_32FC1)) return ok_ = false;
    const std::size_t element = type == CV_8UC1 ? 1 : 4;
    // Dividing what is left avoids an overflowing product: with 100 bytes left and 10 rows, 3
    // float columns need 12 bytes where 10 are allowed.
    if (rows > 0 && (static_cast<std::size_t>(cols) * element > left_ / static_cast<std::size_t>(rows))) return ok_ = false;
    m.create(rows, cols, type);
    for (int r = 0; r < rows; ++r)
        if (!raw(m.ptr(r), static_cast<std::size_t>(cols) * element)) return false;
    if (rows == 0 || cols == 0) m.release();
    return true;
}

}  // namespace vision
