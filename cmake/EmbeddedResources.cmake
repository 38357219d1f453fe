# varnelo_embedded_resources(SOURCE_VARIABLE BASENAME COMMENT ENTRY...):
# a C++ source, BASENAME.cpp in the current binary folder, that compiles the
# files of ENTRY (NAME|TYPE|LANGUAGE|FILE, FILE a full path) into the program
# and registers them as its embedded resources (written by
# EmbedResources.cmake at build time, again whenever a file changes). Its path
# goes into SOURCE_VARIABLE.
set(VARNELO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)

function(varnelo_embedded_resources source_variable basename comment)
  set(entries ${ARGN})
  set(files "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^.*[|]" "" file "${entry}")
    list(APPEND files "${file}")
  endforeach()
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${basename}_manifest.cmake)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "set(EMBEDDED_RESOURCES \"${entries}\")\n" @ONLY)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${basename}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DOUTPUT=${source} -P ${VARNELO_EMBED_SCRIPT}
    DEPENDS ${files} ${manifest} ${VARNELO_EMBED_SCRIPT}
    COMMENT "${comment}"
    VERBATIM)
  set(${source_variable} ${source} PARENT_SCOPE)
endfunction()
