# Run by "cmake --install": BIN_DIR/NAME, a relative link to PROGRAM_DIR/NAME (both relative to
# the prefix), listed in the install manifest. A BIN_DIR/NAME that is not that link (a user's
# own wrapper script, a link elsewhere) is kept and reported: the program still starts from
# PROGRAM_DIR and the desktop entry names it there.
set(bin "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${BIN_DIR}")
set(link "${bin}/${NAME}")
file(RELATIVE_PATH to "${CMAKE_INSTALL_PREFIX}/${BIN_DIR}" "${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}/${NAME}")
set(ours TRUE)
if(IS_SYMLINK "${link}")
  file(READ_SYMLINK "${link}" old)
  if(NOT old STREQUAL to)
    set(ours FALSE)
  endif()
elseif(EXISTS "${link}")
  set(ours FALSE)
endif()
if(ours)
  file(MAKE_DIRECTORY "${bin}")
  file(CREATE_LINK "${to}" "${link}" SYMBOLIC)
  # The manifest names files as they lie once installed, without DESTDIR (as file(INSTALL) does).
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${BIN_DIR}/${NAME}")
  message(STATUS "Installing: ${link}")
else()
  message(NOTICE "Keeping your ${link}: it is not a link to ${to}. "
                 "Velmora's ${NAME} is installed as ${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}/${NAME}")
endif()
