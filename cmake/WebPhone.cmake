# The site's phone files, added once every other file of the site is in
# place (scripts/web/phone-site.py): phone.js and phone.css from web/phone/,
# the manifest and its icons, and the service worker with the site's version.
file(GLOB phone_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/phone/*)
add_custom_target(quelvaro_phone_site ALL
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web/phone-site.py ${site}
  DEPENDS quelvaro_site ${phone_files} ${CMAKE_SOURCE_DIR}/scripts/web/phone-site.py
  COMMENT "The site's phone files and its service worker")
