# varnelo_add_loopback_program(NAME PROGRAM PORT)
# A copy of the program target PROGRAM whose portal is http://127.0.0.1:PORT,
# for the demo, the end-to-end tests and the benchmarks. It links the very
# objects of the program (its entry point, varnelo_entry, and the application)
# with a portal address of its own; nothing is compiled again. The executable
# lands beside the program's, in the build tree's root.
include(${CMAKE_CURRENT_LIST_DIR}/PortalAddress.cmake)

function(varnelo_add_loopback_program name program port)
  if(NOT port MATCHES "^[1-9][0-9]*$" OR port GREATER 65535)
    message(FATAL_ERROR "VARNELO_LOOPBACK_PORT must be a port number; got '${port}'")
  endif()
  if(NOT TARGET ${program} OR NOT TARGET varnelo_entry)
    message(FATAL_ERROR "${name} copies ${program}, which this build does not define")
  endif()

  varnelo_add_portal_address(${name}_portal "http://127.0.0.1:${port}")
  add_executable(${name} $<TARGET_OBJECTS:varnelo_entry>)
  get_target_property(gui ${program} WIN32_EXECUTABLE)
  set_target_properties(${name} PROPERTIES
    WIN32_EXECUTABLE ${gui}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_libraries(${name} PRIVATE varnelo_app ${name}_portal)
endfunction()
