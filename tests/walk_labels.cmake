# Run by ctest once the test programs' tests are discovered (tests/CMakeLists.txt adds it last to the
# test include files): every test of a file that walks random command sequences (one that includes
# rapidcheck, itself or through a header of the tests) gets the label "walk", in every program and
# run (plain, "pg.", "realinput."). `make test-long` runs them by that label with more cases and sets
# QUV_WALK_TIMEOUT (seconds), their time limit for that run. The sources are read when ctest starts,
# so a walk added to a file needs no new configure.
#
# Set before: QUV_TEST_SOURCES (tests/), QUV_TEST_LISTS (the discovered tests' files).

execute_process(COMMAND grep -rlE "#include <rapidcheck" "${QUV_TEST_SOURCES}" --include=*.cpp --include=*.h
                OUTPUT_VARIABLE quv_walk_files OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" quv_walk_files "${quv_walk_files}")
set(quv_walk_headers)
foreach(file IN LISTS quv_walk_files)
  if(file MATCHES "/([^/]+\\.h)$")
    string(REPLACE "." "\\." header "${CMAKE_MATCH_1}")
    list(APPEND quv_walk_headers "${header}")
  endif()
endforeach()
if(quv_walk_headers)
  list(JOIN quv_walk_headers "|" headers)
  execute_process(COMMAND grep -rlE "#include \"([^\"]*/)?(${headers})\"" "${QUV_TEST_SOURCES}" --include=*.cpp
                  OUTPUT_VARIABLE more OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" more "${more}")
  list(APPEND quv_walk_files ${more})
endif()

set(quv_walk_names)
foreach(file IN LISTS quv_walk_files)
  if(NOT file MATCHES "\\.cpp$")
    continue()
  endif()
  file(READ "${file}" text)
  string(REGEX MATCHALL "(TEST|TEST_F|TEST_P|RC_GTEST_PROP|RC_GTEST_FIXTURE_PROP)\\([ \t\r\n]*[A-Za-z0-9_]+,[ \t\r\n]*[A-Za-z0-9_]+"
         tests "${text}")
  foreach(test IN LISTS tests)
    string(REGEX REPLACE "^[A-Z_]+\\([ \t\r\n]*([A-Za-z0-9_]+),[ \t\r\n]*([A-Za-z0-9_]+)$" "\\1\\\\.\\2" name "${test}")
    list(APPEND quv_walk_names "${name}")
  endforeach()
endforeach()

if(quv_walk_names)
  list(REMOVE_DUPLICATES quv_walk_names)
  list(JOIN quv_walk_names "|" names)
  # A parameterised test is "Instance/Suite.Name/Parameter".
  set(quv_walk_pattern "^([A-Za-z0-9_]+/)?(${names})(/[A-Za-z0-9_]+)?$")
  foreach(list IN LISTS QUV_TEST_LISTS)
    if(NOT EXISTS "${list}")
      continue()
    endif()
    file(STRINGS "${list}" lines REGEX "^add_test\\(")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^add_test\\( *\\[(=*)\\[([^]]+)\\]=*\\] .*--gtest_filter=([^] ]+)")
        continue()
      endif()
      set(ctest_name "${CMAKE_MATCH_2}")
      if(NOT CMAKE_MATCH_3 MATCHES "${quv_walk_pattern}")
        continue()
      endif()
      set(labels walk)
      if(ctest_name MATCHES "^pg\\.")
        set(labels pg walk)
      elseif(ctest_name MATCHES "^realinput\\.")
        set(labels realinput walk)
      endif()
      set_tests_properties("${ctest_name}" PROPERTIES LABELS "${labels}")
      if(NOT "$ENV{QUV_WALK_TIMEOUT}" STREQUAL "")
        set_tests_properties("${ctest_name}" PROPERTIES TIMEOUT "$ENV{QUV_WALK_TIMEOUT}")
      elseif(ctest_name MATCHES "DesksOutageModelTest")
        # The outage walk stops and starts a server between its steps: about ten seconds a sequence
        # on an idle machine, several times that on two cores busy with the other tests.
        set_tests_properties("${ctest_name}" PROPERTIES TIMEOUT 1500)
      endif()
    endforeach()
  endforeach()
endif()
