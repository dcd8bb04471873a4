# The level table: every src/play/levels/levelN.json is compiled into the
# `levels` module as its text, so the editor's output can be dropped in as is.
# The desktop and the web build both include this file.
file(GLOB level_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/play/levels/level*.json)
set(level_entries "")
foreach(f ${level_files})
  get_filename_component(stem ${f} NAME_WE)
  string(REGEX REPLACE "^level" "" n ${stem})
  file(READ ${f} text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
  string(APPEND level_entries "    {${n}, R\"BINGLELEVEL(${text})BINGLELEVEL\"},\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/levelTable.cpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/levelTable.cpp @ONLY)
