# Runs the game with no display to reach and checks that it refuses with a hint.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          ${TOLVAR} --frames 1 --data-dir ${DATA}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc MATCHES "^[0-9]+$" OR rc EQUAL 0)
  message(FATAL_ERROR "expected a non-zero exit code, got '${rc}'\n${out}${err}")
endif()
if(NOT err MATCHES "use --headless, or run under a display / xvfb-run")
  message(FATAL_ERROR "expected the hint on stderr, got:\n${err}")
endif()
message(STATUS "exit ${rc}: ${err}")
