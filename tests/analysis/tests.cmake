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
