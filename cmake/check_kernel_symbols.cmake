# Fails when an object of a kernel compiled for a wider instruction set
# (file name ending in _v3.cpp.o, _v4.cpp.o, ...) defines weak code (nm's
# type W: an inline function's or a template's copy) outside the namespaces
# of its set (isa_v3, isa_v3_inlines, ...). Weak data (type V, such as the
# type descriptions the sanitizers add) holds no instructions.
#   cmake -DNM=nm -DOBJECTS="a_v3.cpp.o;b_v4.cpp.o" -P check_kernel_symbols.cmake
if(NOT OBJECTS)
  message(FATAL_ERROR "check_kernel_symbols: no kernel objects given")
endif()
set(failed "")
foreach(object ${OBJECTS})
  string(REGEX MATCH "_(v[0-9]+)\\.cpp\\.o(bj)?$" level_match "${object}")
  set(own "isa_${CMAKE_MATCH_1}")
  execute_process(COMMAND ${NM} -C --defined-only ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "check_kernel_symbols: ${NM} failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line MATCHES "^[0-9a-fA-F]* +W +(.*)$")
      set(symbol "${CMAKE_MATCH_1}")
      if(NOT symbol MATCHES "${own}")
        string(APPEND failed "\n  ${object}: ${symbol}")
      endif()
    endif()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "Kernel objects compiled for a wider instruction set define shared code outside "
                      "their own namespace; give them internal linkage or move them to a baseline file:${failed}")
endif()
