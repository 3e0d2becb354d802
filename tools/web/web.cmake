# The web build (the `web` preset, under emscripten): the engine and the game
# compiled to WebAssembly against the libraries tools/web/deps.sh builds from
# Debian's sources, and a page that runs them. The generated art and sound
# come from a desktop build's asset folder: their generators run on the host.
set(REWILD_WEB_DEPS ${PROJECT_SOURCE_DIR}/build/web-deps/prefix CACHE PATH
    "Where tools/web/deps.sh installed the wasm libraries")
set(REWILD_WEB_ASSETS ${PROJECT_SOURCE_DIR}/build/dev/assets CACHE PATH
    "A desktop build's finished asset folder, packed into the page")
set(REWILD_WEB_POOL 16 CACHE STRING "Web workers started with the page (one per thread the game runs)")
if(NOT EXISTS ${REWILD_WEB_DEPS}/lib/libSDL2_image.a)
    message(FATAL_ERROR "No wasm libraries in ${REWILD_WEB_DEPS}: run tools/web/deps.sh (tools/web/build.sh does)")
endif()

# Threads on web workers share the page's memory, so every object is built
# with atomics; SSE2 intrinsics map to wasm SIMD; the tasks' symmetric
# transfer needs real tail calls.
add_compile_options(-pthread -fexceptions -msimd128 -msse2 -mtail-call)
# Clang 14 finds the coroutine machinery through the compatibility header
# (engine/core/compat/coroutine.h) and says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

set(lib ${REWILD_WEB_DEPS}/lib)
add_library(rewild_web_sdl INTERFACE)
target_include_directories(rewild_web_sdl SYSTEM INTERFACE ${REWILD_WEB_DEPS}/include/SDL2
    ${REWILD_WEB_DEPS}/include)
target_link_libraries(rewild_web_sdl INTERFACE ${lib}/libSDL2_ttf.a ${lib}/libSDL2_image.a
    ${lib}/libSDL2.a ${lib}/libfreetype.a ${lib}/libpng16.a ${lib}/libz.a)
add_library(PkgConfig::SDL2 ALIAS rewild_web_sdl)

add_library(rewild_web_vorbis INTERFACE)
target_include_directories(rewild_web_vorbis SYSTEM INTERFACE ${REWILD_WEB_DEPS}/include)
target_link_libraries(rewild_web_vorbis INTERFACE ${lib}/libvorbisfile.a ${lib}/libvorbisenc.a
    ${lib}/libvorbis.a ${lib}/libogg.a)
add_library(PkgConfig::VORBIS ALIAS rewild_web_vorbis)

add_library(rewild_web_headers INTERFACE)
target_include_directories(rewild_web_headers SYSTEM INTERFACE ${REWILD_WEB_DEPS}/include)
add_library(rewild_web_fmt INTERFACE)
target_link_libraries(rewild_web_fmt INTERFACE rewild_web_headers)
target_compile_definitions(rewild_web_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS rewild_web_fmt)
add_library(nlohmann_json::nlohmann_json ALIAS rewild_web_headers)
add_library(rewild_web_threads INTERFACE)
add_library(Threads::Threads ALIAS rewild_web_threads)

# The page: rewild.js/.wasm/.data beside index.html. The asset folder is
# packed whole into the data file and appears at /assets, beside the
# executable's folder (/) as in a build tree.
function(rewild_web_page target)
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sPTHREAD_POOL_SIZE=${REWILD_WEB_POOL}
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
        -sFORCE_FILESYSTEM=1 -lidbfs.js
        -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
        "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','addRunDependency','removeRunDependency']"
        # SDL's sound calls these two from its JS (resuming the audio context
        # on the first input, calling back into the mixer); kept by name from
        # a file since CMake cannot pass their '$' through.
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/tools/web/library_funcs.json
        --pre-js ${PROJECT_SOURCE_DIR}/tools/web/pre.js
        --preload-file ${REWILD_WEB_ASSETS}@/assets
        --exclude-file ${REWILD_WEB_ASSETS}/contact_sheet.png)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${REWILD_WEB_ASSETS}/audio/.sfxgen-stamp;${PROJECT_SOURCE_DIR}/tools/web/pre.js")
    set(page ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/index.html)
    add_custom_command(OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/tools/web/index.html ${page}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/index.html
        VERBATIM)
    add_custom_target(${target}_page DEPENDS ${page})
    add_dependencies(${target} ${target}_page)
endfunction()

# Nothing to generate here; the desktop build made the assets.
add_custom_target(rewild_assets)
