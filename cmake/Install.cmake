# `cmake --install`: the quelvaro command in bin/, its data in share/quelvaro/
# (where the command looks for it, beside its bin folder), the docs in
# share/doc/quelvaro/, and what a desktop needs: the launcher entry, the
# icon in the hicolor theme, the man page. Whole data folders are installed,
# whatever they hold.
install(TARGETS quelvaro RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/assets DESTINATION share/quelvaro)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/demo-live.script ${CMAKE_SOURCE_DIR}/scripts/demo.script
        DESTINATION share/quelvaro/scripts)
if(TARGET demo_clip)
  install(FILES ${CMAKE_BINARY_DIR}/demo/demo_clip.mp4 DESTINATION share/quelvaro/demo)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/quelvaro)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/quelvaro/docs)

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${packaging}/quelvaro.desktop DESTINATION share/applications)
install(FILES ${packaging}/quelvaro.svg DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${packaging}/icons/ DESTINATION share/icons)

# The man page is written from the built command's own help texts.
set(manpage ${CMAKE_BINARY_DIR}/packaging/quelvaro.1)
add_custom_command(OUTPUT ${manpage}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND bash ${packaging}/make-manpage.sh $<TARGET_FILE:quelvaro> ${manpage}
  COMMAND gzip -n -9 -f ${manpage}
  DEPENDS quelvaro ${packaging}/make-manpage.sh ${packaging}/manpage-description.roff ${packaging}/manpage-files.roff
  COMMENT "Writing the man page from the command's help")
add_custom_target(manpage ALL DEPENDS ${manpage}.gz)
install(FILES ${manpage}.gz DESTINATION share/man/man1)
