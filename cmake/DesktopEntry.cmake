# Writes the menu entry at install time (install(SCRIPT), see Install.cmake), with Exec the path
# the game is installed at under this install's prefix (cmake --install --prefix, or the
# package's /usr). Set before it runs: INKGUARD_APP_ID, INKGUARD_DESKTOP_IN, INKGUARD_DESKTOP_OUT
# and INKGUARD_BINDIR (CMAKE_INSTALL_BINDIR, relative to the prefix or absolute).
if(IS_ABSOLUTE "${INKGUARD_BINDIR}")
  set(_exec "${INKGUARD_BINDIR}/inkguard")
else()
  set(_exec "${CMAKE_INSTALL_PREFIX}/${INKGUARD_BINDIR}/inkguard")
endif()
cmake_path(NORMAL_PATH _exec)
# A path with a space or another reserved character is quoted, as the desktop entry format asks,
# with `"`, `` ` ``, `$` and `\` escaped in the quotes and every `\` escaped again in the value.
if(_exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "%" "%%" INKGUARD_EXEC "${_exec}")
configure_file("${INKGUARD_DESKTOP_IN}" "${INKGUARD_DESKTOP_OUT}" @ONLY)
