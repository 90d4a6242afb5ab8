# The control gallery (a tool for looking at the controls, not a test) builds with the
# Windows tests.
if(WIN32)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/gallery ${CMAKE_BINARY_DIR}/tools/gallery)
  # They change the prefix's pixels per inch while their child processes run: nothing else
  # may start in the prefix meanwhile.
  set_tests_properties(controls.dpi_scaling_test controls.wizard_test PROPERTIES RUN_SERIAL TRUE)
endif()
