# The CAN simulator's request logic answers the access layer in-process in every test
# program (tests/support/can_sim.h); on Windows it also runs as a kernel driver.
target_sources(nalo_test_support PRIVATE ${CMAKE_SOURCE_DIR}/tools/cansim/cansim.c)
target_include_directories(nalo_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tools)

# Windows: the simulator as a kernel driver, which the bus tests install in their prefix.
# They share its device objects, so they never run at the same time.
if(WIN32)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/cansim ${CMAKE_BINARY_DIR}/tools/cansim)
  foreach(t bus.jcan_drv_win_test)
    add_dependencies(${t} nalo_cansim_drivers)
    set_tests_properties(${t} PROPERTIES RESOURCE_LOCK nalo_cansim)
  endforeach()
  nalo_test_in_win32_prefix(bus.jcan_drv_win_test)

  # The LIN library stand-in, which the LIN test places beside the test programs and in the
  # system folder while it runs.
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/jlinapi ${CMAKE_BINARY_DIR}/tools/jlinapi)
  add_dependencies(bus.jlin_library_win_test nalo_jlinapi_sims)
  set_tests_properties(bus.jlin_library_win_test PROPERTIES RESOURCE_LOCK nalo_jlinapi)
  set_tests_properties(bus.jcan_drv_win_test.win32prefix PROPERTIES RESOURCE_LOCK nalo_cansim)
endif()

# The maker-services test creates services under the maker's real service names.
if(WIN32)
  set_tests_properties(sysinfo.maker_products_win_test PROPERTIES RESOURCE_LOCK nalo_services)
endif()
