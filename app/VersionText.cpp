#include "app/VersionText.h"

#include <CLI/Version.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>
#include <png.h>
#include <sndfile.h>
#include <utf8proc.h>
#ifdef QUELVARO_HAS_LIVE
#include <opencv2/core/utility.hpp>
#endif

#include <sstream>

#ifndef QUELVARO_VERSION
#error "QUELVARO_VERSION comes from the project version (app/CMakeLists.txt)"
#endif

namespace app {
namespace {

std::string freetypeVersion() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return "unknown";
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);
    FT_Done_FreeType(library);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// "libsndfile-1.2.0" as "libsndfile 1.2.0".
std::string sndfileVersion() {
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
#endif
    text << "  FreeType " << freetypeVersion() << "\n";
    text << "  libpng " << png_get_libpng_ver(nullptr) << "\n";
    text << "  " << sndfileVersion() << "\n";
    text << "  utf8proc " << utf8proc_version() << "\n";
    text << "  tinygltf " << QUELVARO_TINYGLTF_VERSION << "\n";
    text << "  nlohmann/json " << NLOHMANN_JSON_VERSION_MAJOR << "." << NLOHMANN_JSON_VERSION_MINOR << "."
         << NLOHMANN_JSON_VERSION_PATCH << "\n";
    text << "  CLI11 " << CLI11_VERSION;
    return text.str();
}

}  // namespace app
