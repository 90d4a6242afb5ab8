# Which sources belong to the portable core and which need Windows.
#   src/platform, src/app, src/controls: Windows only.
#   src/app holds the program's entry and is built by its own CMakeLists.
#   Elsewhere below src/: files whose name ends in _win.cpp are Windows only;
#   files whose name ends in _posix.cpp are the other side of such a seam and are left out
#   of the Windows build; all others are portable and must not include a Windows header.
#   The seams in NALO_CORE_SEAMS are the portable core's own access to the system (reading and
#   replacing files, the user's date conventions): both sides need nothing but the system's
#   own libraries, so the side for the platform being built belongs to the core, which then
#   links without the Windows layer. NALO_CORE_WINDOWS_FILES are further Windows sides of such
#   seams that live in src/platform because they need its handle wrappers (core stays below
#   platform).
#   Files ending in _start_win.cpp or _start_posix.cpp are start-up files, in no library: the
#   platform's answers they hand to the portable core before main runs would be dropped there,
#   as nothing refers to them. CMakeLists.txt compiles them into every program instead.
set(NALO_WINDOWS_ONLY_DIRS platform controls)
set(NALO_CORE_SEAMS core/file_replace fileinfo/file_access fileinfo/user_dates)
set(NALO_CORE_WINDOWS_FILES platform/file_bytes.cpp)

function(nalo_collect_sources out kind)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
  set(result)
  foreach(f IN LISTS all)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${f})
    string(REGEX MATCH "^[^/]+" top "${rel}")
    if(top STREQUAL "app" OR top STREQUAL "cli")
      continue()
    endif()
    if(WIN32 AND rel MATCHES "_posix\\.cpp$")
      continue()
    endif()
    if(rel MATCHES "_start_(win|posix)\\.cpp$")
      continue()
    endif()
    string(REGEX REPLACE "_win\\.cpp$" "" seam "${rel}")
    if(WIN32 AND rel IN_LIST NALO_CORE_WINDOWS_FILES)
      set(is_windows FALSE)
    elseif(top IN_LIST NALO_WINDOWS_ONLY_DIRS)
      set(is_windows TRUE)
    elseif(rel MATCHES "_win\\.cpp$" AND NOT (WIN32 AND seam IN_LIST NALO_CORE_SEAMS))
      set(is_windows TRUE)
    else()
      set(is_windows FALSE)
    endif()
    if((kind STREQUAL "WINDOWS" AND is_windows) OR (kind STREQUAL "PORTABLE" AND NOT is_windows))
      list(APPEND result ${f})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
