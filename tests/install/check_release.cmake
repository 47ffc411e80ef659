# The newest release in the metainfo must be the version being built, or software centres
# show a stale one.
file(READ ${METAINFO} metainfo)
string(REGEX MATCH "<release[^>]* version=\"([^\"]+)\"" found "${metainfo}")
if(NOT found)
    message(FATAL_ERROR "${METAINFO} lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "newest release in the metainfo is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
