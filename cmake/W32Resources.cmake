# w32_add_resources(target file.rc ...)
#
# Compiles each .rc file with windres into a standard .res, exactly as a
# Windows build would, and embeds the .res bytes in `target`: a generated
# source registers them with the layer at start-up, so FindResourceA and
# friends find them under the module's instance handle.
find_program(W32_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED)
find_program(W32_RC_PREPROCESSOR NAMES i686-w64-mingw32-gcc REQUIRED)

function(w32_add_resources target)
    set(embed_sources)
    foreach(rc IN LISTS ARGN)
        get_filename_component(rc_abs "${rc}" ABSOLUTE)
        get_filename_component(rc_dir "${rc_abs}" DIRECTORY)
        get_filename_component(rc_name "${rc_abs}" NAME_WE)
        file(RELATIVE_PATH rc_rel "${CMAKE_SOURCE_DIR}" "${rc_abs}")
        string(MAKE_C_IDENTIFIER "${rc_rel}" rc_id)
        set(res "${CMAKE_CURRENT_BINARY_DIR}/w32res/${rc_id}.res")
        set(cpp "${CMAKE_CURRENT_BINARY_DIR}/w32res/${rc_id}.cpp")
        add_custom_command(
            OUTPUT "${res}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/w32res"
            COMMAND ${W32_WINDRES} --preprocessor=${W32_RC_PREPROCESSOR} --preprocessor-arg=-E
                    --preprocessor-arg=-xc-header --preprocessor-arg=-DRC_INVOKED
                    --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${res}.d
                    --preprocessor-arg=-MT --preprocessor-arg=${res}
                    -c 65001 -I "${rc_dir}" -O res -i "${rc_abs}" -o "${res}"
            MAIN_DEPENDENCY "${rc_abs}"
            DEPFILE "${res}.d"
            COMMENT "windres ${rc_rel}"
            VERBATIM)
        add_custom_command(
            OUTPUT "${cpp}"
            COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${cpp} -DSYMBOL=${rc_id}
                    -P "${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake"
            DEPENDS "${res}" "${CMAKE_SOURCE_DIR}/cmake/EmbedResource.cmake"
            COMMENT "embed ${rc_rel}"
            VERBATIM)
        list(APPEND embed_sources "${cpp}")
    endforeach()
    target_sources(${target} PRIVATE ${embed_sources})
endfunction()
