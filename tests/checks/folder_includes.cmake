# Which model folders may include which: the physics (model/process) and the
# transport (model/transport) build on the run state and the shared code only,
# never on the readers, writers, calibration or the run driver (model/run);
# the writers (model/output) never include the run driver either: the driver
# calls them, not they it; model/core (the state, records, errors, cards and
# books) includes only model/core and common, in its headers and its sources
# alike. Run by CTest:
#   cmake -DSOURCE_DIR=<project> -P folder_includes.cmake
# Lists every include that breaks the rule and fails when there is one.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "folder_includes.cmake: SOURCE_DIR is not set")
endif()

set(faults "")

# Appends "file:line: include" to `faults` for each quoted include of `file`
# that matches `pattern` (mode FORBID) or does not match it (mode ONLY).
function(check_file file mode pattern)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(included "${CMAKE_MATCH_1}")
      set(fault FALSE)
      if(mode STREQUAL "FORBID" AND included MATCHES "${pattern}")
        set(fault TRUE)
      elseif(mode STREQUAL "ONLY" AND NOT included MATCHES "${pattern}")
        set(fault TRUE)
      endif()
      if(fault)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        list(APPEND faults "${rel}:${number}: ${included}")
      endif()
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

file(GLOB kernel_files ${SOURCE_DIR}/model/process/* ${SOURCE_DIR}/model/transport/*)
foreach(file IN LISTS kernel_files)
  if(file MATCHES "\\.(h|cpp)$")
    check_file(${file} FORBID "^model/(input|output|calibration|run)/")
  endif()
endforeach()

file(GLOB output_files ${SOURCE_DIR}/model/output/*)
foreach(file IN LISTS output_files)
  if(file MATCHES "\\.(h|cpp)$")
    check_file(${file} FORBID "^model/run/")
  endif()
endforeach()

file(GLOB core_files ${SOURCE_DIR}/model/core/*.h ${SOURCE_DIR}/model/core/*.cpp)
foreach(file IN LISTS core_files)
  check_file(${file} ONLY "^(model/core|common)/")
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes across the model's folders that break the layering:\n  ${text}")
endif()
