# The Debian package (cpack -G DEB, run by scripts/package): the installed tree under /usr, with
# the executable in /usr/games and its data in /usr/share/games/inkguard as Debian places games
# (scripts/package sets CMAKE_INSTALL_BINDIR and INKGUARD_DATA_INSTALL_DIR so). Its
# Depends are worked out by dpkg-shlibdeps from the libraries the executable links, plus the font
# the game opens at run time.
set(CPACK_PACKAGE_NAME "inkguard")
set(CPACK_PACKAGE_VENDOR "The Inkguard developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${INKGUARD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle game: draw one line and keep them safe")
set(CPACK_PACKAGE_DESCRIPTION
    "Inkguard is a 2D physics puzzle game. Draw one line with the mouse or a
finger; when you lift it, the line becomes a solid body that falls, every
character and hazard starts to move, and a countdown runs. Keep the little
ones safe until it ends, squash the monsters, smash the crates, or roll to
the flag.")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${INKGUARD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${INKGUARD_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Renderer.h opens /usr/share/fonts/truetype/dejavu/DejaVuSans(-Bold).ttf, which this ships.
# libcurl is loaded when the game first fetches something, and SDL_mixer when the sound device
# opens, so dpkg-shlibdeps sees neither.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libcurl4, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
