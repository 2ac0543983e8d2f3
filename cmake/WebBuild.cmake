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
add_subdirectory(app)
