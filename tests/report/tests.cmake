# The readers at the sizes that once took minutes: a linear reader needs seconds (under the
# sanitizers or Wine); the limit only ends a run that has gone quadratic.
if(TARGET report.outside_input_scale_test)
  set_tests_properties(report.outside_input_scale_test PROPERTIES TIMEOUT 240)
endif()
