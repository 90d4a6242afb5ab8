# A DLL with a known version resource, built beside the test programs.
if(WIN32)
  add_library(nalo_version_fixture SHARED
    ${CMAKE_CURRENT_LIST_DIR}/fixture/version_fixture.c
    ${CMAKE_CURRENT_LIST_DIR}/fixture/version_fixture.rc)
  set_target_properties(nalo_version_fixture PROPERTIES
    PREFIX "" OUTPUT_NAME "nalo_version_fixture"
    RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:versions.file_version_win_test>)
  add_dependencies(versions.file_version_win_test nalo_version_fixture)
  nalo_test_in_win32_prefix(versions.file_version_win_test)
endif()
