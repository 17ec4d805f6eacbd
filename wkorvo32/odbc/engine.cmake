# The ODBC engine's libraries, korvo_odbc_client: a driver manager
# (unixODBC on Linux, the system's ODBC32 on Windows), and threads for the
# session's own thread that makes the driver's calls (wait.cpp).
add_library(korvo_odbc_client INTERFACE)
if(WIN32)
    target_link_libraries(korvo_odbc_client INTERFACE odbc32)
else()
    pkg_check_modules(KORVO_ODBC REQUIRED IMPORTED_TARGET odbc)
    find_package(Threads REQUIRED)
    target_link_libraries(korvo_odbc_client INTERFACE PkgConfig::KORVO_ODBC Threads::Threads)
endif()
