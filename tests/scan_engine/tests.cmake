# A folder tree with Unix links that point back up, for the walk's loop test under Wine
# (Wine cannot create junctions; it shows Unix links to folders as reparse points).
if(WIN32 AND TARGET scan_engine.file_scanner_win_test)
  set(scanner_loop_dir ${CMAKE_BINARY_DIR}/scanner-loop)
  add_test(NAME scan_engine.link_tree COMMAND sh -c
    "rm -rf '${scanner_loop_dir}' && mkdir -p '${scanner_loop_dir}/a/b' && touch '${scanner_loop_dir}/a/b/inside.dll' && ln -s .. '${scanner_loop_dir}/a/b/up' && ln -s '${scanner_loop_dir}' '${scanner_loop_dir}/a/root'")
  set_tests_properties(scan_engine.link_tree PROPERTIES FIXTURES_SETUP scanner_loop)
  set_tests_properties(scan_engine.file_scanner_win_test PROPERTIES FIXTURES_REQUIRED "wine;scanner_loop"
    ENVIRONMENT_MODIFICATION "NALO_SCANNER_LOOP=set:Z:${scanner_loop_dir}")
endif()

# Also in a pure 32-bit prefix, where the walk keeps the file-system redirection as it is.
if(TARGET scan_engine.file_scanner_win_test)
  nalo_test_in_win32_prefix(scan_engine.file_scanner_win_test)
endif()

