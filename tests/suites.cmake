# Writes one ctest entry per test suite of `binary` into `out`: a process per test case spent
# more of the suite's time starting (a sanitized start is a tenth of a second) than most cases.
#   cmake -D binary=… -D out=… -P suites.cmake
execute_process(COMMAND "${binary}" --gtest_list_tests OUTPUT_VARIABLE listing
  RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${binary} --gtest_list_tests failed (${status}):\n${listing}")
endif()
set(entries "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite is a line that does not start with a space: "Suite." or "Prefix/Suite.  # TypeParam".
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND entries
      "add_test([==[${suite}]==] [==[${binary}]==] [==[--gtest_filter=${suite}.*]==])\n")
  endif()
endforeach()
file(WRITE "${out}" "${entries}")
