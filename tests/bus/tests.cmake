# The CAN simulator's request logic answers the access layer in-process in every test
# program (tests/support/can_sim.h); on Windows it also runs as a kernel driver.
target_sources(nalo_test_support PRIVATE ${CMAKE_SOURCE_DIR}/tools/cansim/cansim.c)
target_include_directories(nalo_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tools)
