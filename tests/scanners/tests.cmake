# The typed scanner also in a pure 32-bit prefix (its file-engine kinds walk there too).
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

# ---- Installed products: Windows Installer packages built with wixl -------------------------
# Modules with version resources (pm_<version>.dll) and the packages of tests/scanners/fixtures
# land in product_packages/ beside the test programs; the tests install them into their prefix
# with msiexec and remove them again. Nothing of this is kept in the repository.
if(WIN32)
  find_program(NALO_WIXL wixl REQUIRED)
  set(nalo_product_src ${CMAKE_CURRENT_LIST_DIR}/fixtures)
  set(NALO_PRODUCT_PACKAGES ${CMAKE_BINARY_DIR}/tests/product_packages)
  set(nalo_product_modules)
  foreach(version 4.2.1.7 4.2.1.0 1.0.0.3 4.3.0.2 4.3.0.0 2.0.0.5)
    string(REPLACE "." "_" stem "pm_${version}")
    string(REPLACE "." "," numbers "${version}")
    add_library(${stem} SHARED ${nalo_product_src}/product_module.c ${nalo_product_src}/product_module.rc)
    target_compile_definitions(${stem} PRIVATE NALO_FILE_VERSION=${numbers})
    set_target_properties(${stem} PROPERTIES PREFIX "" OUTPUT_NAME ${stem} RUNTIME_OUTPUT_DIRECTORY ${NALO_PRODUCT_PACKAGES})
    list(APPEND nalo_product_modules ${stem})
  endforeach()
  add_library(nalo_msi_partial SHARED ${nalo_product_src}/msi_partial.c)
  set_target_properties(nalo_msi_partial PROPERTIES PREFIX "" OUTPUT_NAME msi_partial
    RUNTIME_OUTPUT_DIRECTORY ${NALO_PRODUCT_PACKAGES})

  set(nalo_product_msis)
  foreach(package nw_alpha_421 nw_alpha_430 nw_beta_200)
    # wixl takes the files relative to its working folder.
    add_custom_command(
      OUTPUT ${NALO_PRODUCT_PACKAGES}/${package}.msi
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${nalo_product_src}/readme.txt ${NALO_PRODUCT_PACKAGES}/readme.txt
      COMMAND ${NALO_WIXL} -o ${package}.msi ${nalo_product_src}/${package}.wxs
      WORKING_DIRECTORY ${NALO_PRODUCT_PACKAGES}
      DEPENDS ${nalo_product_src}/${package}.wxs ${nalo_product_src}/readme.txt ${nalo_product_modules}
      COMMENT "Building the test package ${package}.msi"
      VERBATIM)
    list(APPEND nalo_product_msis ${NALO_PRODUCT_PACKAGES}/${package}.msi)
  endforeach()
  add_custom_target(nalo_product_packages DEPENDS ${nalo_product_msis} nalo_msi_partial)

  # They install and remove the same packages: one at a time per prefix. The analysis test also
  # clears the program's settings of the current user, which the wizard's tests share.
  foreach(t platform.msi_helper_test analysis.analyse_products_win_test cli.cli_products_win_test)
    if(TARGET ${t})
      add_dependencies(${t} nalo_product_packages)
      nalo_test_in_win32_prefix(${t})
      set_property(TEST ${t} APPEND PROPERTY RESOURCE_LOCK nalo_products_win64)
      set_property(TEST ${t}.win32prefix APPEND PROPERTY RESOURCE_LOCK nalo_products_win32)
    endif()
  endforeach()
  if(TARGET analysis.analyse_products_win_test)
    set_property(TEST analysis.analyse_products_win_test APPEND PROPERTY RESOURCE_LOCK nalo_user_settings_win64)
    set_property(TEST analysis.analyse_products_win_test.win32prefix APPEND PROPERTY RESOURCE_LOCK
      nalo_user_settings_win32)
  endif()
endif()
