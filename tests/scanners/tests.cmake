# A folder tree with Unix links that point back up, for the walk's loop test under Wine
# (Wine cannot create junctions; it shows Unix links to folders as reparse points).
if(WIN32 AND TARGET scanners.scanner_win_test)
  set(scanner_loop_dir ${CMAKE_BINARY_DIR}/scanner-loop)
  add_test(NAME scanners.link_tree COMMAND sh -c
    "rm -rf '${scanner_loop_dir}' && mkdir -p '${scanner_loop_dir}/a/b' && touch '${scanner_loop_dir}/a/b/inside.dll' && ln -s .. '${scanner_loop_dir}/a/b/up' && ln -s '${scanner_loop_dir}' '${scanner_loop_dir}/a/root'")
  set_tests_properties(scanners.link_tree PROPERTIES FIXTURES_SETUP scanner_loop)
  set_tests_properties(scanners.scanner_win_test PROPERTIES FIXTURES_REQUIRED "wine;scanner_loop"
    ENVIRONMENT_MODIFICATION "NALO_SCANNER_LOOP=set:Z:${scanner_loop_dir}")
endif()

# Also in a pure 32-bit prefix, where the walk keeps the file-system redirection as it is.
if(TARGET scanners.scanner_win_test)
  nalo_test_in_win32_prefix(scanners.scanner_win_test)
endif()

# The registry engine and the driver scanner: also where only one registry view exists and
# System32 is not redirected.
foreach(t scanners.reg_scanner_win_test scanners.driver_scanner_win_test)
  if(TARGET ${t})
    nalo_test_in_win32_prefix(${t})
  endif()
endforeach()
