# Installs the build into a temporary prefix, moves the prefix elsewhere and plays the installed
# game from there: the executable must find everything relative to itself.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DAPP_ID=... -DBINDIR=bin
#         -DDATADIR=share/inkguard -P RelocatedInstall.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var BUILD_DIR WORK_DIR VERSION APP_ID BINDIR DATADIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RelocatedInstall.cmake needs -D${var}=...")
  endif()
endforeach()

function(run what)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPECT" "COMMAND")
  if(NOT DEFINED arg_EXPECT)
    set(arg_EXPECT 0)
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL arg_EXPECT)
    message(FATAL_ERROR "${what}: exit ${rc}, expected ${arg_EXPECT}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
# As after scripts/play, which builds the game and not the desktop files: the install makes them.
file(REMOVE_RECURSE "${BUILD_DIR}/packaging/icons" "${BUILD_DIR}/packaging/screenshots")
file(GLOB gzipped "${BUILD_DIR}/packaging/*.gz")
if(gzipped)
  file(REMOVE ${gzipped})
endif()
run("cmake --install" COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/first")

# The menu entry starts the game by the path it is installed at, which needs no PATH.
file(STRINGS "${WORK_DIR}/first/share/applications/${APP_ID}.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${WORK_DIR}/first/${BINDIR}/inkguard")
  message(FATAL_ERROR "the menu entry says '${exec}', not the installed game's path")
endif()
string(REGEX REPLACE "^Exec=" "" exec "${exec}")
run("the menu entry's command" COMMAND env -u PATH "${exec}" --version)
file(RENAME "${WORK_DIR}/first" "${WORK_DIR}/elsewhere/prefix")
set(prefix "${WORK_DIR}/elsewhere/prefix")
set(game "${prefix}/${BINDIR}/inkguard")
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)

# Everything a desktop looks for, in its standard place.
set(expected
  ${BINDIR}/inkguard
  ${DATADIR}/scene.json ${DATADIR}/levels/001.json ${DATADIR}/solutions/001.json
  ${DATADIR}/sprites/hero.svg ${DATADIR}/sounds/Home_sound.ogg ${DATADIR}/Part1/1.png
  share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg share/man/man6/inkguard.6.gz
  share/doc/inkguard/copyright share/doc/inkguard/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(f ${DATADIR}/hints.stamp ${DATADIR}/sprites/README.md ${BINDIR}/inkguard-dirs.txt)
  if(EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "installed but not part of the game: ${f}")
  endif()
endforeach()

run("inkguard --version" COMMAND "${game}" --version)
if(NOT out MATCHES "^inkguard ${VERSION}\n$")
  message(FATAL_ERROR "inkguard --version printed '${out}', expected 'inkguard ${VERSION}'")
endif()

# Every level's template and texts, and the first level proven with its solutions: the full proof
# of every level is the inkguard_check test's.
run("installed inkguard levels" COMMAND "${game}" levels)
if(NOT out MATCHES "^1\tlevels/001.json\t")
  message(FATAL_ERROR "installed inkguard levels printed '${out}'")
endif()
run("installed inkguard check" COMMAND "${game}" check --level 1)
run("installed inkguard shot" COMMAND "${game}" shot --level 1
    --stroke "${prefix}/${DATADIR}/solutions/001.json" --after 1 --png "${WORK_DIR}/shot.png")
file(READ "${WORK_DIR}/shot.png" magic LIMIT 4 HEX)
if(NOT magic STREQUAL "89504e47")
  message(FATAL_ERROR "inkguard shot wrote no PNG")
endif()

# Without its data beside it the game says where it looked; --content then points to the data.
file(RENAME "${prefix}/${DATADIR}" "${WORK_DIR}/data")
run("inkguard without its data" EXPECT 2 COMMAND "${game}" check)
if(NOT err MATCHES "no game content found in .*; pass --content DIR")
  message(FATAL_ERROR "inkguard without its data said: ${err}")
endif()
run("inkguard shot --content" COMMAND "${game}" --content "${WORK_DIR}/data" shot --level 2
    --png "${WORK_DIR}/shot2.png")

# The menu entry and the software-centre metadata validate (scripts/setup installs the tools).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
run("desktop-file-validate" COMMAND "${DESKTOP_FILE_VALIDATE}"
    "${prefix}/share/applications/${APP_ID}.desktop")
find_program(APPSTREAMCLI appstreamcli REQUIRED)
run("appstreamcli validate" COMMAND "${APPSTREAMCLI}" validate --no-net
    "${prefix}/share/metainfo/${APP_ID}.metainfo.xml")

file(REMOVE_RECURSE "${WORK_DIR}")
