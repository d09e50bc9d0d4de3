# Runs one scenario script in a fresh working folder (so that no defaults
# file of another run is read) and fails when the program's status is not 0.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
# "{dir}" in the arguments stands for the script's own folder (fixtures).
get_filename_component(script_dir ${SCRIPT} DIRECTORY)
set(extra_args "")
file(STRINGS ${SCRIPT} arg_lines REGEX "^# args:")
foreach(line ${arg_lines})
  string(REGEX REPLACE "^# args:[ ]*" "" line_args "${line}")
  string(REPLACE "{dir}" "${script_dir}" line_args "${line_args}")
  separate_arguments(line_args UNIX_COMMAND "${line_args}")
  list(APPEND extra_args ${line_args})
endforeach()
execute_process(
  COMMAND ${PROGRAM} ${extra_args} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with status ${status}")
endif()
