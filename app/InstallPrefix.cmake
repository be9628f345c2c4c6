# Run first by "cmake --install", before anything is written: a relative --prefix is taken from
# the folder the command runs in, as the user means it. Left relative, half the files would be
# installed before the links, which need an absolute folder, stopped the install.
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  # In an install script, relative paths are taken from the working folder.
  get_filename_component(CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  message(STATUS "Install prefix: ${CMAKE_INSTALL_PREFIX}")
endif()
