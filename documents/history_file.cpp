#include "documents/history_file.h"

#include "documents/log_text.h"
#include "documents/whole_file.h"
#include "documents/windows1252.h"

#include <QFile>

namespace quorvel::documents {

namespace {
constexpr char endOfText = '\x1A';
}

QStringList readHistoryFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);

    if (const qsizetype end = bytes.indexOf(endOfText); end >= 0)
        bytes.truncate(end);
    const QString text = normalizedLineBreaks(decodeWindows1252(bytes));
    if (text.isEmpty())
        return {};

    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (QString& line : lines)
        line.truncate(MaxHistoryLineLength);
    return lines;
}

void writeHistoryFile(const QStringList& names, const QString& path)
{
    QString text;
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
    writeWholeFile(path, encodeWindows1252(text));
}

}  // namespace quorvel::documents
