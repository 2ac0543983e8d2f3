# `cpack -G DEB` in the build folder: a Debian package of what cmake/Install.cmake
# installs, under /usr, stripped. Its dependencies are read from the shared
# libraries the binary links (dpkg-shlibdeps), so it installs on a fresh
# Debian with `apt-get install ./quelvaro_VERSION_ARCH.deb`.
set(QUELVARO_PACKAGE_MAINTAINER "Quelvaro AR developers <packages@quelvaro.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quelvaro")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "augmented-reality shows on Morvena and Lunaro wine labels")
set(CPACK_PACKAGE_DESCRIPTION "Point a camera at the front label of a Morvena or Lunaro bottle: the label
is recognised and its show plays anchored on it, with guided panels in
Spanish and English, a photo button and light matching. Runs on a camera
or a video file in a desktop window; photos go to the pictures folder.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUELVARO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the linked libraries do not name them: EGL's Mesa
# vendor and its drivers (llvmpipe where there is no GPU), and the app's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
