# The web build (emcmake, emscripten): the libraries the layers link, under
# the target names the desktop's find_package calls give, so each layer's
# CMakeLists.txt is the same for both hosts. The C libraries come from
# scripts/web-deps.sh (QUELVARO_WEB_DEPS: its prefix); header-only Debian
# packages are used from /usr/include through a folder that links only them
# (the whole of /usr/include would bring glibc's headers in).
if(NOT QUELVARO_WEB_DEPS OR NOT EXISTS ${QUELVARO_WEB_DEPS}/.complete)
  message(FATAL_ERROR "QUELVARO_WEB_DEPS must name the prefix scripts/web-deps.sh built")
endif()
set(web_deps ${QUELVARO_WEB_DEPS})

set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(header nlohmann CLI tiny_gltf.h stb)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/web/install-packages.sh")
  endif()
  file(CREATE_LINK /usr/include/${header} ${web_headers}/${header} SYMBOLIC)
endforeach()

# Flags of every object and of the link: SIMD as the libraries were built,
# C++ exceptions caught (the scene and settings readers rely on them).
# <coroutine> is libc++ 13's experimental one (cmake/web-include/coroutine).
add_compile_options(-msimd128 -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)

function(web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDE)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
  if(ARG_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
  endif()
endfunction()

web_interface(nlohmann_json::nlohmann_json INCLUDE ${web_headers})
web_interface(CLI11::CLI11 INCLUDE ${web_headers})
web_interface(PkgConfig::UTF8PROC INCLUDE ${web_deps}/include LIBS ${web_deps}/lib/libutf8proc.a
              DEFINES UTF8PROC_STATIC)
web_interface(ZLIB::ZLIB INCLUDE ${web_deps}/include LIBS ${web_deps}/lib/libz.a)
web_interface(PNG::PNG INCLUDE ${web_deps}/include LIBS "${web_deps}/lib/libpng16.a;ZLIB::ZLIB")
web_interface(Freetype::Freetype INCLUDE ${web_deps}/include/freetype2
              LIBS "${web_deps}/lib/libfreetype.a;ZLIB::ZLIB")
# Single-threaded: the page runs on any static host, without the
# cross-origin isolation that WebAssembly threads need.
web_interface(Threads::Threads)
# Sound files are decoded by stb_vorbis (engine/host/web/StbSoundFile.cpp),
# whose implementation is compiled once here, without our warnings.
set(stb_vorbis_source ${CMAKE_BINARY_DIR}/web-stb-vorbis.cpp)
file(WRITE ${stb_vorbis_source} "#include <stb_vorbis.h>\n")
add_library(web_stb_vorbis STATIC ${stb_vorbis_source})
target_include_directories(web_stb_vorbis SYSTEM PUBLIC ${web_headers}/stb)
target_compile_options(web_stb_vorbis PRIVATE -w)
add_library(PkgConfig::SNDFILE ALIAS web_stb_vorbis)
# WebGL 2 is OpenGL ES 3.0 with the same headers; no EGL.
web_interface(PkgConfig::EGL)
web_interface(PkgConfig::GLES OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# tinygltf's implementation, which Debian ships as a shared library.
set(tinygltf_source ${CMAKE_BINARY_DIR}/web-tinygltf.cpp)
file(WRITE ${tinygltf_source} "#define TINYGLTF_IMPLEMENTATION\n#define STB_IMAGE_IMPLEMENTATION\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
add_library(web_tinygltf STATIC ${tinygltf_source})
target_include_directories(web_tinygltf SYSTEM PUBLIC ${web_headers} ${web_headers}/stb)
target_link_libraries(web_tinygltf PUBLIC nlohmann_json::nlohmann_json)
add_library(TinyGLTF::TinyGLTF ALIAS web_tinygltf)
set(TinyGLTF_VERSION "Debian libtinygltf-dev")

# OpenCV: its static modules in link order, then zlib; libpng reads the label images.
set(OpenCV_INCLUDE_DIRS ${web_deps}/include/opencv4)
set(OpenCV_LIBS)
foreach(module calib3d features2d video flann imgproc core)
  list(APPEND OpenCV_LIBS ${web_deps}/lib/libopencv_${module}.a)
endforeach()
list(APPEND OpenCV_LIBS PNG::PNG ZLIB::ZLIB)
set(QUELVARO_OPENCV_LIBS ${OpenCV_LIBS})
