// SPDX-License-Identifier: GPL-3.0-or-later
// The log as the main window shows it (the read-only box Memo1): the lines the
// program appends, the size the log would have in its file, its text, its
// lines as they stand on the screen, and the text a copy takes or a paste
// puts in.
//
// Every log the view holds fits in its file (documents/log_file.h): an append
// or a paste that would make it too large is refused whole with "Unable to
// insert a line", and leaves the log as it was.
#pragma once

#include <QString>
#include <QStringList>

#include <string_view>

class QPlainTextEdit;

namespace quorvel::shell {

/// Appends a line (Windows-1252) to the log, marks it modified and keeps the
/// new line in view; every line the program adds goes through here.
void appendLogLine(QPlainTextEdit& log, std::string_view line);

/// The size the log would have in its file (every line break as CR LF).
qsizetype logFileBytes(const QPlainTextEdit& log);

/// The log's text with '\n' line breaks, every character as the log holds it.
QString logText(const QPlainTextEdit& log);

/// The log's lines as the log shows them: a line wrapped on the screen gives one
/// line for every row it takes.
QStringList displayedLogLines(const QPlainTextEdit& log);

/// The selected text with '\n' line breaks, as a copy takes it; empty without
/// a selection.
QString selectedLogText(const QPlainTextEdit& log);

/// Puts clipboard text, made fit for the log (documents/log_text.h), in place of
/// the log's selection, or at its caret, and marks the log modified; an empty
/// text changes nothing.
void insertPastedText(QPlainTextEdit& log, const QString& clipboardText);

}  // namespace quorvel::shell
