# Run by "cmake --install": places the sample Translate folder beside the installed program
# when none is there, so that an update never touches the reference files a user keeps there.
# Needs SAMPLES (the samples folder) and PROGRAM_DIR (relative to the prefix).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(folder "$ENV{DESTDIR}${prefix}/${PROGRAM_DIR}")
if(EXISTS "${folder}/Translate")
  message(STATUS "Keeping: ${folder}/Translate")
else()
  file(COPY "${SAMPLES}/Translate" DESTINATION "${folder}")
  message(STATUS "Installing: ${folder}/Translate")
endif()
