# The game's folders are layers, lowest first: the services and how services
# are found; the audio service and the scene flow; the ledger, the eco
# objects, the director, bindings, language and motion; the levels, the robot,
# the props and the screens. A file includes its own layer and those below it
# (and the engine), never a layer above it nor the game's own top files
# (game_sim, main), which sit above every layer; includes go from the
# repository root, never by a relative path that could step round the rule.
set(REWILD_GAME_LAYERS services datas systems scenes)

# Stops with one line naming the file, what it includes and the order of the
# layers at the first include of a file below `root` (the game/ folder) that
# points up.
function(rewild_check_game_layers root)
    string(JOIN " < " order ${REWILD_GAME_LAYERS})
    get_filename_component(top ${root}/.. ABSOLUTE)
    set(above ${REWILD_GAME_LAYERS})
    foreach(layer ${REWILD_GAME_LAYERS})
        list(POP_FRONT above)
        file(GLOB_RECURSE files ${root}/${layer}/*.h ${root}/${layer}/*.cpp)
        foreach(f ${files})
            file(RELATIVE_PATH rel ${top} ${f})
            file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\.?/|game/)")
            foreach(line ${includes})
                string(REGEX MATCH "[<\"][^>\"]*" target "${line}")
                string(SUBSTRING "${target}" 1 -1 target)
                string(REGEX MATCH "^game/([^/]+)/" folder "${target}")
                set(up "${CMAKE_MATCH_1}")
                if(NOT target MATCHES "^game/")
                    message(FATAL_ERROR "${rel} includes ${target} by a relative path; game code "
                        "includes from the repository root (the layers of game/: ${order})")
                elseif(NOT folder)
                    message(FATAL_ERROR "${rel} includes ${target}, one of the game's top files, "
                        "which stand above every layer of game/ (${order})")
                elseif(up IN_LIST above)
                    message(FATAL_ERROR "${rel} includes ${target}: game/${up}/ stands above "
                        "game/${layer}/ (the layers of game/: ${order})")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
