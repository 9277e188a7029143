// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/windows1252.h"

#include <array>

namespace quorvel::documents {
namespace {

// The characters of the bytes 0x80..0x9F. The five bytes that Windows-1252 leaves
// unassigned keep the control character of their own value, so that every byte
// of a file survives a read and a write.
constexpr std::array<char16_t, 32> upperControlRange = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char replacementByte = '?';

char16_t characterOfByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return upperControlRange[byte - 0x80];
    return byte;
}

// The byte of one UTF-16 unit that is not part of a surrogate pair, or '?'.
char byteOfCharacter(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t index = 0; index < upperControlRange.size(); ++index) {
        if (upperControlRange[index] == character)
            return static_cast<char>(0x80 + index);
    }
    return replacementByte;
}

// Calls output(byte) once for every character of `text`; a surrogate pair is one
// character and so gives one '?'.
template <typename Output>
void forEachByte(QStringView text, Output output)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            ++index;
            output(replacementByte);
        } else {
            output(byteOfCharacter(unit.unicode()));
        }
    }
}

}  // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(characterOfByte(static_cast<unsigned char>(byte)));
    return text;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachByte(text, [&bytes](char byte) { bytes.append(byte); });
    return bytes;
}

QString representableInWindows1252(QStringView text)
{
    return decodeWindows1252(encodeWindows1252(text));
}

QString fromAnsi(const std::string& bytes)
{
    return decodeWindows1252(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toAnsi(QStringView text)
{
    return encodeWindows1252(text).toStdString();
}

}  // namespace quorvel::documents
