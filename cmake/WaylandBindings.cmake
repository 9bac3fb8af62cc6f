# wayland_bindings(VARIABLE XML...): the C bindings of Wayland protocols, made by wayland-scanner
# at build time into the current binary folder's protocols/; VARIABLE gets the files to compile,
# and the folder is where their headers are.
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-scanner is needed (scripts/install-deps.sh gui)")
endif()
enable_language(C) # the generated code is C

function(wayland_bindings variable)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/protocols)
  file(MAKE_DIRECTORY ${folder})
  set(files "")
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${folder}/${name}-client-protocol.h ${folder}/${name}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${folder}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${folder}/${name}-protocol.c
      DEPENDS ${xml}
      COMMENT "Generating the ${name} protocol's bindings")
    list(APPEND files ${folder}/${name}-client-protocol.h ${folder}/${name}-protocol.c)
  endforeach()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()
