# The registration of an end-to-end test module under CTest, the same for every
# face. The face's CMakeLists.txt sets, before registering:
#   VARNELO_E2E_FACE         the face's name (gtk, win32): tests are e2e.<face>.<name>
#   VARNELO_E2E_ENVIRONMENT  what the harness needs to know (see support/README.md)
#   VARNELO_E2E_TIMEOUT      seconds one module may take
find_program(VARNELO_PYTHON3 python3 REQUIRED)

# varnelo_e2e_test(NAME MODULE [WINDOW_MANAGER] [SCREEN WIDTHxHEIGHT]
#                  [ONLY TEST...] [EXCEPT TEST...]):
# the module's tests (ONLY those named, or all but those in EXCEPT) as one CTest
# entry, with openbox on its display when WINDOW_MANAGER is given, on a screen
# of that size when SCREEN is. An entry all
# of whose tests skipped is reported as skipped: register a case that may skip
# here (no Wine, no way to make a folder read-only) as an entry of its own.
function(varnelo_e2e_test name module)
  cmake_parse_arguments(E "WINDOW_MANAGER" "SCREEN" "ONLY;EXCEPT" ${ARGN})
  set(display ${CMAKE_SOURCE_DIR}/scripts/with-display)
  if(E_WINDOW_MANAGER)
    list(APPEND display --wm)
  endif()
  if(E_SCREEN)
    list(APPEND display --screen ${E_SCREEN})
  endif()
  # A network namespace of its own, where the portal's port is always free,
  # entered after the display is made (see scripts/private-network).
  list(APPEND display ${CMAKE_SOURCE_DIR}/scripts/private-network)
  set(selection)
  foreach(test IN LISTS E_ONLY)
    list(APPEND selection --only ${test})
  endforeach()
  foreach(test IN LISTS E_EXCEPT)
    list(APPEND selection --except ${test})
  endforeach()
  set(test_name e2e.${VARNELO_E2E_FACE}.${name})
  add_test(NAME ${test_name}
           COMMAND ${display} ${VARNELO_PYTHON3} -m e2e.run ${module} ${selection}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${test_name} PROPERTIES
    ENVIRONMENT "${VARNELO_E2E_ENVIRONMENT};VARNELO_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts/${name};PYTHONPATH=${CMAKE_SOURCE_DIR}/tests/e2e/support;PYTHONDONTWRITEBYTECODE=1"
    SKIP_RETURN_CODE 77 # e2e.run's SKIPPED
    RESOURCE_LOCK varnelo-e2e
    TIMEOUT ${VARNELO_E2E_TIMEOUT}
    LABELS e2e)
endfunction()

# The main window's own behaviour, a module every face shares
# (support/e2e/window_frame.py through the face's test_window_frame.py): with
# and without a window manager; minimizing needs one.
function(varnelo_e2e_window_frame_tests)
  varnelo_e2e_test(window_frame test_window_frame
                   EXCEPT test_the_minimize_button_minimizes_the_window)
  varnelo_e2e_test(window_frame.openbox test_window_frame WINDOW_MANAGER)
endfunction()
