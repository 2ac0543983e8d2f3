# Warnings for the project's own targets; with QUELVARO_WERROR (CI's builds)
# every warning is an error.
function(quelvaro_warnings target)
  # -Wshadow=local is GCC's; clang (the fuzz build) has no such option.
  # Aggregates are built with only the members that matter and the rest take
  # their defaults, so a member left out is not a fault.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                         -Wnon-virtual-dtor -Wno-missing-field-initializers $<$<BOOL:${QUELVARO_WERROR}>:-Werror>)
endfunction()
