# Every header of the application's libraries compiled on its own: with
# FERRO_HEADER_CHECK=ON each header gets a generated source of its own that
# includes it twice (so that it needs nothing included before it and keeps
# its include guard), compiled without sanitizers or optimization into an
# object library per library, <library>_headers. The target header_check
# builds them all.
#
# The precompiled Qt headers and the unity batches hide an include a source
# forgot, since something before it brought the declaration in; these
# sources use neither. (FERRO_PCH=OFF with FERRO_UNITY=OFF compiles every
# .cpp on its own as well: tools/include-check.sh.)

option(FERRO_HEADER_CHECK "Compile each header of source/ on its own (target header_check)" OFF)
if(FERRO_HEADER_CHECK)
  add_custom_target(header_check)
endif()

# ferro_header_check(<library>): a source per header of <library>, called
# after the library has its sources and libraries.
function(ferro_header_check target)
  if(NOT FERRO_HEADER_CHECK)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers)
  set(checks)
  foreach(f ${sources})
    if(NOT f MATCHES "\\.h$")
      continue()
    endif()
    get_filename_component(abs ${f} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${abs})
    string(MAKE_C_IDENTIFIER "${rel}" id)
    # By a path relative to the generated source, as the unity batches, so
    # that a clone in another folder writes the same file.
    file(RELATIVE_PATH inc ${out} ${abs})
    set(check ${out}/${id}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "// ${rel} on its own.\n#include \"${inc}\"\n#include \"${inc}\"\n" @ONLY)
    list(APPEND checks ${check})
  endforeach()
  if(NOT checks)
    return()
  endif()
  add_library(${target}_headers OBJECT EXCLUDE_FROM_ALL ${checks})
  target_link_libraries(${target}_headers PRIVATE ${target} ${libs})
  # Not the build's sanitizers or optimization: only whether it compiles.
  set_target_properties(${target}_headers PROPERTIES
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    COMPILE_OPTIONS "-Wall;-Wextra;-O0;-g0")
  add_dependencies(header_check ${target}_headers)
endfunction()
