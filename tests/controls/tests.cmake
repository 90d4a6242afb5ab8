# The control gallery (a tool for looking at the controls, not a test) builds with the
# Windows tests.
if(WIN32)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/gallery ${CMAKE_BINARY_DIR}/tools/gallery)
  # It changes the prefix's pixels per inch while its child processes run: nothing else
  # may start in the prefix meanwhile.
  set_tests_properties(controls.dpi_scaling_test PROPERTIES RUN_SERIAL TRUE)
endif()
