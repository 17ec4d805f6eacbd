# The SQLite engine's library, korvo_sqlite_client.
#
# On Linux, SQLite from Debian's source package, built into the library
# with the schema's name hash uncapped (SQLITE_MALLOC_SOFT_LIMIT=0): the
# packaged library caps it at 64 buckets, so that opening a schema of n
# tables costs n*n/128 name comparisons.  HAVE_USLEEP lets a wait for a lock
# retry within milliseconds, not whole seconds.  Without the source
# package: the system library.  On Windows, the same source built with
# MinGW (windows/build-sqlite.sh into ENGINES_DIR).
add_library(korvo_sqlite_client INTERFACE)
option(WKORVO32_SQLITE_FROM_SOURCE "Build SQLite from Debian's source package" ON)
set(sqlite_fetched 1)
if(WIN32)
    add_dependencies(korvo_sqlite_client engine_sqlite)
    target_include_directories(korvo_sqlite_client INTERFACE ${ENGINES_DIR}/include)
    target_link_libraries(korvo_sqlite_client INTERFACE ${ENGINES_DIR}/lib/libsqlite3.a)
elseif(WKORVO32_SQLITE_FROM_SOURCE)
    set(sqlite_dir ${CMAKE_BINARY_DIR}/sqlite)
    execute_process(COMMAND ${WKORVO32_DIR}/../scripts/fetch-sqlite.sh ${sqlite_dir}
                    RESULT_VARIABLE sqlite_fetched ERROR_VARIABLE sqlite_why OUTPUT_QUIET)
    if(NOT sqlite_fetched EQUAL 0)
        message(STATUS "SQLite source package unavailable, using the system libsqlite3: ${sqlite_why}")
    endif()
endif()
if(NOT WIN32 AND sqlite_fetched EQUAL 0)
    add_library(korvo_sqlite STATIC ${sqlite_dir}/amalgamation/sqlite3.c)
    # Its own flags: not the project's warnings or sanitizers.
    set_target_properties(korvo_sqlite PROPERTIES COMPILE_OPTIONS "-O2;-g0;-w;${WKORVORS_HARDENING_COMPILE_OPTIONS}"
        C_VISIBILITY_PRESET hidden)
    target_compile_definitions(korvo_sqlite PRIVATE SQLITE_MALLOC_SOFT_LIMIT=0 SQLITE_THREADSAFE=1 HAVE_USLEEP=1
        SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DEFAULT_PCACHE_INITSZ=0
        SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS SQLITE_ENABLE_FTS4 SQLITE_ENABLE_FTS5
        SQLITE_ENABLE_RTREE SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ENABLE_MATH_FUNCTIONS
        SQLITE_ENABLE_COLUMN_METADATA SQLITE_SOUNDEX SQLITE_LIKE_DOESNT_MATCH_BLOBS
        SQLITE_MAX_VARIABLE_NUMBER=250000)
    target_include_directories(korvo_sqlite INTERFACE ${sqlite_dir}/amalgamation)
    target_link_libraries(korvo_sqlite INTERFACE m ${CMAKE_DL_LIBS} pthread)
    target_link_libraries(korvo_sqlite_client INTERFACE korvo_sqlite)
elseif(NOT WIN32)
    pkg_check_modules(KORVO_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
    target_link_libraries(korvo_sqlite_client INTERFACE PkgConfig::KORVO_SQLITE)
endif()
