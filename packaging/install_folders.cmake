# The first step of the install (packaging/CMakeLists.txt): writes to
# ZENARA_FOLDER_RECORD each folder the install is about to make, for the
# uninstall to remove once it is empty: every folder of
# ZENARA_INSTALL_FOLDERS (relative ones under the prefix), and those above
# it, that does not exist yet (under $DESTDIR when that is set). Folders that
# exist already, the prefix's own or the system's, are never listed; those a
# former install from this build folder listed stay listed.
set(made "")
if(EXISTS "${ZENARA_FOLDER_RECORD}")
  file(STRINGS "${ZENARA_FOLDER_RECORD}" made)
endif()
foreach(folder IN LISTS ZENARA_INSTALL_FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  cmake_path(NORMAL_PATH folder)
  string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
  # Up to the root at most: under a $DESTDIR that does not exist yet even
  # "/" is missing, and the root is its own parent.
  while(NOT EXISTS "$ENV{DESTDIR}${folder}" AND NOT folder STREQUAL "/")
    list(APPEND made "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(SORT made)
string(REPLACE ";" "\n" lines "${made}")
file(WRITE "${ZENARA_FOLDER_RECORD}" "${lines}\n")
