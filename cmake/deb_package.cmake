# SPDX-License-Identifier: MIT
# "cpack -G DEB" in the build folder makes glimber-rw_<version>_<arch>.deb.
# The files only a Debian package has (the GDB start-up file, the changelog,
# compressed manuals) are laid out by deb_staging.cmake in CPack's staging tree,
# so that "cmake --install" into a prefix stays as it is.
set(CPACK_PACKAGE_NAME glimber-rw)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Seed 9e37b3c1 maintainers <maintainers@users.noreply.c-seed-9e37b3c1.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The commands need GDB, but the tool is of use on its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gdb)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnucobol3 | gnucobol")
# A static binary depends on nothing; a dynamic one on what dpkg-shlibdeps finds.
if(NOT glimber_static_link)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# No double quotes in here: CPack does not keep them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "COBOL data names near a source line, for GDB
glimber-rw prints the candidate data names of a line of a COBOL source file
and of the lines around it: the identifier-like words that are not COBOL
reserved words, leaving out comments and literals.

The package also gives every GDB session the glimber commands, which show
the data items near the current line, with their values as the program
would DISPLAY them, while a program compiled with cobc -g is debugged.
In GDB, help glimber lists them.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/conffiles
  ${PROJECT_SOURCE_DIR}/packaging/postinst
  ${PROJECT_SOURCE_DIR}/packaging/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_staging.cmake)
# Read by deb_staging.cmake, which runs inside cpack.
set(CPACK_GLIMBER_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_GLIMBER_STATIC ${glimber_static_link})
set(CPACK_GLIMBER_STRIP "${CMAKE_STRIP}")

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
