# Every process header opens with a map of the process, after the line
# "// The process as a whole:", one entry per line (continued on the lines
# indented below it):
#   options: the cards and option records it reads, and what the run derives
#   state:   the member of the run state that holds the process ("member
#            groundwater"), and the other fields and records it uses
#   set-up:  the routines that read and set it up
#   steps:   the time-loop steps and the physics-table entries they call
#   booking: the booking routines its water and mass go through
#   close:   the routines that close its files and release its arrays
# Each name (a word with an underscore) is followed, in its entry, by the file
# that holds it in parentheses: "gw_solve, river_aquifer_exchange
# (model/process/groundwater.h)". This check reads every map and fails when an
# entry is missing, a named file does not exist, a routine of the set-up,
# steps, booking or close entries is not declared or defined in its file, or
# an option or state name does not appear in its file, or the state entry
# names no member ("member NAME") or a member that model_state
# (model/core/model_state.h) does not have.
# Run by CTest:
#   cmake -DSOURCE_DIR=<project> [-DHEADERS=<header,...>] -P header_maps.cmake
# HEADERS (paths below SOURCE_DIR) defaults to the process headers of the model.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "header_maps.cmake: SOURCE_DIR is not set")
endif()
string(REPLACE "," ";" HEADERS "${HEADERS}")
if(NOT HEADERS)
  set(HEADERS
    model/process/channel_routing.h
    model/process/evapotranspiration.h
    model/process/groundwater.h
    model/process/infiltration.h
    model/process/interception.h
    model/process/overland_flow.h
    model/process/pipe_network.h
    model/process/sacramento.h
    model/process/snow.h
    model/transport/channel_transport.h
    model/transport/overland_transport.h
    model/transport/transport_lifecycle.h)
endif()

set(map_keys options state set-up steps booking close)
set(routine_keys set-up steps booking close)
set(faults "")

# Checks the names of `pending` (entry `key` of `header`) against `path`.
function(check_names header key path pending)
  set(file ${SOURCE_DIR}/${path})
  if(NOT EXISTS ${file})
    list(APPEND faults "${header}: ${key} names ${path}, which does not exist")
    set(faults "${faults}" PARENT_SCOPE)
    return()
  endif()
  file(READ ${file} content)
  string(PREPEND content "\n")
  list(FIND routine_keys ${key} routine)
  foreach(name IN LISTS pending)
    if(routine GREATER -1)
      # A declaration or definition, or an entry of a table of routines: (*name)(
      set(pattern "[^A-Za-z0-9_]${name}[ \t]*\\(|\\(\\*${name}\\)[ \t]*\\(")
      set(what "routine")
    else()
      set(pattern "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
      set(what "name")
    endif()
    if(NOT content MATCHES "${pattern}")
      list(APPEND faults "${header}: ${key} names ${name}, but ${path} holds no ${what} of that name")
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

# Checks that the state entry names members of model_state.
function(check_members header text)
  set(file ${SOURCE_DIR}/model/core/model_state.h)
  file(READ ${file} content)
  string(REGEX MATCH "\nstruct model_state {[^}]*}" record "${content}")
  string(REGEX MATCHALL "member [a-z][a-z0-9_]*" named "${text}")
  if(NOT named)
    list(APPEND faults "${header}: state names no member of model_state (\"member NAME\")")
  endif()
  foreach(entry IN LISTS named)
    string(REGEX REPLACE "^member " "" member "${entry}")
    if(NOT record MATCHES "\n    [A-Za-z_:<>]+ ${member};")
      list(APPEND faults "${header}: state names member ${member}, which model_state does not have")
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

# Checks one entry's text: names, then the file that holds them.
function(check_entry header key text)
  if(key STREQUAL "state")
    check_members(${header} "${text}")
  endif()
  string(REPLACE ";" "," text "${text}")
  string(REGEX MATCHALL "\\([^()]*\\)|[^()]+" chunks "${text}")
  set(pending "")
  foreach(chunk IN LISTS chunks)
    if(chunk MATCHES "^\\(((model|common)/[A-Za-z0-9_/]+\\.(h|cpp))\\)$")
      set(path "${CMAKE_MATCH_1}")
      check_names(${header} ${key} ${path} "${pending}")
      set(pending "")
    else()
      string(REGEX REPLACE "(model|common)/[A-Za-z0-9_/]+\\.(h|cpp)" "" chunk "${chunk}")
      string(REGEX MATCHALL "[a-z][a-z0-9]*(_[a-z0-9]+)+" names "${chunk}")
      list(APPEND pending ${names})
    endif()
  endforeach()
  if(pending)
    list(JOIN pending ", " text)
    list(APPEND faults "${header}: ${key} names ${text} without the file that holds them")
  endif()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

foreach(header IN LISTS HEADERS)
  if(NOT EXISTS ${SOURCE_DIR}/${header})
    list(APPEND faults "${header}: no such header")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${header} lines)
  set(in_map FALSE)
  set(key "")
  set(seen "")
  foreach(line IN LISTS lines)
    if(NOT in_map)
      if(line STREQUAL "// The process as a whole:")
        set(in_map TRUE)
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^//   ")
      break()
    endif()
    set(entry FALSE)
    if(NOT line MATCHES "^//    " AND line MATCHES "^//   ([a-z-]+):(.*)$")
      set(entry TRUE)
    endif()
    if(entry)
      if(key)
        check_entry(${header} ${key} "${text}")
      endif()
      set(key "${CMAKE_MATCH_1}")
      set(text "${CMAKE_MATCH_2}")
      list(FIND map_keys ${key} known)
      if(known EQUAL -1)
        list(JOIN map_keys ", " keys)
        list(APPEND faults "${header}: the map has an entry '${key}', which is none of ${keys}")
      endif()
      list(APPEND seen ${key})
    else()
      string(REGEX REPLACE "^//[ \t]*" " " more "${line}")
      string(APPEND text "${more}")
    endif()
  endforeach()
  if(key)
    check_entry(${header} ${key} "${text}")
  endif()
  if(NOT in_map)
    list(APPEND faults "${header}: no map (a line \"// The process as a whole:\" and its entries)")
    continue()
  endif()
  foreach(wanted IN LISTS map_keys)
    list(FIND seen ${wanted} found)
    if(found EQUAL -1)
      list(APPEND faults "${header}: the map has no '${wanted}' entry")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Process header maps that are not true:\n  ${text}")
endif()
