# Probe program for the collector's Windows-version branches: the tests start it under a
# per-program Windows version of Wine (HKCU\Software\Wine\AppDefaults\nalo_system_probe.exe).
if(WIN32)
  add_executable(nalo_system_probe ${CMAKE_CURRENT_LIST_DIR}/system_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/test_manifest.rc)
  target_link_libraries(nalo_system_probe PRIVATE nalo_win)
  target_link_options(nalo_system_probe PRIVATE -municode)
  set_target_properties(nalo_system_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TARGET sysinfo.system_control_win_test)
    add_dependencies(sysinfo.system_control_win_test nalo_system_probe)
  endif()
endif()
