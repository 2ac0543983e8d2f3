# The app reads its data from share/quelvaro beside its bin folder. The build
# tree gets the same layout, made of links into the source tree and the demo
# clip's build folder, so build/app/quelvaro runs as the installed one does
# without a build path compiled in (tests/ is linked for the test programs).
set(quelvaro_build_data ${CMAKE_BINARY_DIR}/share/quelvaro)
file(MAKE_DIRECTORY ${quelvaro_build_data})
foreach(folder scenes assets scripts tests)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${quelvaro_build_data}/${folder} SYMBOLIC)
endforeach()
file(CREATE_LINK ${CMAKE_BINARY_DIR}/demo ${quelvaro_build_data}/demo SYMBOLIC)
