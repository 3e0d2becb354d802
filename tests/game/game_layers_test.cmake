# The layer check of game/ against small trees: each case writes one include
# into a tree that is otherwise clean and runs the check on it.
#   cmake -DLAYERS=<game/layers.cmake> -DWORK=<scratch folder> -P game_layers_test.cmake
# With -DROOT=<game folder> it only runs the check (one case, in its own process).

cmake_minimum_required(VERSION 3.25)

if(DEFINED ROOT)
    include(${LAYERS})
    rewild_check_game_layers(${ROOT})
    return()
endif()

set(failures 0)
# check_case(<file below game/> <include line> <expected message, or "" for a pass>)
function(check_case file line expected)
    set(root ${WORK}/game)
    file(REMOVE_RECURSE ${WORK})
    file(WRITE ${root}/services/game_service.h "#include \"engine/scene/node.h\"\n")
    file(WRITE ${root}/systems/eco/eco_manager.h "#include \"game/services/game_service.h\"\n")
    file(WRITE ${root}/scenes/ui/ui.cpp
        "#include \"game/systems/eco/eco_manager.h\"\n#include \"game/services/game_service.h\"\n")
    file(WRITE ${root}/game_sim.cpp "#include \"game/scenes/ui/ui.h\"\n")
    file(APPEND ${root}/${file} "${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${LAYERS} -DROOT=${root} -P ${CMAKE_CURRENT_LIST_FILE}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REGEX REPLACE "[ \n]+" " " out "${out}")
    if(expected STREQUAL "")
        set(ok FALSE)
        if(rc EQUAL 0)
            set(ok TRUE)
        endif()
    else()
        string(FIND "${out}" "${expected}" at)
        set(ok FALSE)
        if(NOT rc EQUAL 0 AND at GREATER -1)
            set(ok TRUE)
        endif()
    endif()
    if(NOT ok)
        message(SEND_ERROR "${file} with '${line}': expected '${expected}', got (${rc}) ${out}")
    endif()
endfunction()

# Down and across a layer, the engine, a file of the same folder: all pass.
check_case(scenes/maps/level.cpp "#include \"game/scenes/ui/ui.h\"" "")
check_case(systems/eco/eco_object.cpp "#include \"eco_manager.h\"" "")
check_case(datas/audio/cue.cpp "#include <engine/core/log.h>" "")
# Up a layer, in either spelling and however indented.
check_case(services/save_manager.cpp "#include \"game/systems/eco/eco_manager.h\""
    "game/services/save_manager.cpp includes game/systems/eco/eco_manager.h: game/systems/ stands above game/services/ (the layers of game/: services < datas < systems < scenes)")
check_case(datas/SceneChanger/level_exit.cpp "#include <game/scenes/maps/level_base.h>"
    "game/datas/SceneChanger/level_exit.cpp includes game/scenes/maps/level_base.h: game/scenes/ stands above game/datas/")
check_case(systems/eco/eco_sim.cpp "  #  include \"game/datas/audio/audio_manager.h\"" "")
check_case(services/event_bus.h "  #  include \"game/datas/audio/audio_manager.h\""
    "game/datas/ stands above game/services/")
# The game's top files, and relative paths that could step round the rule.
check_case(scenes/maps/level_sim.cpp "#include \"game/game_sim.h\""
    "game/scenes/maps/level_sim.cpp includes game/game_sim.h, one of the game's top files")
check_case(systems/eco/eco_object.cpp "#include \"../../scenes/ui/ui.h\""
    "game/systems/eco/eco_object.cpp includes ../../scenes/ui/ui.h by a relative path")
