# The Debian package (`cpack -G DEB` in the build folder; scripts/test-install builds and checks it):
# velmor_VERSION_ARCH.deb with what the install rules lay out under /usr, the
# binary stripped, its library dependencies found by dpkg-shlibdeps, and the
# font package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VERSION ${VELMOR_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmor developers <dev@velmor.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from dpkg-shlibdeps (SDL 2, SDL_ttf, libpng); the font
# the window's messages are drawn in is read from its file at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chaos-game fractal drawer driven by the mouse")
# The extended description; CPack puts the summary line before it and one
# space before each of its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmor shows a 640 x 350, 16-colour picture in a window. The user clicks up
to 15 points; Velmor then draws without end: from the current position it
picks one of the points at random, moves half-way toward it and plots one dot
in that point's colour. Three points grow the triangle of triangles; other
point sets grow other self-similar figures.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
