// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/log_view.h"

#include "documents/log_file.h"
#include "documents/log_text.h"
#include "documents/windows1252.h"
#include "geometry/errors.h"
#include "shell/messages.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

namespace quorvel::shell {

namespace {

[[noreturn]] void throwUnableToInsertLine()
{
    throw Error(std::string(UnableToInsertLine));
}

}  // namespace

qsizetype logFileBytes(const QPlainTextEdit& log)
{
    // Every character of the log is one Windows-1252 byte (pasted text is made
    // so, and files are read from it), and each line break, a block boundary,
    // stands as CR LF. The document counts both without walking the text, so a
    // long log costs an append no more than an empty one.
    const QTextDocument* document = log.document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

void appendLogLine(QPlainTextEdit& log, std::string_view line)
{
    QTextDocument* document = log.document();
    // An empty last block (its length counts only its end) follows a final
    // line break or is the empty log; its length is stored, its text is not.
    const bool endsInLineBreak = document->lastBlock().length() == 1;
    const QString lineText = documents::fromAnsi(std::string(line));
    const QString piece = endsInLineBreak ? lineText + u'\n' : u'\n' + lineText;
    if (logFileBytes(log) + documents::logFileBytes(piece) > documents::MaxLogFileBytes)
        throwUnableToInsertLine();
    // A caret at the end without a selection moves on with the inserted text
    // by itself; setting it again would redo the caret's rectangles and
    // selection repaints, work that grows with the log's scrolled view.
    const QTextCursor caret = log.textCursor();
    const bool caretFollows = !caret.hasSelection() && caret.atEnd();
    // A line added after the final line break has the log's layout repaint
    // its whole view; scrolling the view by a line as well would first copy
    // its pixels in the window's backing store for nothing. With the view's
    // updates held, the scroll only moves the view's top line, and the view is
    // repainted whole once, when they are let go.
    QWidget* view = log.viewport();
    const bool holdsViewUpdates = endsInLineBreak && view->updatesEnabled();
    if (holdsViewUpdates)
        view->setUpdatesEnabled(false);
    const auto releaseView = qScopeGuard([&] {
        if (!holdsViewUpdates)
            return;
        view->setUpdatesEnabled(true);
        // The held scroll did not tell an input method where the caret went.
        if (log.hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
    });
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    document->setModified(true);
    if (!caretFollows)
        log.setTextCursor(end);
    log.ensureCursorVisible();
}

QString logText(const QPlainTextEdit& log)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps
    // every character and marks line breaks as paragraph separators.
    return log.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QStringList displayedLogLines(const QPlainTextEdit& log)
{
    // The rows of each line as the log's layout breaks them at the log's width.
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(log.document()->documentLayout());
    QStringList lines;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* rows = block.layout();
        if (!rows || rows->lineCount() == 0) {
            lines << block.text();
            continue;
        }
        for (int row = 0; row < rows->lineCount(); ++row) {
            const QTextLine line = rows->lineAt(row);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    // The empty line after the final line break is no line of the log.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString selectedLogText(const QPlainTextEdit& log)
{
    return log.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void insertPastedText(QPlainTextEdit& log, const QString& clipboardText)
{
    const QString text = documents::textForPaste(clipboardText);
    if (text.isEmpty())
        return;
    QTextCursor caret = log.textCursor();
    // Refused whole: every log the window holds must fit in its file.
    if (!documents::replacementFitsInLogFile(logText(log), caret.selectionStart(),
                                             caret.selectionEnd() - caret.selectionStart(), text))
        throwUnableToInsertLine();
    // The cursor inserts into the log while it stays read-only for the user.
    caret.insertText(text);
    log.setTextCursor(caret);
    log.document()->setModified(true);
}

}  // namespace quorvel::shell
