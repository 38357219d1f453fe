# varnelo_add_loopback_program(NAME PROGRAM PORT [OBJECTS obj...])
# A copy of the program target PROGRAM whose portal is http://127.0.0.1:PORT,
# for the demo, the end-to-end tests and the benchmarks. Only the forms see the
# address (forms/portal_address.h), so the forms and the start-up code above
# them are compiled again with their own copy of it; everything else is the
# program's. OBJECTS are the resource objects the program carries. The
# executable lands beside the program's, in the build tree's root.
function(varnelo_add_loopback_program name program port)
  cmake_parse_arguments(L "" "" "OBJECTS" ${ARGN})
  if(NOT port MATCHES "^[1-9][0-9]*$" OR port GREATER 65535)
    message(FATAL_ERROR "VARNELO_LOOPBACK_PORT must be a port number; got '${port}'")
  endif()

  set(VARNELO_PORTAL_URL "http://127.0.0.1:${port}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}-generated)
  configure_file(${CMAKE_SOURCE_DIR}/forms/portal_address.h.in ${generated}/portal_address.h
                 @ONLY)

  set(sources "")
  foreach(target IN ITEMS ${program} varnelo_app varnelo_forms)
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(directory ${target} SOURCE_DIR)
    foreach(source IN LISTS target_sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory})
      list(APPEND sources ${source})
    endforeach()
  endforeach()

  add_executable(${name} ${sources} ${L_OBJECTS})
  get_target_property(gui ${program} WIN32_EXECUTABLE)
  set_target_properties(${name} PROPERTIES
    WIN32_EXECUTABLE ${gui}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_include_directories(${name} PRIVATE
    ${generated} ${CMAKE_SOURCE_DIR}/forms ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(${name} PRIVATE vcl)
  # Sources the program generates in its own build (the Linux icon) come first.
  add_dependencies(${name} ${program})
endfunction()
