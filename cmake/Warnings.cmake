# Warnings for the project's own targets.
function(quelvaro_warnings target)
  # -Wshadow=local is GCC's; clang (the fuzz build) has no such option.
  # Aggregates are built with only the members that matter and the rest take
  # their defaults, so a member left out is not a fault.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                         -Wnon-virtual-dtor -Wno-missing-field-initializers)
endfunction()

# A static library made of every .cpp below DIR (subfolders included, EXCLUDE
# regexes left out). A layer with no sources yet still gets a target.
function(quelvaro_layer_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # Patterns match the path inside the layer's folder ("/live/X.cpp"), so the
  # folders above it (a checkout named "host") never match.
  set(kept)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH inside ${dir} ${source})
    set(excluded FALSE)
    foreach(pattern IN LISTS ARG_EXCLUDE)
      if("/${inside}" MATCHES "${pattern}")
        set(excluded TRUE)
      endif()
    endforeach()
    if(NOT excluded)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(sources ${kept})
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${QUELVARO_SOURCE_DIR})
  target_compile_definitions(${name} PUBLIC QUELVARO_SOURCE_DIR="${QUELVARO_SOURCE_DIR}")
  quelvaro_warnings(${name})
endfunction()
