# Writes OUTPUT, the header that names the toolkit module's entry: the
# name holds a digest of the text of the headers the program and the
# module share (HEADERS, separated by '|'), so that a module built from
# other headers has no entry of the name the program looks up. Run as
# cmake -DOUTPUT=... -DHEADERS=... -P toolkit_layout.cmake.
string(REPLACE "|" ";" headers "${HEADERS}")
list(SORT headers)
set(text "")
foreach(header ${headers})
  file(READ "${header}" part)
  get_filename_component(name "${header}" NAME)
  string(APPEND text "${name}\n${part}\n")
endforeach()
string(SHA256 digest "${text}")
string(SUBSTRING "${digest}" 0 16 digest)
set(content "// Made by toolkit_layout.cmake from the shared headers; do not edit.
#ifndef TOOLKIT_LAYOUT_H
#define TOOLKIT_LAYOUT_H
#define TOOLKIT_ENTRY ToolkitOpen_${digest}
#define TOOLKIT_ENTRY_NAME \"ToolkitOpen_${digest}\"
#endif
")
file(WRITE "${OUTPUT}" "${content}")
