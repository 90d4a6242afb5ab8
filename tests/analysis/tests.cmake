# These tests read the shipped Data.def beside their executable.
foreach(t analysis.summary_status_test analysis.analyse_win_test analysis.analyse_steps_win_test)
  if(TARGET ${t})
    add_custom_command(TARGET ${t} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/res/Data.def
              $<TARGET_FILE_DIR:${t}>/Data.def
      VERBATIM)
  endif()
endforeach()
nalo_test_in_win32_prefix(analysis.settings_win_test)
nalo_test_in_win32_prefix(analysis.analyse_win_test)
nalo_test_in_win32_prefix(analysis.analyse_steps_win_test)
nalo_test_in_win32_prefix(analysis.analyse_system_win_test)

# The system step against the CAN simulator driver and the LIN library stand-in beside the test
# program, which the bus tests use as well; it also keeps the user's settings as TAnalyse does.
if(TARGET analysis.analyse_system_devices_win_test)
  add_dependencies(analysis.analyse_system_devices_win_test nalo_cansim_drivers nalo_jlinapi_sims)
  set_tests_properties(analysis.analyse_system_devices_win_test PROPERTIES
    RESOURCE_LOCK "nalo_cansim;nalo_jlinapi;nalo_user_settings_win64")
endif()
