# The definition tests read the shipped Data.def beside their executable.
foreach(t definitions.definition_load_test definitions.definition_files_test definitions.definition_file_win_test)
  if(TARGET ${t})
    add_custom_command(TARGET ${t} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/res/Data.def $<TARGET_FILE_DIR:${t}>/Data.def
      VERBATIM)
  endif()
endforeach()
