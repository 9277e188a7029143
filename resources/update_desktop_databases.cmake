# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` after the desktop files are in place: updates the
# prefix's shared MIME-info database (share/mime) and the MIME cache of its
# desktop entries (share/applications/mimeinfo.cache), so that file managers
# open ".qvl" logs with Quorvel at once. A staged install (DESTDIR set, as
# packaging does) is left alone: the package's triggers run the same tools on
# the system it is installed on. A tool that is missing is skipped.
#   QUORVEL_DATA_DIR: CMAKE_INSTALL_DATADIR, relative to the prefix or absolute

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "DESTDIR is set: the MIME and desktop databases are left to the package's triggers")
  return()
endif()

if(IS_ABSOLUTE "${QUORVEL_DATA_DIR}")
  set(data_dir "${QUORVEL_DATA_DIR}")
else()
  set(data_dir "${CMAKE_INSTALL_PREFIX}/${QUORVEL_DATA_DIR}")
endif()

foreach(tool_and_folder "update-mime-database;mime" "update-desktop-database;applications")
  list(GET tool_and_folder 0 tool)
  list(GET tool_and_folder 1 folder)
  find_program(tool_path ${tool})
  if(NOT tool_path)
    message(STATUS "${tool} not found: run it on ${data_dir}/${folder} once it is installed")
    continue()
  endif()
  message(STATUS "Updating ${data_dir}/${folder} (${tool})")
  execute_process(COMMAND ${tool_path} ${data_dir}/${folder} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "${tool} ${data_dir}/${folder} failed: ${result}")
  endif()
  unset(tool_path CACHE)
  unset(tool_path)
endforeach()
