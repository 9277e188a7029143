// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of the log documents: what the error box says when a file or the
// printer fails. A message naming a file is followed by the name as given.
#pragma once

namespace quorvel::documents::messages {

inline constexpr const char* cannotOpenFile = "Cannot open file ";
inline constexpr const char* cannotCreateFile = "Cannot create file ";
inline constexpr const char* streamWriteError = "Stream write error";
inline constexpr const char* textGreaterThan32K = "Text greater than 32K";
inline constexpr const char* printingInProgress = "Printing in progress";
inline constexpr const char* printerNotValid = "Printer selected is not valid";

}  // namespace quorvel::documents::messages
