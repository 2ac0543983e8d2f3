/*
 * Builds the version report as one string, with a small helper for each library whose version
 * needs unpacking or tidying. Libraries that offer a function are asked at run time, while the
 * others give the macros this code was compiled with. The video and window libraries appear only
 * in builds with the live part, so their includes, helpers and lines share one condition.
 */
#include "app/VersionText.h"

#include <CLI/Version.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>
#include <png.h>
#include <sndfile.h>
#include <utf8proc.h>
#ifdef QUELVARO_HAS_LIVE
#include <SDL.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}
#include <opencv2/core/utility.hpp>
#endif

#include <sstream>

#ifndef QUELVARO_VERSION
#error "QUELVARO_VERSION comes from the project version (app/CMakeLists.txt)"
#endif

namespace app {
namespace {

// FreeType tells its version only through an initialised library object, so one is made and
// released just for this. If that fails, the report says "unknown" and goes on.
std::string freetypeVersion() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "unknown";
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

#ifdef QUELVARO_HAS_LIVE
// FFmpeg's libraries give their versions as major << 16 | minor << 8 | micro.
std::string libavVersion(unsigned version) {
    // For example 0x3C1F66 gives 60.31.102. The major part needs no mask, as nothing lies above
    // it.
    return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) + "." +
           std::to_string(version & 0xff);
}

// SDL_GetVersion reports the linked library, which may differ from the headers' SDL_VERSION
// macros.
std::string sdlVersion() {
    SDL_version version;
    SDL_GetVersion(&version);
    return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}
#endif

// "libsndfile-1.2.0" as "libsndfile 1.2.0".
std::string sndfileVersion() {
    // Only the first dash is replaced, so one inside a version suffix stays; a text without a dash
    // is returned unchanged.
    std::string version = sf_version_string();
    if (const std::size_t dash = version.find('-'); dash != std::string::npos) version[dash] = ' ';
    return version;
}

}  // namespace

std::string versionText() {
    std::ostringstream text;
    text << "quelvaro " << QUELVARO_VERSION << "\n";
    text << "libraries:\n";
#ifdef QUELVARO_HAS_LIVE
    text << "  OpenCV " << cv::getVersionString() << "\n";
    text << "  FFmpeg " << av_version_info() << " (libavformat " << libavVersion(avformat_version()) << ", libavcodec "
         << libavVersion(avcodec_version()) << ", libavutil " << libavVersion(avutil_version()) << ", libswscale "
         << libavVersion(swscale_version()) << ")\n";
    text << "  SDL " << sdlVersion() << "\n";
#endif
    text << "  FreeType " << freetypeVersion() << "\n";
    text << "  libpng " << png_get_libpng_ver(nullptr) << "\n";
    text << "  " << sndfileVersion() << "\n";
    text << "  utf8proc " << utf8proc_version() << "\n";
    text << "  tinygltf " << QUELVARO_TINYGLTF_VERSION << "\n";
    text << "  nlohmann/json " << NLOHMANN_JSON_VERSION_MAJOR << "." << NLOHMANN_JSON_VERSION_MINOR << "."
         << NLOHMANN_JSON_VERSION_PATCH << "\n";
    // The last line has no newline, so the text ends without one.
    text << "  CLI11 " << CLI11_VERSION;
    return text.str();
}

}  // namespace app
