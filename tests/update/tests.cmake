# The update tests change the machine's UpdateServer value; so does the console tool's.
if(TARGET update.definition_update_win_test)
  set_tests_properties(update.definition_update_win_test PROPERTIES RESOURCE_LOCK nalo_update_server)
endif()
