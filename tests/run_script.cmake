# Runs one scenario script in a fresh working folder (so that no defaults
# file of another run is read) and fails when the program's status is not
# the one expected. Lines at the head of a script may say:
#   # args: ...        arguments for the program ("{dir}": the script's folder)
#   # env: NAME=VALUE  the environment of the program
#   # folder: NAME     a folder of that name in the working folder
#   # status: N        the status expected (0 when not said)
#   # output: REGEX    what the program must print on standard error
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
set(extra_args "")
file(STRINGS ${SCRIPT} arg_lines REGEX "^# args:")
foreach(line ${arg_lines})
  string(REGEX REPLACE "^# args:[ ]*" "" line_args "${line}")
  string(REPLACE "{dir}" "${script_dir}" line_args "${line_args}")
  separate_arguments(line_args UNIX_COMMAND "${line_args}")
  list(APPEND extra_args ${line_args})
endforeach()
set(environment "")
file(STRINGS ${SCRIPT} env_lines REGEX "^# env:")
foreach(line ${env_lines})
  string(REGEX REPLACE "^# env:[ ]*" "" setting "${line}")
  list(APPEND environment "${setting}")
endforeach()
file(STRINGS ${SCRIPT} folder_lines REGEX "^# folder:")
foreach(line ${folder_lines})
  string(REGEX REPLACE "^# folder:[ ]*" "" folder "${line}")
  file(MAKE_DIRECTORY ${WORKDIR}/${folder})
endforeach()
set(expected_status 0)
file(STRINGS ${SCRIPT} status_lines REGEX "^# status:")
foreach(line ${status_lines})
  string(REGEX REPLACE "^# status:[ ]*" "" expected_status "${line}")
endforeach()
file(STRINGS ${SCRIPT} output_lines REGEX "^# output:")

# Nothing in a script waits for a person: a script that has not ended
# within this time hangs.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${environment} ${PROGRAM} ${extra_args} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE status
  ERROR_VARIABLE errors
  TIMEOUT 100)
message("${errors}")
if(NOT status STREQUAL expected_status)
  message(FATAL_ERROR "${SCRIPT} ended with status ${status}, expected ${expected_status}")
endif()
foreach(line ${output_lines})
  string(REGEX REPLACE "^# output:[ ]*" "" pattern "${line}")
  if(NOT errors MATCHES "${pattern}")
    message(FATAL_ERROR "${SCRIPT} did not say: ${pattern}")
  endif()
endforeach()
