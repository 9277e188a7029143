// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a map through the drawing module (map_module.cpp), which is loaded
// on first use: the program itself links neither QtGui nor QtSvg.
#pragma once

#include "maps/map_contents.h"

#include <string>

namespace quorvel::maps {

/// Writes the map as writeMap (map_renderer.h) does; returns an empty text on
/// success, otherwise why it failed, the module not found included.
std::string writeMapThroughModule(const std::string& pathUtf8, const MapContents& contents, const MapOptions& options);

}  // namespace quorvel::maps
