/*
 * Replaces files by way of a randomly named temporary and reports failures as the system's error
 * text, with an empty string for success. Both replace() and whyNotWritable() take their names
 * from temporaryBeside(), and a finished replacement ends in persist(), which hands over to the
 * page's script.
 */
#include "engine/host/web/WebFileStore.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace engine::host {
namespace {

std::string temporaryBeside(const std::string& path) {
    static std::mt19937 random{std::random_device{}()};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out = path + kTemporarySuffix;
    // sizeof counts the terminating null, so the modulus is 37 - 1 = 36 and the null is never
    // picked.
    for (int i = 0; i < static_cast<int>(kTemporaryRandomChars); ++i) out.push_back(kChars[random() % (sizeof kChars - 1)]);
    return out;
}

}  // namespace

std::string WebFileStore::replace(const std::string& path, std::string_view bytes) {
    const std::string temporary = temporaryBeside(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Kept now because fclose() may change errno.
    const int writeError = errno;
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return std::strerror(written ? errno : writeError);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return std::strerror(error);
    }
    // Comes after the rename, so the copy it starts can include the new file.
    persist();
    return {};
}

bool WebFileStore::isAbandonedTemporary(const std::string&) { return false; }

std::string WebFileStore::whyNotWritable(const std::string& folder) {
    const std::string probe = temporaryBeside(folder + "/.write-check");
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file) return std::strerror(errno);
    std::fclose(file);
    std::remove(probe.c_str());
    return {};
}

void WebFileStore::persist() {
    // The page's glue (web/quelvaro-page.js) owns the mount and its syncing.
    EM_ASM({
        if (Module.quelvaroPersist) Module.quelvaroPersist();
    });
}

}  // namespace engine::host
