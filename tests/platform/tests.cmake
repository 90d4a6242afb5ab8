# Probe program for the operating-system helpers: the tests start it under a per-program
# Windows version of Wine (HKCU\Software\Wine\AppDefaults\nalo_os_probe.exe) and read what it prints.
if(WIN32)
  add_executable(nalo_os_probe ${CMAKE_CURRENT_LIST_DIR}/os_probe.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/test_manifest.rc)
  target_link_libraries(nalo_os_probe PRIVATE nalo_win)
  target_link_options(nalo_os_probe PRIVATE -municode)
  set_target_properties(nalo_os_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TARGET platform.os_info_test)
    add_dependencies(platform.os_info_test nalo_os_probe)
  endif()

  # Also in a pure 32-bit prefix, where the program is not under WOW64.
  foreach(t platform.os_info_test platform.wow64_fs_test platform.environment_test)
    if(TARGET ${t})
      nalo_test_in_win32_prefix(${t})
    endif()
  endforeach()
endif()
