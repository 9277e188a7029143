#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the program's pictures into resources/images/.
#   resources/tools/redraw-pictures.sh BUILD_DIRECTORY
# Builds the drawing program in the given (configured) build directory and lets
# it draw; ImageMagick then reduces the About picture to 256 colours.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIRECTORY" >&2; exit 2; }
build=$1
images=$(cd "$(dirname "$0")/.." && pwd)/images

cmake --build "$build" --target quorvel_draw_pictures
"$build/resources/quorvel_draw_pictures" "$images"
convert "$images/about-photo.png" -dither FloydSteinberg -colors 256 -strip PNG8:"$images/about-photo.png"
echo "Pictures written to $images"
