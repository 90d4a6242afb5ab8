# Probe program for the operating-system helpers: the tests start it under a per-program
# Windows version of Wine (HKCU\Software\Wine\AppDefaults\nalo_os_probe.exe) and read what it prints.
if(WIN32)
  nalo_add_probe(nalo_os_probe ${CMAKE_CURRENT_LIST_DIR}/os_probe.cpp platform.os_info_test)

  # Also in a pure 32-bit prefix, where the program is not under WOW64.
  foreach(t platform.os_info_test platform.wow64_fs_test platform.environment_test)
    if(TARGET ${t})
      nalo_test_in_win32_prefix(${t})
    endif()
  endforeach()
endif()
