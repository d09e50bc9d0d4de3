# A benchmark's command line: cmake -DPROGRAM=BENCHMARK -DREADME=README.md -P check_command_line.cmake
#
# The flags the README's benchmark command passes to every benchmark (the
# words after `then "$b"` in its `for b in build/bench/bench_*` line) are taken,
# and only listed with --benchmark_list_tests=true, which runs nothing; a
# misspelled Google Benchmark flag and a stray argument are refused with a
# message naming them and a non-zero status.

file(READ "${README}" readme)
if(NOT readme MATCHES "for b in build/bench/bench_\\*[^\n]*then[ ]+\"\\$b\"([^;\n]*);")
  message(FATAL_ERROR "the README has no benchmark command (for b in build/bench/bench_*; ... then \"$b\" ...)")
endif()
separate_arguments(readme_flags UNIX_COMMAND "${CMAKE_MATCH_1}")

execute_process(COMMAND "${PROGRAM}" ${readme_flags} --benchmark_list_tests=true
  RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT listed MATCHES "BM_")
  message(FATAL_ERROR "${PROGRAM} refuses the README's flags (${readme_flags}): status ${status}\n${said}${listed}")
endif()
message(STATUS "takes the README's flags: ${readme_flags}")

foreach(wrong --benchmark_min_tme=0.5s --benchmark_filtr=BM_ stray)
  execute_process(COMMAND "${PROGRAM}" ${readme_flags} ${wrong} --benchmark_list_tests=true
    RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE said)
  if(status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} takes ${wrong} without a word:\n${said}${listed}")
  endif()
  string(FIND "${said}" "${wrong}" named)
  if(named LESS 0)
    message(FATAL_ERROR "${PROGRAM} refuses ${wrong} without naming it:\n${said}")
  endif()
  message(STATUS "refuses ${wrong}")
endforeach()
