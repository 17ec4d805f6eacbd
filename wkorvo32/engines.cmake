# The client library's engines, one folder each beside front/, in the order
# server names are tried.  Adding an engine is its folder and its word in
# this list: the library, its modules, the Windows build, the package, the
# tests and the fuzzers all read it.
set(WKORVO32_ENGINES sqlite odbc postgresql mariadb)

# The engines built into the library on Linux; every other engine is a
# module of its own beside it, libwkorvo32_<folder>.so, loaded on its first
# connection.  On Windows every engine is built into WKORVO32.DLL.
set(WKORVO32_BUILT_IN_ENGINES sqlite)
set(WKORVO32_MODULE_ENGINES ${WKORVO32_ENGINES})
list(REMOVE_ITEM WKORVO32_MODULE_ENGINES ${WKORVO32_BUILT_IN_ENGINES})

# Every engine folder has the same files:
#   engine.h         its private parts, and its entry, Connect(const Target &)
#   connect.cpp      the entry: opening a session and the connection's calls
#   listings.cpp     the listings
#   errors.cpp       native failures to the texts the caller sees
#   types.cpp        the engine's types to the sheet's codes
#   description.cpp  its name, the server names it claims (part of the library)
#   engine.cmake     its client libraries, as the interface target
#                    korvo_<folder>_client
set(WKORVO32_DIR ${CMAKE_CURRENT_LIST_DIR})

# The library's own sources: the front, the engines' common code, every
# engine's description, and the whole of the engines named (those built in).
function(wkorvo32_library_sources out)
    file(GLOB sources CONFIGURE_DEPENDS ${WKORVO32_DIR}/front/*.cpp ${WKORVO32_DIR}/engine_common/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/module_entry\\.cpp$")
    foreach(engine ${WKORVO32_ENGINES})
        if(engine IN_LIST ARGN)
            file(GLOB engine_sources CONFIGURE_DEPENDS ${WKORVO32_DIR}/${engine}/*.cpp)
            list(APPEND sources ${engine_sources})
        else()
            list(APPEND sources ${WKORVO32_DIR}/${engine}/description.cpp)
        endif()
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# An engine module's sources: its folder but the description, which the
# library holds, and the engines' common code with the modules' entry.
function(wkorvo32_module_sources out engine)
    file(GLOB sources CONFIGURE_DEPENDS ${WKORVO32_DIR}/${engine}/*.cpp ${WKORVO32_DIR}/engine_common/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/description\\.cpp$")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Writes dir/engine_list.h, from which front/engine_table.cpp makes the table
# the front walks: one line per engine, in order, saying whether it is
# built in (the names given) or a module.
function(wkorvo32_write_engine_list dir)
    set(lines "// Made by the build from WKORVO32_ENGINES (wkorvo32/engines.cmake).\n")
    foreach(engine ${WKORVO32_ENGINES})
        if(engine IN_LIST ARGN)
            string(APPEND lines "KORVO_BUILT_IN_ENGINE(${engine})\n")
        else()
            string(APPEND lines "KORVO_MODULE_ENGINE(${engine})\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${dir}/engine_list.h CONTENT "${lines}" @ONLY)
endfunction()

# Each engine's client libraries: korvo_<folder>_client.  A macro, so that
# what an engine.cmake finds stays in the directory that includes it.
macro(wkorvo32_add_engine_clients)
    foreach(engine ${WKORVO32_ENGINES})
        include(${WKORVO32_DIR}/${engine}/engine.cmake)
    endforeach()
endmacro()
