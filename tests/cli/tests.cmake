# The console tool's tests call its commands in-process (library nalo_cli) and, on Windows,
# also start the real NaloZerArezCli.exe.
file(GLOB nalo_cli_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
foreach(f IN LISTS nalo_cli_tests)
  get_filename_component(stem ${f} NAME_WE)
  if(TARGET cli.${stem})
    target_link_libraries(cli.${stem} PRIVATE nalo_cli)
    target_compile_definitions(cli.${stem} PRIVATE
      NALO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" NALO_CLI_EXE="${CMAKE_BINARY_DIR}/bin/NaloZerArezCli.exe")
    add_dependencies(cli.${stem} NaloZerArezCli)
  endif()
endforeach()
nalo_test_in_win32_prefix(cli.cli_analyze_win_test)
nalo_test_in_win32_prefix(cli.cli_facts_win_test)
if(TARGET cli.cli_update_win_test)
  set_tests_properties(cli.cli_update_win_test PROPERTIES RESOURCE_LOCK nalo_update_server)
endif()
# The system analysis with the maker's hardware stood in for: the CAN simulator driver, the LIN
# library beside the tool and the maker's service are shared with the bus and service tests.
if(TARGET cli.cli_system_win_test)
  add_dependencies(cli.cli_system_win_test nalo_cansim_drivers nalo_jlinapi_sims)
  set_tests_properties(cli.cli_system_win_test PROPERTIES RESOURCE_LOCK "nalo_cansim;nalo_jlinapi;nalo_services")
endif()
