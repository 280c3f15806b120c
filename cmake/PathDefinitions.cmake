# Folders compiled into the test and benchmark programs are written into a
# header that their sources are compiled with (-include), not passed as
# definitions: ccache makes paths under the source tree relative on the
# command line, so a definition naming a folder of another clone hashed the
# same, and that clone's object, with its folders in it, was reused (a test
# then read another work tree's fixtures). A header's text is hashed as it is.
function(kivrel_path_definitions target scope)
  set(text "#pragma once\n")
  foreach(definition IN LISTS ARGN)
    if(NOT definition MATCHES "^([A-Za-z0-9_]+)=(.*)$")
      message(FATAL_ERROR "kivrel_path_definitions: not NAME=value: ${definition}")
    endif()
    string(APPEND text "#define ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
  endforeach()
  set(header ${CMAKE_CURRENT_BINARY_DIR}/generated/${target}_paths.h)
  file(CONFIGURE OUTPUT ${header} CONTENT "${text}" @ONLY)
  target_compile_options(${target} ${scope} "SHELL:-include ${header}")
endfunction()
