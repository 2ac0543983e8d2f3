/*
 * Judges an image file by its first 24 bytes: opened under a size limit, it must carry the PNG
 * signature and an IHDR chunk whose sides are in range. Pixels are not decoded, so damage further
 * on goes unnoticed here.
 */
#include "engine/scene/ImageFileCheck.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "engine/CheckedFile.h"

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxSide = 16384;

// PNG stores numbers high byte first: 00 00 02 00 is 512. Widening before the shift keeps a high
// first byte out of int's sign bit.
std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

std::string checkPngImageFile(const std::string& path) {
    CheckedFile file = CheckedFile::open(path, std::uintmax_t{256} * kMegabyte);
    if (!file.ok()) return file.error();
    // The signature, then the IHDR chunk: length 13, "IHDR", width, height.
    unsigned char head[24] = {};
    std::size_t got = 0;
    // read() may return fewer bytes than asked for, so it is repeated; a file that ends early
    // fails the length test below.
    while (got < sizeof head) {
        const ssize_t n = ::read(file.fd(), head + got, sizeof head - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof head || std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return "is not a PNG image";
    const std::uint32_t width = bigEndian(head + 16), height = bigEndian(head + 20);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return "is a PNG image of " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels (1 to " + std::to_string(kMaxSide) + " a side)";
    return {};
}

}  // namespace engine
