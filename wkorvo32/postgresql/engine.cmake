# The PostgreSQL engine's libraries, korvo_postgresql_client: libpq, and
# OpenSSL, since the engine waits on the socket itself and asks the TLS
# layer for what it has already read off it (wait.cpp).  On Windows, both
# as windows/build-server-engines.sh builds them into SERVER_DIR.
add_library(korvo_postgresql_client INTERFACE)
if(WIN32)
    add_dependencies(korvo_postgresql_client engine_servers)
    target_include_directories(korvo_postgresql_client INTERFACE ${SERVER_DIR}/include)
    target_link_libraries(korvo_postgresql_client INTERFACE
        ${SERVER_DIR}/lib/libpq.a ${SERVER_DIR}/lib/libssl.a ${SERVER_DIR}/lib/libcrypto.a
        ws2_32 secur32 crypt32 bcrypt)
else()
    pkg_check_modules(KORVO_LIBPQ REQUIRED IMPORTED_TARGET libpq)
    pkg_check_modules(KORVO_OPENSSL REQUIRED IMPORTED_TARGET openssl)
    target_link_libraries(korvo_postgresql_client INTERFACE PkgConfig::KORVO_LIBPQ PkgConfig::KORVO_OPENSSL)
endif()
