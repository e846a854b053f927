# The hot kernels compiled again for wider instruction sets (common/kernel_isa.h):
# on x86-64 with GCC 12 or Clang 12 and later, in the optimised builds,
# unless the whole program is compiled for the build machine's processor.
# Not in the sanitizer builds nor unoptimised ones, where the compiler keeps
# shared helpers out of line (see the check below). Elsewhere the files
# *_v3.cpp and *_v4.cpp compile to nothing and the baseline kernels serve.
set(zorva_kernel_levels v3 v4)
set(zorva_kernel_variants OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT ZORVA_NATIVE AND
   NOT ZORVA_SANITIZE AND NOT ZORVA_FUZZ AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND
   ((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12) OR
    (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)))
  set(zorva_kernel_variants ON)
endif()

# zorva_add_kernel_variants(target kernel...): the object library `target`
# (built from its folder) compiles each kernel file `kernel`.cpp again as
# `kernel`_v3.cpp and `kernel`_v4.cpp, each into its own namespace; the
# target's files see ZORVA_KERNEL_VARIANTS=1 where the wider sets are built.
function(zorva_add_kernel_variants target)
  if(NOT zorva_kernel_variants)
    return()
  endif()
  target_compile_definitions(${target} PRIVATE ZORVA_KERNEL_VARIANTS=1)
  foreach(level ${zorva_kernel_levels})
    set(files "")
    foreach(kernel ${ARGN})
      list(APPEND files ${kernel}_${level}.cpp)
    endforeach()
    # Without cross-file optimisation: each object is then final, and its
    # symbols are checked below.
    set_source_files_properties(${files}
      TARGET_DIRECTORY ${target}
      PROPERTIES COMPILE_DEFINITIONS ZORVA_KERNEL_ISA=isa_${level}
                 COMPILE_OPTIONS "-march=x86-64-${level};-fno-lto")
  endforeach()
  # A kernel object for a wider set may define no code that another file can
  # define too (an inline function's or a template's copy) outside that set's
  # namespaces: the link keeps one copy for all callers, and a baseline
  # caller could then run instructions its processor lacks.
  set(objects "$<FILTER:$<TARGET_OBJECTS:${target}>,INCLUDE,_v[0-9]+\\.cpp\\.o(bj)?$>")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_kernel_symbols.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DOBJECTS=${objects}"
            -P ${PROJECT_SOURCE_DIR}/cmake/check_kernel_symbols.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${objects} ${PROJECT_SOURCE_DIR}/cmake/check_kernel_symbols.cmake
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(${target}_kernel_symbols ALL DEPENDS ${stamp})
endfunction()
