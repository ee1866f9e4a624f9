# Fails when a source includes a header from a layer above its own.
# Run as: cmake -DROOT=<source dir> -P CheckLayers.cmake
#
# Engine knows only itself; Native stands on Engine; Runtime on Engine and Native; game data
# knows nothing of the battle or the interface; nothing outside App and its tests includes App.

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

# Each rule: folder, then the include prefixes it may not use.
set(rules
  "Engine|Native/,Runtime/,Game/,App/"
  "Native|Runtime/,Game/,App/"
  "Runtime|Game/,App/"
  "Game/Data|Game/Battle/,Game/UI/,App/"
  "Game|App/"
  "tools|App/"
  "bench|App/"
)

set(violations "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  string(REPLACE "," ";" parts "${parts}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 forbidden)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      foreach(prefix IN LISTS forbidden)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH shown "${ROOT}" "${source}")
          list(APPEND violations "${shown} includes ${header} (${folder} may not include ${prefix})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " shown "${violations}")
  message(FATAL_ERROR "${count} include(s) go up the layers:\n  ${shown}")
endif()
message(STATUS "layers: no include goes up")
