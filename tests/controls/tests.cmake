# The control gallery (a tool for looking at the controls, not a test) builds with the
# Windows tests.
if(WIN32)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/gallery ${CMAKE_BINARY_DIR}/tools/gallery)
endif()
