# `cpack -G DEB` in a build folder packs what `cmake --install` installs, under
# /usr. The package's dependencies are read off the binary by dpkg-shlibdeps
# (dpkg-dev), so the package names the library versions of the machine it was
# built on.
set(CPACK_PACKAGE_NAME rewild)
set(CPACK_PACKAGE_VENDOR "The Rewild developers")
set(CPACK_PACKAGE_CONTACT "The Rewild developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pixel-art platform game about a robot and a swamp in two eras")
set(CPACK_PACKAGE_DESCRIPTION "A short 2D platform game: steer a small robot through levels \
that exist in a living past and a polluted future, switch between the eras and clean up \
the pollution to restore the future.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${REWILD_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
find_program(REWILD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(REWILD_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
