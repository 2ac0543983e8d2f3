# Where the bundled data lives. Programs that read scenes, assets or test data
# straight from the source tree (tools, tests, benchmarks, the fuzz target)
# get it compiled in as QUELVARO_SOURCE_DIR; the layers and the shipped
# command find their data at run time (app/ProjectFolder.h).
set(QUELVARO_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR})

function(quelvaro_uses_source_tree target)
  target_compile_definitions(${target} PRIVATE QUELVARO_SOURCE_DIR="${QUELVARO_SOURCE_DIR}")
endfunction()
