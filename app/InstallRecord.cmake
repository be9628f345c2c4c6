# Run last by "cmake --install": writes PROGRAM_DIR/installed-files.txt, the list of what it
# placed, which scripts/uninstall.sh reads. The build folder's install_manifest.txt names only
# the last install of that build (a test's install replaces it); this record stays with the
# install it describes.
# One line per file or link of the manifest, tab-separated, its path relative to the prefix:
#   file <TAB> SHA-256 of its bytes as installed <TAB> path
#   link <TAB> the link's target <TAB> path
# so that a file changed since, or a link replaced, is kept.
# The manifest names files without DESTDIR, as they lie once installed.
set(root "${CMAKE_INSTALL_PREFIX}")
set(record "${root}/${PROGRAM_DIR}/installed-files.txt")
set(lines "# Installed by Velmora's \"cmake --install\"; read by scripts/uninstall.sh.\n")
foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(LENGTH "${root}/" length)
  string(SUBSTRING "${path}" 0 ${length} start)
  if(NOT start STREQUAL "${root}/")
    continue()
  endif()
  string(SUBSTRING "${path}" ${length} -1 relative)
  set(placed "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${placed}")
    file(READ_SYMLINK "${placed}" target)
    string(APPEND lines "link\t${target}\t${relative}\n")
  elseif(EXISTS "${placed}" AND NOT IS_DIRECTORY "${placed}")
    file(SHA256 "${placed}" hash)
    string(APPEND lines "file\t${hash}\t${relative}\n")
  endif()
endforeach()
file(WRITE "$ENV{DESTDIR}${record}" "${lines}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
message(STATUS "Installing: $ENV{DESTDIR}${record}")
