# Real executables for the platform tests: DLL and EXE from the project's i686 tool chain and
# from the x86_64 mingw-w64 compiler, placed in fileinfo_fixtures/ beside the test programs.
if(WIN32)
  set(nalo_platform_fixtures ${CMAKE_CURRENT_BINARY_DIR}/fileinfo_fixtures)
  set(nalo_fixture_src ${CMAKE_CURRENT_LIST_DIR}/fixtures)

  add_library(fileinfo_fixture_x86_dll SHARED ${nalo_fixture_src}/platform_fixture_lib.cpp)
  add_executable(fileinfo_fixture_x86_exe ${nalo_fixture_src}/platform_fixture_main.cpp)
  set_target_properties(fileinfo_fixture_x86_dll fileinfo_fixture_x86_exe PROPERTIES
    PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${nalo_platform_fixtures})
  set_target_properties(fileinfo_fixture_x86_dll PROPERTIES OUTPUT_NAME fixture_x86)
  set_target_properties(fileinfo_fixture_x86_exe PROPERTIES OUTPUT_NAME fixture_x86_app)
  target_link_options(fileinfo_fixture_x86_exe PRIVATE -municode)

  find_program(NALO_X64_CXX x86_64-w64-mingw32-g++-posix REQUIRED)
  add_custom_command(
    OUTPUT ${nalo_platform_fixtures}/fixture_x64.dll ${nalo_platform_fixtures}/fixture_x64_app.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${nalo_platform_fixtures}
    COMMAND ${NALO_X64_CXX} -shared -static -s -o ${nalo_platform_fixtures}/fixture_x64.dll
            ${nalo_fixture_src}/platform_fixture_lib.cpp
    COMMAND ${NALO_X64_CXX} -municode -static -s -o ${nalo_platform_fixtures}/fixture_x64_app.exe
            ${nalo_fixture_src}/platform_fixture_main.cpp
    DEPENDS ${nalo_fixture_src}/platform_fixture_lib.cpp ${nalo_fixture_src}/platform_fixture_main.cpp
    COMMENT "Building the x64 platform fixtures"
    VERBATIM)
  add_custom_target(fileinfo_fixtures_x64
    DEPENDS ${nalo_platform_fixtures}/fixture_x64.dll ${nalo_platform_fixtures}/fixture_x64_app.exe)

  # System DLLs differ between the WOW64 and the pure 32-bit prefix.
  nalo_test_in_win32_prefix(fileinfo.file_platform_win_test)
  add_dependencies(fileinfo.file_platform_win_test
    fileinfo_fixture_x86_dll fileinfo_fixture_x86_exe fileinfo_fixtures_x64)
endif()

# ---- File facts: modules with and without version resources -------------------------------
# Built into file_facts_fixtures/ beside the test programs: version 5.4.0.12 under 0409/04B0
# (as DLL and EXE), a DLL whose first translation is 0407/04E4, one without translation table
# and one without any version resource.
if(WIN32)
  set(nalo_facts_fixtures ${CMAKE_CURRENT_BINARY_DIR}/file_facts_fixtures)
  set(nalo_facts_src ${CMAKE_CURRENT_LIST_DIR}/fixtures)
  add_library(file_facts_ver_en SHARED ${nalo_facts_src}/facts_fixture.c ${nalo_facts_src}/facts_ver_en.rc)
  add_library(file_facts_ver_de SHARED ${nalo_facts_src}/facts_fixture.c ${nalo_facts_src}/facts_ver_de.rc)
  add_library(file_facts_ver_notrans SHARED ${nalo_facts_src}/facts_fixture.c ${nalo_facts_src}/facts_ver_notrans.rc)
  add_library(file_facts_nover SHARED ${nalo_facts_src}/facts_fixture.c)
  add_executable(file_facts_ver_app ${nalo_facts_src}/facts_fixture_app.c ${nalo_facts_src}/facts_ver_en.rc)
  target_link_options(file_facts_ver_app PRIVATE -municode)
  set(nalo_facts_targets file_facts_ver_en file_facts_ver_de file_facts_ver_notrans file_facts_nover
      file_facts_ver_app)
  foreach(t IN LISTS nalo_facts_targets)
    string(REPLACE "file_facts_" "facts_" out_name ${t})
    set_target_properties(${t} PROPERTIES PREFIX "" OUTPUT_NAME ${out_name}
      RUNTIME_OUTPUT_DIRECTORY ${nalo_facts_fixtures})
  endforeach()
  if(TARGET fileinfo.file_facts_win_test)
    add_dependencies(fileinfo.file_facts_win_test ${nalo_facts_targets})
  endif()
endif()
