# Installs the build into a scratch prefix and checks that the program arrives
# as a desktop application: the programs, the desktop entry, and the icon in
# every size of the hicolor theme, each PNG really of its size.
#   cmake -D BUILD_DIR=... "-DPROGRAMS=quorvel quorvel-calc" -D STAGING_DIR=...
#         -D DESKTOP_FILE_VALIDATE=... -P check_install.cmake

set(prefix ${STAGING_DIR}/usr)
file(REMOVE_RECURSE ${STAGING_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(problems "")

separate_arguments(PROGRAMS)
foreach(program ${PROGRAMS})
  if(NOT EXISTS ${prefix}/bin/${program})
    list(APPEND problems "bin/${program} is missing")
  endif()
endforeach()

set(entry ${prefix}/share/applications/quorvel.desktop)
if(NOT EXISTS ${entry})
  list(APPEND problems "share/applications/quorvel.desktop is missing")
else()
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT result EQUAL 0 OR report MATCHES "error|warning")
    list(APPEND problems "the installed desktop entry does not validate: ${report}")
  endif()
  file(STRINGS ${entry} exec REGEX "^Exec=")
  string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec}")
  if(NOT EXISTS ${prefix}/bin/${exec})
    list(APPEND problems "the desktop entry starts '${exec}', which is not installed in bin/")
  endif()
  file(STRINGS ${entry} icon REGEX "^Icon=")
  if(NOT icon STREQUAL "Icon=quorvel")
    list(APPEND problems "the desktop entry names the icon '${icon}', not the installed 'quorvel'")
  endif()
endif()

foreach(size 16 24 32 48 64 128 256)
  set(icon ${prefix}/share/icons/hicolor/${size}x${size}/apps/quorvel.png)
  if(NOT EXISTS ${icon})
    list(APPEND problems "the ${size}x${size} icon is missing")
    continue()
  endif()
  # A PNG's width and height are the two big-endian words at byte 16 of its header.
  file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 width)
  string(SUBSTRING "${header}" 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    list(APPEND problems "the ${size}x${size} icon is ${width}x${height}")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The desktop install is incomplete:\n  ${text}")
endif()
message(STATUS "Installed as a desktop application under ${prefix}")
