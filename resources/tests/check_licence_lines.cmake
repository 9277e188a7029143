# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its licence in an SPDX line among its first three
# lines: C++, CMake, scripts, window designs and man pages. Test inputs
# (fixtures, fuzz corpora) carry none; debian/copyright covers them.
# The project's own folders only: a build tree may lie inside the source tree
# (a package build's obj-*), and its generated files carry no such line.
set(folders geometry entry documents shell cli contest maps resources bench testing scripts .ci)
set(candidates CMakeLists.txt)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.inc
    ${SOURCE_DIR}/${folder}/CMakeLists.txt ${SOURCE_DIR}/${folder}/*.cmake ${SOURCE_DIR}/${folder}/*.ui
    ${SOURCE_DIR}/${folder}/*.qrc ${SOURCE_DIR}/${folder}/*.desktop ${SOURCE_DIR}/${folder}/*.py
    ${SOURCE_DIR}/${folder}/*.1)
  list(APPEND candidates ${found})
endforeach()
file(GLOB scripts RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/scripts/* ${SOURCE_DIR}/bench/* ${SOURCE_DIR}/.ci/*)
list(APPEND candidates ${scripts})
set(missing)
foreach(file IN LISTS candidates)
  # Test inputs and data.
  if(file MATCHES "/fixtures/|/corpus/|/data/" OR IS_DIRECTORY ${SOURCE_DIR}/${file})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: ")
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " report)
  message(FATAL_ERROR "no SPDX line in:\n  ${report}")
endif()
