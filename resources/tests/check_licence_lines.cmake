# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file names its licence in an SPDX line among its first three
# lines: C++, CMake, scripts, window designs and man pages. Test inputs
# (fixtures, fuzz corpora) carry none; debian/copyright covers them.
file(GLOB_RECURSE candidates RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.inc ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*.cmake
  ${SOURCE_DIR}/*.ui ${SOURCE_DIR}/*.qrc ${SOURCE_DIR}/*.desktop ${SOURCE_DIR}/*.py ${SOURCE_DIR}/*.1
  ${SOURCE_DIR}/scripts/* ${SOURCE_DIR}/bench/* ${SOURCE_DIR}/.ci/*)
set(missing)
foreach(file IN LISTS candidates)
  # Build trees, the package's copy and the test inputs.
  if(file MATCHES "^(build[^/]*|debian)/|/fixtures/|/corpus/" OR IS_DIRECTORY ${SOURCE_DIR}/${file})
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
