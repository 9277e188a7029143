// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/history_file.h"

#include "documents/whole_file.h"
#include "documents/windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorvel::documents {

namespace {
constexpr char endOfText = '\x1A';
}

QStringList readHistoryFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    refuseNonRegularFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throwCannotOpen(path);
    // The first line, cut to its longest, lies within so many bytes: whatever follows
    // them cannot change it, so no more is read.
    const QByteArray head = file.read(MaxHistoryLineLength);
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);

    // The first line ends at the first CR, LF or Ctrl-Z; a Ctrl-Z before any
    // character leaves no text, and so no line.
    const auto end = std::find_if(head.cbegin(), head.cend(), [](char byte) {
        return byte == '\r' || byte == '\n' || byte == endOfText;
    });
    if (head.isEmpty() || head.front() == endOfText)
        return {};
    return {decodeWindows1252(QByteArrayView(head.cbegin(), end))};
}

void writeHistoryFile(const QStringList& names, const QString& path)
{
    QString text;
    for (const QString& name : names)
        text += name + QStringLiteral("\r\n");
    writeRegularFile(path, encodeWindows1252(text));
}

}  // namespace quorvel::documents
