# The MariaDB engine's library, korvo_mariadb_client: MariaDB Connector/C.
# On Windows, as windows/build-server-engines.sh builds it into SERVER_DIR.
add_library(korvo_mariadb_client INTERFACE)
if(WIN32)
    add_dependencies(korvo_mariadb_client engine_servers)
    target_include_directories(korvo_mariadb_client INTERFACE ${SERVER_DIR}/include ${SERVER_DIR}/include/mariadb)
    target_link_libraries(korvo_mariadb_client INTERFACE ${SERVER_DIR}/lib/libmariadbclient.a
        ws2_32 secur32 crypt32 bcrypt shlwapi)
else()
    pkg_check_modules(KORVO_MARIADB REQUIRED IMPORTED_TARGET libmariadb)
    target_link_libraries(korvo_mariadb_client INTERFACE PkgConfig::KORVO_MARIADB)
endif()
