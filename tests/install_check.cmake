# Installs the build into PREFIX and checks what a desktop needs is there.
include("${CMAKE_CURRENT_LIST_DIR}/installed_program.cmake")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
check_installed_program("${PREFIX}" "the install")
# The README's removal (run from the checkout, on build/install_manifest.txt)
# takes away every file the install put there.
execute_process(COMMAND sh -c "xargs -d '\\n' rm -f < install_manifest.txt"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result)
file(GLOB_RECURSE left "${PREFIX}/*")
if(NOT result EQUAL 0 OR left)
  message(FATAL_ERROR "the README's removal of the install left: ${left} (status ${result})")
endif()
file(REMOVE_RECURSE "${PREFIX}")
