# The browser build (WebAssembly, configured with emcmake by scripts/web). The libraries come
# from INKGUARD_WEB_PREFIX, where scripts/web-deps builds Debian's own sources of them; the
# files the game reads come from INKGUARD_WEB_FILES, a folder laid out as the page's file
# system (scripts/web makes it). Included by the top CMakeLists.txt in place of the desktop
# build: no tests, tools or install rules here.
set(INKGUARD_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the browser's libraries")
set(INKGUARD_WEB_FILES "" CACHE PATH "The page's file system: content, sounds, pictures, fonts")
if(NOT INKGUARD_WEB_PREFIX OR NOT INKGUARD_WEB_FILES)
  message(FATAL_ERROR "the browser build is made by scripts/web (INKGUARD_WEB_PREFIX, INKGUARD_WEB_FILES)")
endif()

# One thread, C++ exceptions as WebAssembly's own (no JavaScript round trip at each call that
# may throw).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

set(_inc "${INKGUARD_WEB_PREFIX}/include")
set(_lib "${INKGUARD_WEB_PREFIX}/lib")
function(inkguard_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM L_LIBS PREPEND "${_lib}/")
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_inc};${L_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${L_LIBS}")
endfunction()
inkguard_web_library(box2d::box2d LIBS libbox2d.a)
inkguard_web_library(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES "${_inc}/SDL2")
inkguard_web_library(PkgConfig::SDL2_IMAGE LIBS libSDL2_image.a INCLUDES "${_inc}/SDL2")
inkguard_web_library(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a libfreetype.a INCLUDES "${_inc}/SDL2")
inkguard_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES "${_inc}/SDL2")
inkguard_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
inkguard_web_library(CURL::libcurl)
inkguard_web_library(nlohmann_json::nlohmann_json)
inkguard_web_library(CLI11::CLI11)
inkguard_web_library(Threads::Threads)

add_subdirectory(engine)
# The browser links SDL_mixer in (the desktop loads it when the sound device opens).
target_link_libraries(inkguard_engine_audio PRIVATE PkgConfig::SDL2_MIXER)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  flow/*.cpp drawing/*.cpp actors/*.cpp screens/*.cpp services/*.cpp util/*.cpp editor/*.cpp)
add_library(inkguard_game STATIC ${GAME_SOURCES})
target_link_libraries(inkguard_game PUBLIC inkguard_engine)
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(REMOVE_ITEM APP_SOURCES "${CMAKE_SOURCE_DIR}/app/main.cpp")
add_library(inkguard_app STATIC ${APP_SOURCES})
target_link_libraries(inkguard_app PUBLIC inkguard_game)

# SDL built outside emscripten's own ports calls two of its JavaScript helpers that the link
# must then bring in (named in a file: a '$' does not pass through make unharmed).
file(WRITE "${CMAKE_BINARY_DIR}/library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(_common_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json")

# The page: its files packed beside the wasm (inkguard.data), the data folder kept in the
# browser's storage (IndexedDB).
add_executable(inkguard app/main.cpp)
target_compile_definitions(inkguard PRIVATE INKGUARD_INSTALLED_DATA="share/inkguard"
  INKGUARD_VERSION="${PROJECT_VERSION}")
target_link_libraries(inkguard PRIVATE inkguard_app CLI11::CLI11)
file(GLOB_RECURSE _web_files CONFIGURE_DEPENDS "${INKGUARD_WEB_FILES}/*")
set_property(TARGET inkguard APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/packaging/web/pre.js" ${_web_files})
target_link_options(inkguard PRIVATE ${_common_link}
  -sENVIRONMENT=web -lidbfs.js -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  --pre-js "${CMAKE_SOURCE_DIR}/packaging/web/pre.js"
  --preload-file "${INKGUARD_WEB_FILES}@/")

# The same game for node, reading the real file system: `check` and the other headless commands,
# to compare with the desktop build.
add_executable(inkguard_node app/main.cpp)
target_compile_definitions(inkguard_node PRIVATE INKGUARD_INSTALLED_DATA=""
  INKGUARD_VERSION="${PROJECT_VERSION}")
target_link_libraries(inkguard_node PRIVATE inkguard_app CLI11::CLI11)
target_link_options(inkguard_node PRIVATE ${_common_link} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1)

# Debian's binaryen (108) cannot read back what emcc's own optimising link hands it once the
# wasm uses exception handling ("bad user section size"): both are linked at -O1, which leaves
# binaryen out, and the wasm is then optimised by wasm-opt on its own.
find_program(INKGUARD_WASM_OPT wasm-opt REQUIRED)
foreach(target inkguard inkguard_node)
  target_link_options(${target} PRIVATE -O1)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${INKGUARD_WASM_OPT}" --enable-exception-handling --enable-mutable-globals
            --enable-sign-ext -O2 --strip-debug --strip-producers
            "$<TARGET_FILE_DIR:${target}>/${target}.wasm" -o "$<TARGET_FILE_DIR:${target}>/${target}.wasm"
    VERBATIM)
endforeach()
