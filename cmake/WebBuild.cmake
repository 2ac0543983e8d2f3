# The browser build: the layers and the page's program, compiled with
# emscripten (emcmake; scripts/web.sh drives it). Tests, tools and
# benchmarks are the desktop's; the page is tested in a browser
# (tests/web/). Included by the top CMakeLists.txt instead of its desktop part.
set(QUELVARO_HOST web)
set(QUELVARO_OTHER_HOST desktop)
set(QUELVARO_SOURCE_DIR ${CMAKE_SOURCE_DIR})
include(cmake/WebDependencies.cmake)

add_subdirectory(engine)
add_subdirectory(platform)
# The page's camera and light sensor (platform/host/web/) call the glue through
# EM_ASM, whose JavaScript names its arguments $0, $1, ...
target_compile_options(quelvaro_live PRIVATE -Wno-dollar-in-identifier-extension)
add_subdirectory(experience)
add_subdirectory(show)
add_subdirectory(ui)
add_subdirectory(camera)
add_subdirectory(devtools)

# The app's library without the desktop's commands, window (SDL2), speakers
# and recordings (FFmpeg); the page's host (app/host/web/) stands in for them.
quelvaro_layer_library(quelvaro_app ${CMAKE_SOURCE_DIR}/app EXCLUDE "/main\\.cpp$" "/host/desktop/" "/host/web/"
  "/TrackCommand\\.cpp$" "/LabelCheckCommand\\.cpp$" "/VersionText\\.cpp$"
  "/live/LibraryConsoles\\.cpp$" "/live/VideoRecorder\\.cpp$" "/live/WindowView\\.cpp$"
  "/live/WindowInput\\.cpp$" "/live/PlayCommand\\.cpp$" "/live/DemoRun\\.cpp$" "/live/PicturesFolder\\.cpp$")
target_link_libraries(quelvaro_app PUBLIC quelvaro_experience quelvaro_show quelvaro_ui quelvaro_camera
  quelvaro_devtools quelvaro_platform quelvaro_engine quelvaro_vision quelvaro_live CLI11::CLI11
  PRIVATE nlohmann_json::nlohmann_json)
target_compile_definitions(quelvaro_app PUBLIC QUELVARO_HAS_LIVE=1)
include(cmake/WebPage.cmake OPTIONAL)
