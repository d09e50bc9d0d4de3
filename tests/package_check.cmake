# Makes the Debian package of the build in BUILD_DIR as its `package` target
# does (CPack with the build's CPackConfig.cmake), into WORKDIR, and checks
# it: named ktr58 at the project's VERSION, it installs the program, its
# desktop entry and its icon under /usr, names the Qt 6 libraries the window
# and printing need among its dependencies, and what it installs passes the
# same checks as an install of the build. CPack is run directly rather than
# through the build tool, so that the test never rebuilds what other tests
# are running; the build is complete when the tests run.
include("${CMAKE_CURRENT_LIST_DIR}/installed_program.cmake")
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORKDIR}"
                WORKING_DIRECTORY "${BUILD_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${said}")
endif()

file(GLOB debs "${WORKDIR}/ktr58_${VERSION}_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ktr58_${VERSION}_*.deb, found: '${debs}'\n${said}")
endif()
message(STATUS "checking ${debs}")

find_program(DPKG_DEB dpkg-deb REQUIRED)
function(field name out)
  execute_process(COMMAND "${DPKG_DEB}" --field "${debs}" ${name}
                  RESULT_VARIABLE result OUTPUT_VARIABLE value ERROR_VARIABLE said
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --field ${name} failed: ${said}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

field(Package package)
field(Version version)
field(Maintainer maintainer)
field(Description description)
field(Depends depends)
if(NOT package STREQUAL "ktr58")
  message(FATAL_ERROR "Package is '${package}', not ktr58")
endif()
if(NOT version STREQUAL "${VERSION}")
  message(FATAL_ERROR "Version is '${version}', not ${VERSION}")
endif()
if(NOT maintainer MATCHES "^[^<]+ <[^@>]+@[^>]+>$")
  message(FATAL_ERROR "Maintainer '${maintainer}' is no 'name <address>'")
endif()
if(NOT description MATCHES "KTR-58")
  message(FATAL_ERROR "Description does not name the KTR-58: '${description}'")
endif()
# Each dependency named on its own, with or without a version.
foreach(dep libqt6widgets6 libqt6printsupport6 libqt6gui6 qt6-qpa-plugins fonts-dejavu-core)
  if(NOT ", ${depends}," MATCHES ", ${dep}( \\([^)]*\\))?,")
    message(FATAL_ERROR "Depends does not name ${dep}: '${depends}'")
  endif()
endforeach()

execute_process(COMMAND "${DPKG_DEB}" --contents "${debs}"
                RESULT_VARIABLE result OUTPUT_VARIABLE contents ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed: ${said}")
endif()
foreach(entry "-rwxr-xr-x root/root +[0-9]+ [^\n]* \\./usr/bin/ktr58\n"
              "-rw-r--r-- root/root +[0-9]+ [^\n]* \\./usr/share/applications/ktr58\\.desktop\n"
              "-rw-r--r-- root/root +[0-9]+ [^\n]* \\./usr/share/icons/hicolor/scalable/apps/ktr58\\.svg\n")
  if(NOT contents MATCHES "${entry}")
    message(FATAL_ERROR "the package lacks ${entry}:\n${contents}")
  endif()
endforeach()
# Nothing but those three files (and their folders).
string(REGEX MATCHALL "\n-[^\n]*" files "\n${contents}")
list(LENGTH files count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the package holds ${count} files, not 3:\n${contents}")
endif()

set(unpacked "${WORKDIR}/unpacked")
execute_process(COMMAND "${DPKG_DEB}" --extract "${debs}" "${unpacked}" RESULT_VARIABLE result ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --extract failed: ${said}")
endif()
check_installed_program("${unpacked}/usr" "the package")
file(REMOVE_RECURSE "${WORKDIR}")
