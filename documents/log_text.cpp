// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/log_text.h"

#include "documents/windows1252.h"

namespace quorvel::documents {

qsizetype logFileBytes(QStringView text)
{
    qsizetype bytes = 0;
    // Counts UTF-16 units, skipping the second half of a surrogate pair; a lone surrogate counts
    // as 1 byte. "a\n" followed by a pair gives 1 + 2 + 1 = 4.
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        if (unit == u'\n')
            bytes += 2;
        else if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
            bytes += 1, ++index;
        else
            bytes += 1;
    }
    return bytes;
}

bool fitsInLogFile(QStringView text)
{
    return logFileBytes(text) <= MaxLogFileBytes;
}

bool replacementFitsInLogFile(QStringView log, qsizetype from, qsizetype length,
                              QStringView inserted)
{
    // The replaced characters are not counted, so even a full log accepts a text that takes no
    // more file bytes than the one it replaces.
    const qsizetype bytes = logFileBytes(log.first(from)) + logFileBytes(inserted)
                            + logFileBytes(log.sliced(from + length));
    return bytes <= MaxLogFileBytes;
}

QString appendedLinePiece(QStringView log, QStringView line)
{
    // The empty log is tested first because back() needs at least one character. Appending "b" to
    // "a\n" inserts "b\n", to "a" it inserts "\nb".
    if (log.isEmpty() || log.back() == u'\n')
        return line.toString().append(u'\n');
    return QString(u'\n').append(line);
}

QString normalizedLineBreaks(QStringView text)
{
    QString result;
    // The result cannot be longer than the input, so one reservation is enough.
    result.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar unit = text[index];
        if (unit == u'\r') {
            // The LF of a CR LF is skipped, so the pair gives one break: "\r\n\r" becomes "\n\n".
            if (index + 1 < text.size() && text[index + 1] == u'\n')
                ++index;
            result.append(u'\n');
        } else {
            result.append(unit);
        }
    }
    return result;
}

QString textForPaste(QStringView clipboardText)
{
    // A NUL would end the text when the file is read back.
    return representableInWindows1252(normalizedLineBreaks(clipboardText)).replace(QChar(u'\0'), u'?');
}

}  // namespace quorvel::documents
