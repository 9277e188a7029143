// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/windows1252.h"

#include "testing/qt_printers.h"

#include <gtest/gtest.h>

namespace quorvel::documents {
namespace {

// Checks the conversion between Windows-1252 bytes and Unicode text in both directions. Decoding
// loses nothing, so bytes survive a round trip; encoding puts a question mark for a character the
// code page lacks. The byte-string helpers for the core's texts are held to the same mapping.
TEST(Windows1252, EveryByteSurvivesDecodingAndEncoding)
{
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes.append(static_cast<char>(byte));
    const QString text = decodeWindows1252(allBytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(encodeWindows1252(text), allBytes);
}

TEST(Windows1252, BytesMapToTheirCharacters)
{
    // Bytes the code page leaves undefined, such as 0x81 and 0x9D, map to the control character of
    // the same number; without that the round trip of all 256 bytes would fail.
    const struct {
        unsigned char byte;
        char16_t character;
    } cases[] = {
        {0x41, u'A'},      {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x82, u'\u201A'},
        {0x8A, u'\u0160'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'}, {0x90, u'\u0090'},
        {0x92, u'\u2019'}, {0x96, u'\u2013'}, {0x99, u'\u2122'}, {0x9D, u'\u009D'},
        {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xBA, u'\u00BA'}, {0xE9, u'\u00E9'},
        {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases) {
        // The cast to int makes the stream print the number in hex and not the raw character.
        SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << int(c.byte));
        const char byte = static_cast<char>(c.byte);
        EXPECT_EQ(decodeWindows1252(QByteArrayView(&byte, 1)), QString(QChar(c.character)));
        EXPECT_EQ(encodeWindows1252(QString(QChar(c.character))), QByteArray(1, byte));
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // A surrogate pair yields one question mark, so the four units of x, emoji, y become three
    // bytes; a lone surrogate yields one as well.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"Latin Extended-A", QStringLiteral("\u0100b"), "?b"},
        // U+0080 is a C1 control, not the euro sign that byte 0x80 stands for.
        {"C1 control held by the table", QStringLiteral("\u0080"), "?"},
        {"Cyrillic", QStringLiteral("\u0416\u0416"), "??"},
        {"line separator", QStringLiteral("a\u2028b"), "a?b"},
        {"character beyond the BMP is one character", QStringLiteral("x\U0001F600y"), "x?y"},
        {"lone high surrogate", QString(QChar(0xD83D)) + u'z', "?z"},
        {"lone low surrogate", QString(QChar(0xDE00)), "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeWindows1252(c.text), c.bytes);
        // The expected bytes are plain ASCII, so reading them as Latin-1 gives the expected text.
        EXPECT_EQ(representableInWindows1252(c.text), QString::fromLatin1(c.bytes));
    }
}

TEST(Windows1252, RepresentableTextIsKeptWhole)
{
    const QString text = QStringLiteral("Caf\u00E9 \u20AC5 12\u00BA \u201Cquoted\u201D \u0081");
    EXPECT_EQ(representableInWindows1252(text), text);
}

TEST(Windows1252, CoreTextsConvertByteForByte)
{
    // The literal is split because a hex escape takes all hex digits that follow, and would
    // swallow the 05.
    const std::string degrees = "52\xBA" "05'";
    EXPECT_EQ(fromAnsi(degrees), QStringLiteral("52\u00BA05'"));
    EXPECT_EQ(toAnsi(fromAnsi(degrees)), degrees);
    EXPECT_EQ(toAnsi(QStringLiteral("\u20AC")), std::string("\x80"));
    // The length keeps the embedded NUL in the string; the conversion must not stop there.
    EXPECT_EQ(fromAnsi(std::string("a\0b", 3)).size(), 3);
}

}  // namespace
}  // namespace quorvel::documents
