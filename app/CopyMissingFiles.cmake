# cmake -DSOURCE_DIR=<from> -DDEST_DIR=<to> -P CopyMissingFiles.cmake
# Copies every file below SOURCE_DIR to the same place below DEST_DIR unless a file (or a
# folder) of that name is already there: files the user put there or edited stay as they are.
if(NOT SOURCE_DIR OR NOT DEST_DIR)
  message(FATAL_ERROR "CopyMissingFiles.cmake needs SOURCE_DIR and DEST_DIR")
endif()
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(file IN LISTS files)
  if(NOT EXISTS "${DEST_DIR}/${file}")
    get_filename_component(folder "${DEST_DIR}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${folder}")
  endif()
endforeach()
