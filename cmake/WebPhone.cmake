# The site's phone files, added once every other file of the site is in
# place (scripts/web/phone-site.py): phone.js and phone.css from web/phone/,
# the manifest and its icons, and the service worker with the site's version.
file(GLOB phone_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/phone/*)
add_custom_target(quelvaro_phone_site ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web/phone-site.py ${site}
  DEPENDS quelvaro_site ${phone_files} ${CMAKE_SOURCE_DIR}/scripts/web/phone-site.py
  COMMENT "The site's phone files and its service worker")

# The recogniser's cost in a browser page (bench/web/phone-bench.sh): the
# same program as bench/web/recognition_cost.cpp with the labels and the
# clip's frames (QUELVARO_BENCH_FRAMES, made by the bench) packed with it.
if(QUELVARO_BENCH_FRAMES)
  add_executable(recognition_cost_page ${CMAKE_SOURCE_DIR}/bench/web/recognition_cost.cpp)
  target_link_libraries(recognition_cost_page PRIVATE quelvaro_vision)
  quelvaro_warnings(recognition_cost_page)
  target_link_options(recognition_cost_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/labels@/labels"
    "SHELL:--preload-file ${QUELVARO_BENCH_FRAMES}@/frames")
  set_target_properties(recognition_cost_page PROPERTIES EXCLUDE_FROM_ALL ON SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-page)
endif()
