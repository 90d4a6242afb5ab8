# Which sources belong to the portable core and which need Windows.
#   src/platform, src/app, src/controls: Windows only.
#   src/app holds the program's entry and is built by its own CMakeLists.
#   Elsewhere below src/: files whose name ends in _win.cpp are Windows only;
#   files whose name ends in _posix.cpp are the other side of such a seam and are left out
#   of the Windows build; all others are portable and must not include a Windows header.
set(NALO_WINDOWS_ONLY_DIRS platform controls)

function(nalo_collect_sources out kind)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  set(result)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
    string(REGEX MATCH "^[^/]+" top "${rel}")
    if(top STREQUAL "app" OR top STREQUAL "cli")
      continue()
    endif()
    if(top IN_LIST NALO_WINDOWS_ONLY_DIRS OR rel MATCHES "_win\\.cpp$")
      set(is_windows TRUE)
    else()
      set(is_windows FALSE)
    endif()
    if(WIN32 AND rel MATCHES "_posix\\.cpp$")
      continue()
    endif()
    if((kind STREQUAL "WINDOWS" AND is_windows) OR (kind STREQUAL "PORTABLE" AND NOT is_windows))
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
