# cmake -DTOLVAR=<tolvar> -DDATA=<folder> -P RemoteConfigRead.cmake
# The README's promise: remote_config.json in the data folder is read while the game starts and
# its values become the active remote configuration.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(WRITE "${DATA}/remote_config.json" "{\"level_config_3\": \"{\\\"initial_gold\\\": 777}\"}\n")
execute_process(COMMAND "${TOLVAR}" --headless --frames 120 --data-dir "${DATA}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tolvar failed (${rc}):\n${out}${err}")
endif()
if(NOT EXISTS "${DATA}/remote_config_state.json")
  message(FATAL_ERROR "remote_config.json was not read: no remote_config_state.json\n${err}")
endif()
file(READ "${DATA}/remote_config_state.json" state)
string(JSON value ERROR_VARIABLE missing GET "${state}" active values level_config_3)
if(missing OR NOT value MATCHES "initial_gold.*777")
  message(FATAL_ERROR "the value of remote_config.json is not active after start-up:\n${state}")
endif()
message(STATUS "active level_config_3: ${value}")
