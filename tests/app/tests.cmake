# Application tests drive the real program code of library nalo_app.
foreach(t app.afx_tools_test app.admin_rights_test app.vista_font_upgrade_test app.program_test app.main_form_test
        app.summary_views_test app.main_form_dpi_test)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE nalo_app)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endforeach()

foreach(t app.program_test app.main_form_test)
  if(TARGET ${t})
    # Starts the real program, so it must be built first.
    add_dependencies(${t} NaloZerArez)
    target_compile_definitions(${t} PRIVATE NALO_PROGRAM_EXE="${CMAKE_BINARY_DIR}/bin/NaloZerArez.exe")
  endif()
endforeach()
nalo_test_in_win32_prefix(app.admin_rights_test)
nalo_test_in_win32_prefix(app.program_test)
nalo_test_in_win32_prefix(app.main_form_test)
# The window made in the test process finds the shipped definition beside the test program.
if(TARGET app.main_form_dpi_test)
  # It sets the screen's pixels per inch, which every program started meanwhile would see.
  set_tests_properties(app.main_form_dpi_test PROPERTIES RUN_SERIAL TRUE)
  add_custom_command(TARGET app.main_form_dpi_test POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/res/Data.def
            $<TARGET_FILE_DIR:app.main_form_dpi_test>/Data.def
    VERBATIM)
  # The licence text and the step-list picture are the program's resources.
  target_sources(app.main_form_dpi_test PRIVATE ${CMAKE_SOURCE_DIR}/src/app/res/content.rc)
  target_include_directories(app.main_form_dpi_test PRIVATE ${CMAKE_SOURCE_DIR}/src/app/res)
endif()
if(WIN32)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/tour ${CMAKE_BINARY_DIR}/tools/tour)
endif()
