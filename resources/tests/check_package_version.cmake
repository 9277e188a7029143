# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package's version follows the project's: the newest entry of
# debian/changelog names VERSION as its upstream version (with or without a
# Debian revision or an epoch).
#   cmake -D CHANGELOG=.../debian/changelog -D VERSION=... -P check_package_version.cmake

cmake_policy(VERSION 3.25)

file(STRINGS ${CHANGELOG} entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^quorvel \\(([^) ]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not begin with an entry of quorvel: '${entry}'")
endif()
set(package_version ${CMAKE_MATCH_1})
string(REGEX REPLACE "^[0-9]+:" "" upstream_version "${package_version}")
string(REGEX REPLACE "-[^-]*$" "" upstream_version "${upstream_version}")
if(NOT upstream_version STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is version ${package_version}, the project's "
    "version is ${VERSION}: add an entry for ${VERSION} (dch -v ${VERSION})")
endif()
