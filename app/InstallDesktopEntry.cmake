# Run by "cmake --install": writes share/applications/velmora.desktop with the installed
# program's absolute path, which is known only once the prefix is. Needs DESKTOP_IN and
# PROGRAM_DIR (relative to the prefix).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/${PROGRAM_DIR}/velmora")
# Exec quoting of the desktop entry format: inside double quotes, a backslash before " ` $ \,
# then "%" doubled and every backslash doubled again by the file's own escaping.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(VELMORA_EXEC "\"${quoted}\"")
set(target "$ENV{DESTDIR}${prefix}/share/applications/velmora.desktop")
configure_file("${DESKTOP_IN}" "${target}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/share/applications/velmora.desktop")
message(STATUS "Installing: ${target}")
