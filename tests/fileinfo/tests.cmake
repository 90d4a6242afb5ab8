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
  # System DLLs differ between the WOW64 and the pure 32-bit prefix.
  nalo_test_in_win32_prefix(fileinfo.version_resource_win_test)
  foreach(t fileinfo.file_facts_win_test fileinfo.version_resource_win_test analysis.file_record_test)
    if(TARGET ${t})
      add_dependencies(${t} ${nalo_facts_targets})
    endif()
  endforeach()
endif()

# ---- Version resources: the same fixture modules for the native tests ----------------------
# Built with the i686 mingw-w64 resource compiler and linker into file_facts_fixtures/ beside the
# native test programs, so the portable reader is tried on what a real tool chain writes.
if(NOT WIN32)
  find_program(NALO_MINGW_CC i686-w64-mingw32-gcc)
  find_program(NALO_MINGW_WINDRES i686-w64-mingw32-windres)
  if(NALO_MINGW_CC AND NALO_MINGW_WINDRES AND TARGET fileinfo.version_resource_test)
    set(nalo_native_facts ${CMAKE_CURRENT_BINARY_DIR}/file_facts_fixtures)
    set(nalo_facts_src ${CMAKE_CURRENT_LIST_DIR}/fixtures)
    set(nalo_native_facts_files)
    # name, resource script (or NONE), source, link flags
    foreach(fixture "facts_ver_en.dll|facts_ver_en|facts_fixture.c|-shared"
                 "facts_ver_de.dll|facts_ver_de|facts_fixture.c|-shared"
                 "facts_ver_notrans.dll|facts_ver_notrans|facts_fixture.c|-shared"
                 "facts_nover.dll|NONE|facts_fixture.c|-shared"
                 "facts_ver_app.exe|facts_ver_en|facts_fixture_app.c|-municode")
      string(REPLACE "|" ";" parts "${fixture}")
      list(GET parts 0 out)
      list(GET parts 1 rc)
      list(GET parts 2 src)
      list(GET parts 3 flags)
      set(objects)
      set(commands)
      if(NOT rc STREQUAL "NONE")
        set(res ${nalo_native_facts}/${out}.res.o)
        list(APPEND commands COMMAND ${NALO_MINGW_WINDRES} ${nalo_facts_src}/${rc}.rc -O coff -o ${res})
        list(APPEND objects ${res})
      endif()
      add_custom_command(
        OUTPUT ${nalo_native_facts}/${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${nalo_native_facts}
        ${commands}
        COMMAND ${NALO_MINGW_CC} ${flags} -s -o ${nalo_native_facts}/${out} ${nalo_facts_src}/${src} ${objects}
        DEPENDS ${nalo_facts_src}/${src} ${nalo_facts_src}/facts_ver_en.rc ${nalo_facts_src}/facts_ver_de.rc
                ${nalo_facts_src}/facts_ver_notrans.rc
        VERBATIM)
      list(APPEND nalo_native_facts_files ${nalo_native_facts}/${out})
    endforeach()
    add_custom_target(file_facts_native_fixtures DEPENDS ${nalo_native_facts_files})
    add_dependencies(fileinfo.version_resource_test file_facts_native_fixtures)
    if(TARGET analysis.file_record_test)
      add_dependencies(analysis.file_record_test file_facts_native_fixtures)
    endif()
  endif()
endif()
