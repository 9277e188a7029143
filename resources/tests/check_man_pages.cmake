# SPDX-License-Identifier: GPL-3.0-or-later
# Formats every manual page of the build (as it will be installed) with groff and
# all its warnings on; any warning or error fails.
#   cmake -D GROFF=... "-DPAGES=page.1|other.1" -P check_man_pages.cmake

cmake_policy(VERSION 3.25)

string(REPLACE "|" ";" pages "${PAGES}")
if(NOT pages)
  message(FATAL_ERROR "no manual pages to check")
endif()

set(problems "")
foreach(page ${pages})
  # A page that begins with the preprocessor line '\" t has tables for tbl.
  file(STRINGS ${page} first_line LIMIT_COUNT 1)
  set(preprocessors "")
  if(first_line MATCHES "^'\\\\\" [a-z]*t")
    set(preprocessors -t)
  endif()
  execute_process(COMMAND ${GROFF} -man ${preprocessors} -Tutf8 -ww -z ${page}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT result EQUAL 0 OR NOT report STREQUAL "")
    get_filename_component(name ${page} NAME)
    list(APPEND problems "${name}: ${result}\n${report}")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Manual pages with warnings:\n  ${text}")
endif()
list(LENGTH pages count)
message(STATUS "${count} manual page(s) read cleanly")
