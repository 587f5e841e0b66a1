# cmake -DENGINE_DIR=<dir> -P CheckEngineHeaders.cmake
# Fails when a public engine header (anything outside a module's internal/ folder) includes a
# third-party library the engine keeps private, or a private header, or a game header.
file(GLOB_RECURSE headers "${ENGINE_DIR}/*.h")
set(faults "")
foreach(header IN LISTS headers)
  if(header MATCHES "/internal/")
    continue()
  endif()
  file(STRINGS "${header}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "[<\"](box2d/|SDL|sqlite3|curl/)"
       OR line MATCHES "\"engine/[a-z]+/internal/"
       OR line MATCHES "\"(flow|actors|drawing|screens|services|app)/")
      file(RELATIVE_PATH rel "${ENGINE_DIR}/.." "${header}")
      string(APPEND faults "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "public engine headers include what the engine keeps private:\n${faults}")
endif()
list(LENGTH headers count)
message(STATUS "${count} engine headers checked")
