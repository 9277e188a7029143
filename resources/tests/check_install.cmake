# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks that the program arrives
# as a desktop application: the programs (the batch command runs from the prefix);
# the desktop entry, which opens files;
# the icon in every size of the hicolor theme, each PNG really of its size; the
# MIME type of logs, taken into the prefix's MIME database by the install, so
# that a ".QVL" file is a Quorvel log there and Quorvel opens it; the AppStream
# metadata; the manual pages. The metadata and the pages name VERSION. A second,
# staged install (DESTDIR) must leave the databases to the package manager.
#   cmake -D BUILD_DIR=... "-DPROGRAMS=quorvel quorvel-calc" -D STAGING_DIR=...
#         -D VERSION=... -D DESKTOP_FILE_VALIDATE=... -D APPSTREAMCLI=...
#         -D UPDATE_MIME_DATABASE=... -D GIO=... -P check_install.cmake

cmake_policy(VERSION 3.25)

set(prefix ${STAGING_DIR}/usr)
file(REMOVE_RECURSE ${STAGING_DIR})
# The prefix on XDG_DATA_DIRS, as it would be for a desktop that uses it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${prefix}/share:/usr/share
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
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

# The installed batch command runs and names its version.
if(EXISTS ${prefix}/bin/quorvel-calc)
  execute_process(COMMAND ${prefix}/bin/quorvel-calc --version
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT result EQUAL 0 OR NOT report STREQUAL "quorvel-calc ${VERSION}\n")
    list(APPEND problems "the installed quorvel-calc --version fails: ${result} ${report}")
  endif()
endif()

set(entry ${prefix}/share/applications/org.quorvel.Quorvel.desktop)
if(NOT EXISTS ${entry})
  list(APPEND problems "share/applications/org.quorvel.Quorvel.desktop is missing")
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
  file(STRINGS ${entry} exec REGEX "^Exec=")
  if(NOT exec MATCHES " %f$")
    list(APPEND problems "the desktop entry does not pass the file to open: '${exec}'")
  endif()
  # Read whole: file(STRINGS) would escape the semicolons of the list.
  file(READ ${entry} entry_text)
  if(NOT entry_text MATCHES "\nMimeType=([^\n]*;)?application/x-quorvel-log;")
    list(APPEND problems "the desktop entry does not open Quorvel logs")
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

# The MIME type: the package, and the database that the install brought up to date.
set(mime ${prefix}/share/mime)
if(NOT EXISTS ${mime}/packages/quorvel.xml)
  list(APPEND problems "share/mime/packages/quorvel.xml is missing")
endif()
if(NOT EXISTS ${mime}/mime.cache)
  list(APPEND problems "the install did not run update-mime-database on share/mime")
endif()
set(desktop_cache ${prefix}/share/applications/mimeinfo.cache)
if(NOT EXISTS ${desktop_cache})
  list(APPEND problems "the install did not run update-desktop-database on share/applications")
else()
  file(READ ${desktop_cache} handlers)
  if(NOT handlers MATCHES "\napplication/x-quorvel-log=([^\n]*;)?org\\.quorvel\\.Quorvel\\.desktop;")
    list(APPEND problems "share/applications/mimeinfo.cache has no org.quorvel.Quorvel.desktop for logs:\n${handlers}")
  endif()
endif()
# Once more by hand, to see what update-mime-database says of the package: it
# reports a file it cannot parse on standard error, yet exits with 0.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${prefix}/share ${UPDATE_MIME_DATABASE} ${mime}
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
  list(APPEND problems "update-mime-database does not take the package: ${result} ${report}")
endif()
# A glob without the "cs" flag matches in any case.
file(STRINGS ${mime}/globs2 globs REGEX ":application/x-quorvel-log:")
if(NOT globs STREQUAL "50:application/x-quorvel-log:*.qvl")
  list(APPEND problems "the MIME database has the glob '${globs}', not '*.qvl' in any case")
endif()
file(STRINGS ${mime}/generic-icons icons REGEX "^application/x-quorvel-log:")
if(NOT icons STREQUAL "application/x-quorvel-log:quorvel")
  list(APPEND problems "logs do not show the globe icon: '${icons}'")
endif()
if(EXISTS ${mime}/application/x-quorvel-log.xml)
  file(READ ${mime}/application/x-quorvel-log.xml type)
  if(NOT type MATCHES "<comment>Quorvel log</comment>")
    list(APPEND problems "the MIME type has no comment: ${type}")
  endif()
else()
  list(APPEND problems "the MIME database does not describe application/x-quorvel-log")
endif()

# As GLib, and so a file manager, sees it with the prefix's data on XDG_DATA_DIRS
# and its programs on PATH (GLib ignores an entry whose program it cannot find),
# and an empty home and configuration, so that nothing of the user's counts: an
# upper-case ".QVL" log is typed a Quorvel log, and Quorvel opens it.
set(home ${STAGING_DIR}/home)
file(MAKE_DIRECTORY ${home}/data ${home}/config)
file(WRITE ${home}/FIELD.QVL "IO91WM    474 km.\r\nJN58TD    553 km.\r\n")
set(desktop_environment ${CMAKE_COMMAND} -E env "PATH=${prefix}/bin:$ENV{PATH}"
  GIO_USE_VFS=local XDG_DATA_DIRS=${prefix}/share:/usr/share
  XDG_DATA_HOME=${home}/data XDG_CONFIG_HOME=${home}/config XDG_CONFIG_DIRS=${home}/config)
execute_process(COMMAND ${desktop_environment} ${GIO} info -a standard::content-type ${home}/FIELD.QVL
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT report MATCHES "standard::content-type: application/x-quorvel-log\n")
  list(APPEND problems "gio does not type FIELD.QVL as a Quorvel log: ${result} ${report}")
endif()
execute_process(COMMAND ${desktop_environment} ${GIO} mime application/x-quorvel-log
  RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT report MATCHES "^Default application for [^\n]*: org\\.quorvel\\.Quorvel\\.desktop\n")
  list(APPEND problems "gio does not offer Quorvel for its logs: ${result} ${report}")
endif()

# The AppStream metadata, checked as installed: with the desktop entry and the
# icons of the prefix that it refers to.
set(metainfo ${prefix}/share/metainfo/org.quorvel.Quorvel.metainfo.xml)
if(NOT EXISTS ${metainfo})
  list(APPEND problems "share/metainfo/org.quorvel.Quorvel.metainfo.xml is missing")
else()
  execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict ${prefix}
    RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
  if(NOT result EQUAL 0)
    list(APPEND problems "the installed metadata does not validate: ${report}")
  endif()
  file(STRINGS ${metainfo} releases REGEX "<release ")
  if(NOT releases MATCHES "<release version=\"${VERSION}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
    list(APPEND problems "the metadata's release is not ${VERSION}: ${releases}")
  endif()
endif()

# The manual pages: quorvel.1 among them, each of the release, each found by man.
file(GLOB_RECURSE pages RELATIVE ${prefix}/share/man ${prefix}/share/man/*)
if(NOT "man1/quorvel.1" IN_LIST pages)
  list(APPEND problems "share/man/man1/quorvel.1 is missing")
endif()
find_program(MAN man)
foreach(page ${pages})
  file(STRINGS ${prefix}/share/man/${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"Quorvel ${VERSION}\"")
    list(APPEND problems "share/man/${page} does not name Quorvel ${VERSION}: ${title}")
  endif()
  if(MAN)
    get_filename_component(name ${page} NAME_WLE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPATH=${prefix}/share/man ${MAN} -w ${name}
      RESULT_VARIABLE result OUTPUT_VARIABLE found ERROR_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT found STREQUAL "${prefix}/share/man/${page}")
      list(APPEND problems "man does not find ${name} in the prefix: ${result} ${found}")
    endif()
  endif()
endforeach()

# A staged install, as a package build makes it, installs the same files but
# leaves the databases alone.
set(staged ${STAGING_DIR}/staged)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${staged}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  list(APPEND problems "cmake --install with DESTDIR failed: ${result}")
elseif(NOT EXISTS ${staged}/usr/share/mime/packages/quorvel.xml)
  list(APPEND problems "the staged install has no usr/share/mime/packages/quorvel.xml")
elseif(EXISTS ${staged}/usr/share/mime/mime.cache OR EXISTS ${staged}/usr/share/applications/mimeinfo.cache)
  list(APPEND problems "the staged install ran update-mime-database or update-desktop-database")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The desktop install is incomplete:\n  ${text}")
endif()
message(STATUS "Installed as a desktop application under ${prefix}")
