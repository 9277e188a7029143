// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/log_text.h"

#include "documents/windows1252.h"

#include "testing/qt_printers.h"

#include <gtest/gtest.h>

namespace quorvel::documents {
namespace {

// Checks how log text is measured, limited and normalised. In memory a line break is a single \n,
// but the saved file holds CR LF, so sizes and limits are judged on the saved, encoded form. Where
// a test walks a table, SCOPED_TRACE names the running row, since the failing line alone would not
// tell which case broke.
TEST(LogText, FileBytesCountEachLineBreakAsCrLf)
{
    // A character takes one byte and a line break two, so two six-character lines with their
    // breaks give 6 + 2 + 6 + 2 = 16. The emoji is two UTF-16 units but encodes to one question
    // mark, hence 2 with the x.
    const struct {
        QString text;
        qsizetype bytes;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("a"), 1},
        {QStringLiteral("\n"), 2},
        {QStringLiteral("ZO31VO\nJO22AB\n"), 16},
        {QStringLiteral("\u00E9\u20AC\u00BA"), 3},
        {QStringLiteral("x\U0001F600"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(logFileBytes(c.text), c.bytes);
        // Ties the count to the bytes the encoder really produces, so the two cannot drift apart
        // unnoticed.
        QString inFile = c.text;
        inFile.replace(u'\n', QStringLiteral("\r\n"));
        EXPECT_EQ(logFileBytes(c.text), encodeWindows1252(inFile).size());
    }
}

TEST(LogText, FitsUpToTheLargestFileThatCanBeRead)
{
    EXPECT_TRUE(fitsInLogFile(QString(MaxLogFileBytes, u'x')));
    EXPECT_FALSE(fitsInLogFile(QString(MaxLogFileBytes + 1, u'x')));
    EXPECT_TRUE(fitsInLogFile(QString(MaxLogFileBytes / 2, u'\n')));
    EXPECT_FALSE(fitsInLogFile(QString(MaxLogFileBytes / 2, u'\n') + u'x'));
}

TEST(LogText, ReplacementIsCountedAsTheLogWouldStandAfterIt)
{
    // A full log: 16378 line breaks and two characters.
    const QString full = QString(MaxLogFileBytes / 2 - 1, u'\n') + QStringLiteral("ab");
    ASSERT_EQ(logFileBytes(full), MaxLogFileBytes);

    // Since the log is full, a case fits only if it inserts no more bytes than it removes. A break
    // replaced by cd is -2 + 2 and fits; by cde it is -2 + 3, one byte over. A character replaced
    // by a break is -1 + 2, also over.
    const struct {
        const char* name;
        qsizetype from;
        qsizetype length;
        QString inserted;
        bool fits;
    } cases[] = {
        {"nothing inserted", full.size(), 0, QString(), true},
        {"one more character at the end", full.size(), 0, QStringLiteral("c"), false},
        {"one more character at the start", 0, 0, QStringLiteral("c"), false},
        {"a character replaced by one", full.size() - 1, 1, QStringLiteral("c"), true},
        {"a character replaced by a line break", full.size() - 1, 1, QStringLiteral("\n"), false},
        {"a line break replaced by two characters", 0, 1, QStringLiteral("cd"), true},
        {"a line break replaced by three characters", 0, 1, QStringLiteral("cde"), false},
        {"the whole log replaced by a short text", 0, full.size(), QStringLiteral("new\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replacementFitsInLogFile(full, c.from, c.length, c.inserted), c.fits);
    }
}

TEST(LogText, AppendedLineKeepsTheLogsOwnEnding)
{
    // A log without a final break gets the break in front of the new line, so it still ends
    // without one. An empty log is treated like one that ends in a break.
    const struct {
        QString log;
        QString piece;
    } cases[] = {
        {QString(), QStringLiteral("JO22AB\n")},
        {QStringLiteral("ZO31VO\n"), QStringLiteral("JO22AB\n")},
        {QStringLiteral("\n"), QStringLiteral("JO22AB\n")},
        {QStringLiteral("ZO31VO"), QStringLiteral("\nJO22AB")},
        {QStringLiteral("ZO31VO\n\n"), QStringLiteral("JO22AB\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log.toStdString());
        EXPECT_EQ(appendedLinePiece(c.log, QStringLiteral("JO22AB")), c.piece);
    }
    EXPECT_EQ(appendedLinePiece(QString(), QString()), QStringLiteral("\n"));
}

TEST(LogText, EveryKindOfLineBreakBecomesOne)
{
    // Only a CR directly followed by an LF counts as a pair: in a\r\r\nb the first CR stands alone
    // and the second joins the LF.
    const struct {
        const char* name;
        QString text;
        QString normalized;
    } cases[] = {
        {"CR LF", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\n")},
        {"LF", QStringLiteral("a\nb\n"), QStringLiteral("a\nb\n")},
        {"lone CR", QStringLiteral("a\rb\r"), QStringLiteral("a\nb\n")},
        {"LF CR is two breaks", QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
        {"CR CR LF is two breaks", QStringLiteral("a\r\r\nb"), QStringLiteral("a\n\nb")},
        {"empty lines", QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
        {"no break", QStringLiteral("abc"), QStringLiteral("abc")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalizedLineBreaks(c.text), c.normalized);
    }
}

TEST(LogText, PastedTextIsWhatTheFileWillHold)
{
    EXPECT_EQ(textForPaste(QStringLiteral("JO22AB 12\u00BA\r\n\u20AC \u0100\u0416\rend")),
              QStringLiteral("JO22AB 12\u00BA\n\u20AC ??\nend"));
}

TEST(LogText, PastedNulBecomesAQuestionMarkSoTheSavedLogOpensWhole)
{
    // The explicit length covers both NULs, 6 + 1 + 3 + 1 = 11 units; without it fromUtf16 would
    // stop at the first NUL.
    EXPECT_EQ(textForPaste(QString::fromUtf16(u"JO22AB\0end\0", 11)), QStringLiteral("JO22AB?end?"));
}

}  // namespace
}  // namespace quorvel::documents
