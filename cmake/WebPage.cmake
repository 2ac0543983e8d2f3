# The page's program and the static site (BUILD/site): index.html and its
# glue (web/), the program (quelvaro.js, quelvaro.wasm) and its data
# (quelvaro.data, mounted at /quelvaro: scenes, assets, the demo scripts,
# the font).
set(site ${CMAKE_BINARY_DIR}/site)

# The labels' saved database, made by the page's own recogniser under node.
add_executable(make_label_database ${CMAKE_SOURCE_DIR}/tools/web/make_label_database.cpp)
target_link_libraries(make_label_database PRIVATE quelvaro_vision)
target_include_directories(make_label_database PRIVATE ${CMAKE_SOURCE_DIR})
quelvaro_warnings(make_label_database)
target_link_options(make_label_database PRIVATE -sENVIRONMENT=node -lnodefs.js -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/mount-site.js")
set(labels_db ${CMAKE_BINARY_DIR}/labels-db)
file(GLOB label_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/labels/*)
add_custom_command(OUTPUT ${labels_db}.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${labels_db}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${labels_db}
  COMMAND ${CMAKE_COMMAND} -E env NODE_OPTIONS=--no-experimental-fetch
          node $<TARGET_FILE:make_label_database> ${CMAKE_SOURCE_DIR}/assets ${labels_db}
  COMMAND ${CMAKE_COMMAND} -E touch ${labels_db}.made
  DEPENDS make_label_database ${label_files}
  COMMENT "Saving the labels' database for the page")
add_custom_target(label_database DEPENDS ${labels_db}.made)
file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/host/web/*.cpp)
add_executable(quelvaro_page ${page_sources})
target_link_libraries(quelvaro_page PRIVATE quelvaro_app)
quelvaro_warnings(quelvaro_page)
# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(quelvaro_page PRIVATE -Wno-dollar-in-identifier-extension)
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${font})
  message(FATAL_ERROR "${font} is missing: run scripts/web/install-packages.sh")
endif()
# (SHELL: keeps CMake from merging the repeated option.)
set(page_data
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/quelvaro/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/quelvaro/assets"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scripts/demo-live.script@/quelvaro/scripts/demo-live.script"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scripts/demo.script@/quelvaro/scripts/demo.script"
  "SHELL:--preload-file ${font}@/quelvaro/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${labels_db}@/quelvaro/labels-db")
target_link_options(quelvaro_page PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1
  -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','callMain']" ${page_data})
set_target_properties(quelvaro_page PROPERTIES OUTPUT_NAME quelvaro SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${site})
# The data goes into the link step: a changed scene or asset links again.
file(GLOB_RECURSE page_data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/* ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET quelvaro_page APPEND PROPERTY LINK_DEPENDS ${page_data_files} ${labels_db}.made)
add_dependencies(quelvaro_page label_database)

file(GLOB page_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
add_custom_target(quelvaro_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${site}/
  DEPENDS quelvaro_page ${page_files}
  COMMENT "The site's page and glue")

# The recogniser's cost per frame under node (bench/web/), beside the desktop's.
add_executable(recognition_cost ${CMAKE_SOURCE_DIR}/bench/web/recognition_cost.cpp)
target_link_libraries(recognition_cost PRIVATE quelvaro_vision)
quelvaro_warnings(recognition_cost)
target_link_options(recognition_cost PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set_target_properties(recognition_cost PROPERTIES EXCLUDE_FROM_ALL ON)

include(${CMAKE_CURRENT_LIST_DIR}/WebPhone.cmake)
