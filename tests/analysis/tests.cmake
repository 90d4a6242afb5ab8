# The status test reads the shipped Data.def beside its executable.
if(TARGET analysis.summary_status_test)
  add_custom_command(TARGET analysis.summary_status_test POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/res/Data.def
            $<TARGET_FILE_DIR:analysis.summary_status_test>/Data.def
    VERBATIM)
endif()
nalo_test_in_win32_prefix(analysis.settings_win_test)
nalo_test_in_win32_prefix(analysis.analyse_win_test)
