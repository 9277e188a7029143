// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/log_file.h"

#include "documents/log_text.h"
#include "documents/messages.h"
#include "documents/whole_file.h"
#include "documents/windows1252.h"
#include "geometry/errors.h"

#include <QFile>

#include <algorithm>

namespace quorvel::documents {
namespace {

[[noreturn]] void throwTextTooLarge()
{
    throw Error(messages::textGreaterThan32K);
}

}  // namespace

QString readLogFile(const QString& path)
{
    refuseNonRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(path);
    // One byte beyond the limit is enough to know the file is too large; reading no
    // more keeps a huge file from being loaded whole.
    QByteArray bytes = file.read(MaxLogFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);
    if (bytes.size() > MaxLogFileBytes)
        throwTextTooLarge();

    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    QString text = normalizedLineBreaks(decodeWindows1252(bytes));
    // Saved again, every LF or lone CR stands as CR LF: a text that would then pass
    // the limit is refused now, so that every log the window holds can be saved and
    // opened again.
    if (!fitsInLogFile(text))
        throwTextTooLarge();
    return text;
}

void writeLogFile(const QString& path, const QString& text)
{
    QString withCrLf = text;
    withCrLf.replace(u'\n', QStringLiteral("\r\n"));
    writeWholeFile(path, encodeWindows1252(withCrLf));
}

void writeLogFileBytes(const QString& path, std::string_view ansiText)
{
    QByteArray withCrLf;
    withCrLf.reserve(ansiLogFileBytes(ansiText));
    for (const char byte : ansiText) {
        if (byte == '\n')
            withCrLf.append('\r');
        withCrLf.append(byte);
    }
    writeWholeFile(path, withCrLf);
}

qsizetype ansiLogFileBytes(std::string_view ansiText)
{
    return static_cast<qsizetype>(ansiText.size()) + std::count(ansiText.begin(), ansiText.end(), '\n');
}

}  // namespace quorvel::documents
