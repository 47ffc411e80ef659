# Fails when a binary asks the dynamic loader for one of the libraries named: the unit tests
# check logic that needs neither widgets nor the web engine, and must run without them.
# Usage: cmake -DREADELF=readelf -DBINARY=file -DFORBIDDEN=regex -DEXPECTED=regex -P this
execute_process(COMMAND ${READELF} --dynamic ${BINARY}
                OUTPUT_VARIABLE dynamic_section RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${BINARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed_lines "${dynamic_section}")
set(needed)
foreach(line IN LISTS needed_lines)
    string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" library "${line}")
    list(APPEND needed ${library})
endforeach()
# A binary that needs nothing expected is one this script failed to read.
set(expected_found ${needed})
list(FILTER expected_found INCLUDE REGEX "${EXPECTED}")
if(NOT expected_found)
    message(FATAL_ERROR "${BINARY} needs nothing like ${EXPECTED}; it needs: ${needed}")
endif()
set(forbidden_found ${needed})
list(FILTER forbidden_found INCLUDE REGEX "${FORBIDDEN}")
if(forbidden_found)
    message(FATAL_ERROR "${BINARY} needs ${forbidden_found}")
endif()
message(STATUS "${BINARY} needs: ${needed}")
