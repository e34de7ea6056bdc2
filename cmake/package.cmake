# The Debian package (cpack -G DEB): the program, its manual page, the
# README and the example data file, and the tio library for programmers.
# The version is the project's; the dependencies are the libraries the
# program links, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME diffthread)
set(CPACK_PACKAGE_VENDOR "diffthread maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The lines are kept as they are, below 80 characters as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "\
diffthread finds, among the threads that a lathe's screw-cutting gear can
cut, the pair whose differential pitch comes closest to the one wanted, and
works out the nut thicknesses, the turns and the thread lengths for it.
The threads are read from VARNOSKE.DAT in the current directory; an example
file is in /usr/share/doc/diffthread. diffgears lists the threads that a
lathe's change gears cut, from a short description of the lathe, and writes
them as such a file. The package also holds tio, the typed
console library that asks the program's questions, for CMake's
find_package(tio).")
set(CPACK_STRIP_FILES ON)

# The changelog's newest entry names the version by hand, as the manual
# page does; it must move with the project's.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog diffthread_changelog_top LIMIT_COUNT 1)
if(NOT diffthread_changelog_top MATCHES "^diffthread \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog does not begin with version ${PROJECT_VERSION}: ${diffthread_changelog_top}")
endif()

if(NOT DEFINED CPACK_DEBIAN_PACKAGE_MAINTAINER)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "diffthread maintainers <maintainers@users.noreply.c-seed-fcce2635.example>")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# diffthread_1.0.0_amd64.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
