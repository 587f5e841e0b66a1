# How the game is installed (cmake --install) and how the executable finds its files again,
# installed or in this build tree. Included at the end of the top CMakeLists.txt, once the
# inkguard target and the generated files are defined.
include(GNUInstallDirs)

set(INKGUARD_HOMEPAGE "https://inkguard.example/" CACHE STRING
    "The game's home page (with a trailing slash); the AppStream screenshot is published below it")
# The application's id (reverse domain name of the home page): the name of the desktop entry,
# the icon and the AppStream component.
set(INKGUARD_APP_ID "example.inkguard.Inkguard")
set(INKGUARD_MAINTAINER "Inkguard developers <dev@inkguard.example>" CACHE STRING
    "Who maintains the Debian package and signs its changelog")
# Where the game's own data goes; the Debian package puts it with the other games (share/games).
set(INKGUARD_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/inkguard" CACHE STRING
    "Where the content and the generated files are installed, below the prefix")
set(INKGUARD_PACKAGING_DIR "${CMAKE_BINARY_DIR}/packaging")

# The release date: from SOURCE_DATE_EPOCH, else the last commit, else today.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE _epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _git_rc)
    if(_git_rc EQUAL 0 AND _epoch MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
    endif()
  endif()
endif()
string(TIMESTAMP INKGUARD_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP INKGUARD_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)

# --- The executable: its version, and its data relative to itself ------------------------------
# The executable looks for its content in INKGUARD_INSTALLED_DATA, relative to its own folder, so
# an installed tree works wherever its prefix is moved; no absolute path is compiled in.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${INKGUARD_DATA_INSTALL_DIR}")
  # Fixed places: relative to each other only for this prefix.
  cmake_path(ABSOLUTE_PATH INKGUARD_DATA_INSTALL_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
             OUTPUT_VARIABLE _data_full)
  file(RELATIVE_PATH INKGUARD_INSTALLED_DATA "${CMAKE_INSTALL_FULL_BINDIR}" "${_data_full}")
else()
  file(RELATIVE_PATH INKGUARD_INSTALLED_DATA "/${CMAKE_INSTALL_BINDIR}"
       "/${INKGUARD_DATA_INSTALL_DIR}")
endif()
target_compile_definitions(inkguard PRIVATE
  INKGUARD_VERSION="${PROJECT_VERSION}"
  INKGUARD_INSTALLED_DATA="${INKGUARD_INSTALLED_DATA}")

# In the build tree the executable reads where the content and the generated files are from a
# small file beside it, with paths relative to it.
file(GENERATE OUTPUT "$<TARGET_FILE_DIR:inkguard>/inkguard-dirs.txt"
  CONTENT "# Where this build tree's inkguard finds its files (written by CMake, not installed).
content=$<PATH:RELATIVE_PATH,${INKGUARD_CONTENT_DIR},$<TARGET_FILE_DIR:inkguard>>
generated=$<PATH:RELATIVE_PATH,${INKGUARD_GENERATED_DIR},$<TARGET_FILE_DIR:inkguard>>
")

# --- Files made at build time for the desktop ---------------------------------------------------
set(INKGUARD_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/inkguard.svg")
set(INKGUARD_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(INKGUARD_ICON_THEME "${INKGUARD_PACKAGING_DIR}/icons/hicolor")
set(INKGUARD_ICON_PNGS "")
foreach(size IN LISTS INKGUARD_ICON_SIZES)
  list(APPEND INKGUARD_ICON_PNGS "${INKGUARD_ICON_THEME}/${size}x${size}/apps/${INKGUARD_APP_ID}.png")
endforeach()
add_custom_command(
  OUTPUT ${INKGUARD_ICON_PNGS}
  COMMAND inkguard_icon_render "${INKGUARD_ICON_SVG}" "${INKGUARD_ICON_THEME}" "${INKGUARD_APP_ID}"
          ${INKGUARD_ICON_SIZES}
  DEPENDS inkguard_icon_render "${INKGUARD_ICON_SVG}"
  COMMENT "Rendering the desktop icon"
  VERBATIM)

# The AppStream screenshot: level 3 with its slide drawn, made by the game itself.
set(INKGUARD_SHOT_NAME "level3-slide.png")
set(INKGUARD_SHOT_WIDTH 720)
set(INKGUARD_SHOT_HEIGHT 1280)
set(INKGUARD_SHOT "${INKGUARD_PACKAGING_DIR}/screenshots/${INKGUARD_SHOT_NAME}")
add_custom_command(
  OUTPUT "${INKGUARD_SHOT}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${INKGUARD_PACKAGING_DIR}/screenshots"
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:inkguard> --content "${INKGUARD_CONTENT_DIR}"
          shot --level 3 --stroke "${INKGUARD_CONTENT_DIR}/solutions/003.json" --after 2
          --size ${INKGUARD_SHOT_WIDTH}x${INKGUARD_SHOT_HEIGHT} --png "${INKGUARD_SHOT}"
  DEPENDS inkguard ${HINT_INPUTS} "${INKGUARD_CONTENT_DIR}/scene.json"
  COMMENT "Rendering the AppStream screenshot"
  VERBATIM)

configure_file(packaging/inkguard.metainfo.xml.in
               "${INKGUARD_PACKAGING_DIR}/${INKGUARD_APP_ID}.metainfo.xml" @ONLY)
configure_file(packaging/inkguard.6.in "${INKGUARD_PACKAGING_DIR}/inkguard.6" @ONLY)
configure_file(packaging/changelog.in "${INKGUARD_PACKAGING_DIR}/changelog" @ONLY)

# Manual page and changelog compressed as Debian ships them (gzip -9n: no name, no time).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(doc inkguard.6 changelog)
  add_custom_command(
    OUTPUT "${INKGUARD_PACKAGING_DIR}/${doc}.gz"
    COMMAND "${GZIP_EXECUTABLE}" -9nf -k "${INKGUARD_PACKAGING_DIR}/${doc}"
    DEPENDS "${INKGUARD_PACKAGING_DIR}/${doc}"
    VERBATIM)
  list(APPEND INKGUARD_DOC_GZ "${INKGUARD_PACKAGING_DIR}/${doc}.gz")
endforeach()

add_custom_target(inkguard_desktop_files ALL
  DEPENDS ${INKGUARD_ICON_PNGS} "${INKGUARD_SHOT}" ${INKGUARD_DOC_GZ})

# --- What goes where -----------------------------------------------------------------------------
# What is installed is built first, so that an install works after any build: scripts/play, say,
# builds the game but not the desktop files.
install(CODE "
  execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\"
                          --target inkguard inkguard_hints inkguard_desktop_files
                  RESULT_VARIABLE _built)
  if(NOT _built EQUAL 0)
    message(FATAL_ERROR \"building what is installed failed (\${_built})\")
  endif()")
# The menu entry starts the game by its installed path, as the prefix is at install time: a menu
# may not have the folder on its PATH (/usr/games is on no root's).
install(CODE "
  set(INKGUARD_APP_ID \"${INKGUARD_APP_ID}\")
  set(INKGUARD_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/inkguard.desktop.in\")
  set(INKGUARD_DESKTOP_OUT \"${INKGUARD_PACKAGING_DIR}/installed/${INKGUARD_APP_ID}.desktop\")
  set(INKGUARD_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")
install(FILES "${INKGUARD_PACKAGING_DIR}/installed/${INKGUARD_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(TARGETS inkguard RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${INKGUARD_CONTENT_DIR}/" DESTINATION "${INKGUARD_DATA_INSTALL_DIR}"
        PATTERN "README.md" EXCLUDE)
install(DIRECTORY "${INKGUARD_GENERATED_DIR}/" DESTINATION "${INKGUARD_DATA_INSTALL_DIR}"
        PATTERN "*.stamp" EXCLUDE)
install(FILES "${INKGUARD_PACKAGING_DIR}/${INKGUARD_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${INKGUARD_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${INKGUARD_APP_ID}.svg")
install(DIRECTORY "${INKGUARD_ICON_THEME}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${INKGUARD_PACKAGING_DIR}/inkguard.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES packaging/copyright "${INKGUARD_PACKAGING_DIR}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${INKGUARD_SHOT}" DESTINATION "${CMAKE_INSTALL_DOCDIR}/screenshots")

include("${CMAKE_CURRENT_LIST_DIR}/Package.cmake")

# The installed tree works wherever it is moved (tests/install/RelocatedInstall.cmake).
add_test(NAME inkguard_relocated_install
  COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/relocated-install -DVERSION=${PROJECT_VERSION}
          -DAPP_ID=${INKGUARD_APP_ID} -DBINDIR=${CMAKE_INSTALL_BINDIR}
          -DDATADIR=${INKGUARD_DATA_INSTALL_DIR} -P "${CMAKE_SOURCE_DIR}/tests/install/RelocatedInstall.cmake")
add_test(NAME inkguard_man_page
  COMMAND "${CMAKE_COMMAND}" -DGAME=$<TARGET_FILE:inkguard>
          -DMANPAGE=${CMAKE_SOURCE_DIR}/packaging/inkguard.6.in
          -P "${CMAKE_SOURCE_DIR}/tests/install/ManPage.cmake")
