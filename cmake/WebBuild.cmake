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
add_subdirectory(experience)
add_subdirectory(show)
add_subdirectory(ui)
add_subdirectory(camera)
add_subdirectory(devtools)

# The app's library without the desktop's commands and live loop (SDL2
# window and speakers, FFmpeg recordings); the page's program (app/host/web/)
# runs the live world itself.
quelvaro_layer_library(quelvaro_app ${CMAKE_SOURCE_DIR}/app EXCLUDE "/main\\.cpp$" "/app/live/"
  "/TrackCommand\\.cpp$" "/LabelCheckCommand\\.cpp$" "/VersionText\\.cpp$" "/host/desktop/" "/host/web/")
target_link_libraries(quelvaro_app PUBLIC quelvaro_experience quelvaro_show quelvaro_ui quelvaro_camera
  quelvaro_devtools quelvaro_platform quelvaro_engine CLI11::CLI11)
if(TARGET quelvaro_live)
  # Not yet: its camera source reads through OpenCV's videoio, which the page has not.
  set_target_properties(quelvaro_live PROPERTIES EXCLUDE_FROM_ALL ON)
endif()
include(cmake/WebPage.cmake OPTIONAL)
