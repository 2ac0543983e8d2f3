# `cmake --install`: the quelvaro command in bin/, its data in share/quelvaro/
# (where the command looks for it, beside its bin folder), the docs in
# share/doc/quelvaro/. Whole data folders are installed, whatever they hold.
install(TARGETS quelvaro RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/assets DESTINATION share/quelvaro)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/demo-live.script ${CMAKE_SOURCE_DIR}/scripts/demo.script
        DESTINATION share/quelvaro/scripts)
if(TARGET demo_clip)
  install(FILES ${CMAKE_BINARY_DIR}/demo/demo_clip.mp4 DESTINATION share/quelvaro/demo)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/quelvaro)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/quelvaro/docs)
