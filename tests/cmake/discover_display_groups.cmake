# Run after a display suite is built (cmake -P): lists its groups (gtest's test suites) without a
# display and writes a CTest file with one test per group, each on a test desktop of its own.
#
#   -DEXECUTABLE=  the suite's binary          -DOUTPUT=   the CTest file to write
#   -DPREFIX=      the tests' names' prefix    -DWRAPPER=  the test desktop's script
#   -DSKIP=        starts of the names of groups registered elsewhere, ';'-separated
#   -DEXCLUDE=     a gtest negative filter for the cases registered elsewhere (may be empty)
#   -DLABELS=      the tests' labels, ','-separated   -DTIMEOUT=  seconds each
execute_process(COMMAND ${EXECUTABLE} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE "," ";" labels "${LABELS}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    # A group's line starts in the first column and ends with its name and a dot.
    if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
        continue()
    endif()
    set(group ${CMAKE_MATCH_1})
    set(skipped FALSE)
    foreach(start IN LISTS SKIP)
        string(FIND "${group}" "${start}" at)
        if(at EQUAL 0)
            set(skipped TRUE)
        endif()
    endforeach()
    if(skipped)
        continue()
    endif()
    set(filter "${group}.*")
    if(EXCLUDE)
        string(APPEND filter "-${EXCLUDE}")
    endif()
    string(APPEND content
           "add_test([=[${PREFIX}.${group}]=] [=[${WRAPPER}]=] [=[${EXECUTABLE}]=] "
           "[=[--gtest_filter=${filter}]=])\n"
           "set_tests_properties([=[${PREFIX}.${group}]=] PROPERTIES LABELS [=[${labels}]=] "
           "TIMEOUT ${TIMEOUT})\n")
endforeach()
file(WRITE ${OUTPUT} "${content}")
