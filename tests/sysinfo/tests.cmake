# Probe program for the collector's Windows-version branches: the tests start it under a
# per-program Windows version of Wine (HKCU\Software\Wine\AppDefaults\nalo_system_probe.exe).
if(WIN32)
  nalo_add_probe(nalo_system_probe ${CMAKE_CURRENT_LIST_DIR}/system_probe.cpp sysinfo.system_control_win_test)
endif()
