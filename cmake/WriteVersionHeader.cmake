# cmake -DWKORVORS_HEADER_DIR=DIR -P cmake/WriteVersionHeader.cmake: writes
# DIR/wkorvors_version.h from NEWS, for builds and checks outside CMake's
# own configure step.  Included by a project, it writes the header into
# ${CMAKE_BINARY_DIR}/generated.
include(${CMAKE_CURRENT_LIST_DIR}/Release.cmake)
if(NOT DEFINED WKORVORS_HEADER_DIR)
    set(WKORVORS_HEADER_DIR ${CMAKE_BINARY_DIR}/generated)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wkorvors_version.h.in ${WKORVORS_HEADER_DIR}/wkorvors_version.h @ONLY)
