# Run by "cmake --install": places the sample Translate folder beside the installed program
# when none is there, so that an update never touches the reference files a user keeps there.
# Needs SAMPLES (the samples folder) and PROGRAM_DIR (relative to the prefix).
# The manifest lists the sample files placed now, and those of a kept folder still equal to
# ours; a file the user changed is not ours to remove.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}")
if(EXISTS "${folder}/Translate")
  message(STATUS "Keeping: ${folder}/Translate")
  file(GLOB_RECURSE samples RELATIVE "${SAMPLES}/Translate" "${SAMPLES}/Translate/*")
  foreach(sample IN LISTS samples)
    set(placed "${folder}/Translate/${sample}")
    if(EXISTS "${placed}" AND NOT IS_DIRECTORY "${placed}" AND NOT IS_SYMLINK "${placed}")
      file(SHA256 "${placed}" now)
      file(SHA256 "${SAMPLES}/Translate/${sample}" original)
      if(now STREQUAL original)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}/Translate/${sample}")
      endif()
    endif()
  endforeach()
else()
  # file(INSTALL) adds DESTDIR itself and lists every file in the manifest.
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}" TYPE DIRECTORY
       FILES "${SAMPLES}/Translate")
endif()
