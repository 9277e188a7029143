// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between the program's texts and the Windows-1252 bytes of its files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string>

namespace quorvel::documents {

/// Every byte maps to one character: 0x80..0x9F by the Windows-1252 table, the five
/// bytes that table leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the control
/// characters of the same value, everything else as Latin-1.
QString decodeWindows1252(QByteArrayView bytes);

/// One byte per UTF-16 unit; a character Windows-1252 cannot hold becomes '?'
/// (a surrogate pair gives a single '?').
QByteArray encodeWindows1252(QStringView text);

/// The text as it would come back from a Windows-1252 file: the same replacement as
/// encodeWindows1252, kept as a QString (for text pasted into a log).
QString representableInWindows1252(QStringView text);

/// The core's texts (std::string in Windows-1252 bytes) to and from QString.
QString fromAnsi(const std::string& bytes);
std::string toAnsi(QStringView text);

}  // namespace quorvel::documents
