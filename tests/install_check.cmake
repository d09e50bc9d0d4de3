# Installs the build into PREFIX and checks what a desktop needs is there.
include("${CMAKE_CURRENT_LIST_DIR}/installed_program.cmake")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
check_installed_program("${PREFIX}" "the install")
file(REMOVE_RECURSE "${PREFIX}")
