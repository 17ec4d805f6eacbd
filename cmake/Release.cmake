# The release, in one place for every build (Linux, Windows, packages).
#
# The version and its date are the first heading of NEWS,
# "wkorvors VERSION (YYYY-MM-DD)": the program's --version, the Debian
# package and its changelog, the AppStream release and the Windows
# modules' version resources and installer all read them from here.
# Whoever publishes the packages sets the maintainer below.
set(WKORVORS_MAINTAINER "The wkorvors developers <developers@wkorvors.org>")
set(WKORVORS_HOMEPAGE "https://wkorvors.org/")
set(WKORVORS_AUTHORS "The wkorvors developers")
set(WKORVORS_COPYRIGHT "Copyright (c) 2026-2027 ${WKORVORS_AUTHORS}")
# The Debian revision of the package of this upstream version.
set(WKORVORS_DEBIAN_REVISION 1)

get_filename_component(WKORVORS_NEWS ${CMAKE_CURRENT_LIST_DIR}/../NEWS ABSOLUTE)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${WKORVORS_NEWS})
endif()
file(STRINGS ${WKORVORS_NEWS} wkorvors_heading LIMIT_COUNT 1)
if(NOT wkorvors_heading MATCHES "^wkorvors ([0-9]+)\\.([0-9]+)\\.([0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    message(FATAL_ERROR "NEWS must begin with \"wkorvors X.Y.Z (YYYY-MM-DD)\", not \"${wkorvors_heading}\"")
endif()
set(WKORVORS_VERSION_MAJOR ${CMAKE_MATCH_1})
set(WKORVORS_VERSION_MINOR ${CMAKE_MATCH_2})
set(WKORVORS_VERSION_PATCH ${CMAKE_MATCH_3})
set(WKORVORS_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
set(WKORVORS_RELEASE_DATE ${CMAKE_MATCH_4})
