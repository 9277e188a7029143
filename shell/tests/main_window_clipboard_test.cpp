// SPDX-License-Identifier: GPL-3.0-or-later
// Select all, Copy and Paste on the log.
#include "shell/tests/main_window_documents_fixture.h"

#include "documents/log_text.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>

namespace quorvel::shell::testing_support {
namespace {

// The fixture adds a clipboard of known content to the document window. The clipboard belongs to
// the application and outlives each window, so every test starts by clearing it.
class ClipboardTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
    }

    static QClipboard* clipboard() { return QGuiApplication::clipboard(); }

    // Goes through the menu action, so a test covers the same path as the user's Paste; earlier
    // clipboard content is lost.
    void paste(const QString& text)
    {
        clipboard()->setText(text);
        trigger("Plakken1");
    }

    /// Puts the log's caret at `position`, without a selection.
    void placeCaret(int position)
    {
        // textCursor() returns a copy, so moving it does nothing until it is set back.
        QTextCursor caret = log()->textCursor();
        caret.setPosition(position);
        log()->setTextCursor(caret);
    }
};

TEST_F(ClipboardTest, SelectAllAndCopyGiveTheWholeLogAsPlainText)
{
    // A no-break space and the degree sign are characters of the log like any other.
    writeFile(QStringLiteral("log.qvl"), "JO22AB\xA0" "12\xBA\r\nIO91WM    474 km.\r\n");
    open(pathOf("log.qvl"));
    trigger("AllesSelecteren1");
    EXPECT_EQ(log()->textCursor().selectionStart(), 0);
    // characterCount() includes the paragraph end that a document has even when empty, so the last
    // caret position is one less.
    EXPECT_EQ(log()->textCursor().selectionEnd(), log()->document()->characterCount() - 1);
    trigger("Copy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("JO22AB\u00A012\u00BA\nIO91WM    474 km.\n"));
    EXPECT_EQ(clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_FALSE(modified());
}

TEST_F(ClipboardTest, CopyWithoutSelectionLeavesTheClipboardAlone)
{
    confirm(QStringLiteral("IO91WM"));
    clipboard()->setText(QStringLiteral("kept"));
    trigger("Copy");
    EXPECT_EQ(clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ClipboardTest, PasteAfterSelectAllReplacesTheLog)
{
    confirm(QStringLiteral("IO91WM"));
    // Saving clears the modified state, so the check after the paste can only pass because of the
    // paste.
    saveAs(pathOf("log.qvl"));
    trigger("AllesSelecteren1");
    log()->setFocus();
    // CR LF, a lone CR and a lone LF each have to become one line break.
    paste(QStringLiteral("JN58TD\r\nFN31PR\rKP20LE\n"));
    EXPECT_EQ(log()->toPlainText(), QStringLiteral("JN58TD\nFN31PR\nKP20LE\n"));
    EXPECT_TRUE(modified());
    EXPECT_TRUE(locatorBox()->hasFocus());
    EXPECT_TRUE(log()->isReadOnly());
    EXPECT_EQ(log()->viewport()->cursor().shape(), Qt::ArrowCursor);

    // Still read-only for the user: typing into the log changes nothing.
    log()->setFocus();
    QTest::keyClicks(log(), QStringLiteral("typed"));
    QTest::keyClick(log(), Qt::Key_Backspace);
    EXPECT_EQ(log()->toPlainText(), QStringLiteral("JN58TD\nFN31PR\nKP20LE\n"));

    trigger("Save1");
    EXPECT_EQ(fileBytes(pathOf("log.qvl")), "JN58TD\r\nFN31PR\r\nKP20LE\r\n");
}

TEST_F(ClipboardTest, PasteInsertsAtTheCaretAndTheNextLineStartsOnItsOwn)
{
    confirm(QStringLiteral("IO91WM"));
    placeCaret(0);
    paste(QStringLiteral("first\n"));
    placeCaret(log()->document()->characterCount() - 1);
    paste(QStringLiteral("no break"));
    // The pasted text has no break at its end, so the confirmed line must bring one in front of
    // itself.
    confirm(QStringLiteral("JN58TD"));
    EXPECT_EQ(log()->toPlainText(), QStringLiteral("first\nIO91WM    474 km.\nno break\nJN58TD    553 km."));
}

TEST_F(ClipboardTest, PastedTextIsWhatTheFileKeeps)
{
    // Characters Windows-1252 cannot hold, and a NUL that would end the file's text.
    paste(QString::fromUtf16(u"\u20AC 12\u00BA \u0416\u4E2D \U0001F4E1\0end", 15));
    // The explicit length 15 carries the text past its NUL. The Cyrillic letter, the Chinese
    // character, the surrogate pair and the NUL become one '?' each, already in the log and not
    // first in the file.
    const QString shown = log()->toPlainText();
    // The pair of a character beyond U+FFFF gives one '?'.
    EXPECT_EQ(shown, QStringLiteral("\u20AC 12\u00BA ?? ??end"));
    saveAs(pathOf("pasted.qvl"));
    EXPECT_EQ(fileBytes(pathOf("pasted.qvl")), QByteArray("\x80 12\xBA ?? ??end"));
    open(pathOf("pasted.qvl"));
    EXPECT_EQ(log()->toPlainText(), shown);
}

TEST_F(ClipboardTest, APasteThatWouldOverfillTheLogIsRefusedWhole)
{
    writeFile(QStringLiteral("almost.qvl"), logFileOfSize(documents::MaxLogFileBytes - 10));
    open(pathOf("almost.qvl"));
    const QString before = log()->toPlainText();
    placeCaret(log()->document()->characterCount() - 1);

    // Four letters and four breaks are 8 characters in the log, but CR LF makes them 12 bytes, 2
    // more than the 10 left.
    paste(QStringLiteral("a\nb\nc\nd\n"));  // 12 bytes in the file
    EXPECT_EQ(errorTexts(), QStringList{QStringLiteral("Unable to insert a line.")});
    EXPECT_EQ(log()->toPlainText(), before);
    EXPECT_FALSE(modified());
    EXPECT_TRUE(log()->isReadOnly());

    boxes.clear();
    // Without the last break it is 4 + 3 * 2 = 10 bytes, which reaches the limit exactly and is
    // allowed.
    paste(QStringLiteral("a\nb\nc\nd"));  // exactly 10
    EXPECT_TRUE(errorTexts().isEmpty());
    EXPECT_TRUE(modified());
    EXPECT_EQ(documents::logFileBytes(log()->toPlainText()), documents::MaxLogFileBytes);
}

TEST_F(ClipboardTest, TheReplacedSelectionMakesRoomForThePaste)
{
    writeFile(QStringLiteral("almost.qvl"), logFileOfSize(documents::MaxLogFileBytes - 10));
    open(pathOf("almost.qvl"));
    // Select the first line (48 'x' and its break, 50 bytes) and paste 55 bytes over it.
    QTextCursor selection = log()->textCursor();
    selection.setPosition(0);
    // The break is one position in the document but two bytes in the file: 49 positions, 50 bytes.
    selection.setPosition(49, QTextCursor::KeepAnchor);
    log()->setTextCursor(selection);
    // The log grows by 55 - 50 = 5 bytes. Counting the paste without the freed selection would
    // refuse it, as only 10 bytes are left.
    paste(QString(53, u'p') + u'\n');
    EXPECT_TRUE(errorTexts().isEmpty()) << shownTexts().join(u' ').toStdString();
    EXPECT_EQ(documents::logFileBytes(log()->toPlainText()), documents::MaxLogFileBytes - 5);
    EXPECT_TRUE(log()->toPlainText().startsWith(QString(53, u'p') + u'\n' + QString(48, u'x')));
}

TEST_F(ClipboardTest, AnEmptyClipboardInsertsNothing)
{
    confirm(QStringLiteral("IO91WM"));
    saveAs(pathOf("log.qvl"));
    // With everything selected, a paste that replaced the selection by nothing would empty the
    // log.
    trigger("AllesSelecteren1");
    log()->setFocus();
    trigger("Plakken1");
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("IO91WM    474 km.")});
    EXPECT_FALSE(modified());
    EXPECT_TRUE(locatorBox()->hasFocus());
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace quorvel::shell::testing_support
