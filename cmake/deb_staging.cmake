# SPDX-License-Identifier: MIT
# Runs inside "cpack -G DEB" once the project is installed in the staging tree:
# adds what Debian asks of a package and what a plain install does not need.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(packaging "${CPACK_GLIMBER_PACKAGING_DIR}")
set(doc "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}")

find_program(GZIP gzip REQUIRED)
# -9 as Debian asks; -n leaves out the name and time, so the package is the
# same for the same sources.
function(gzip_in_place file)
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

# CPack strips the binary; the compiler's notes go too, as Debian's own
# packaging tools take them out.
if(CPACK_GLIMBER_STRIP)
  execute_process(COMMAND "${CPACK_GLIMBER_STRIP}" --remove-section=.comment --remove-section=.note
                          "${root}/usr/bin/glimber-rw" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_GLIMBER_STRIP} usr/bin/glimber-rw failed")
  endif()
endif()

file(GLOB_RECURSE manuals "${root}/usr/share/man/*")
foreach(manual IN LISTS manuals)
  if(NOT manual MATCHES "\\.gz$")
    gzip_in_place("${manual}")
  endif()
endforeach()

# The changelog is kept by hand; a package whose version it does not name
# would be refused by lintian, and rightly.
file(STRINGS "${packaging}/changelog" first_entry LIMIT_COUNT 1)
if(NOT first_entry MATCHES "^${CPACK_PACKAGE_NAME} \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${first_entry}\"; "
    "add an entry for ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION} at its top")
endif()
file(COPY "${packaging}/changelog" DESTINATION "${doc}")
gzip_in_place("${doc}/changelog")

# The byte code the install compiled is the machine's to make: the postinst
# script compiles it for the Python there, and dpkg does not own it.
file(GLOB_RECURSE caches LIST_DIRECTORIES true "${root}/usr/share/glimber/*")
foreach(cache IN LISTS caches)
  if(IS_DIRECTORY "${cache}" AND cache MATCHES "/__pycache__$")
    file(REMOVE_RECURSE "${cache}")
  endif()
endforeach()

# Loads the commands into every GDB session: Debian's GDB reads each script in
# /etc/gdb/gdbinit.d at start-up.
file(COPY "${packaging}/gdbinit.d/glimber-rw.py" DESTINATION "${root}/etc/gdb/gdbinit.d")

if(CPACK_GLIMBER_STATIC)
  file(COPY "${packaging}/lintian-overrides/glimber-rw" DESTINATION "${root}/usr/share/lintian/overrides")
endif()
