# varnelo_add_portal_address(NAME URL)
# An object library NAME that holds only the portal address URL (a scheme and
# host with an optional port, no path). Programs link the program's objects and
# one such library; being objects, it is linked whatever its place on the line.
function(varnelo_add_portal_address name url)
  if(NOT url MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?/?$")
    message(FATAL_ERROR "The portal address must be a scheme and host with no path, "
                        "e.g. https://portal.example.com; got '${url}'")
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/forms/portal_address.cpp.in ${source} @ONLY)
  add_library(${name} OBJECT ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/forms)
endfunction()
