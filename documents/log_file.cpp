#include "documents/log_file.h"

#include "geometry/errors.h"
#include "documents/log_text.h"
#include "documents/whole_file.h"
#include "documents/windows1252.h"

#include <QFile>

namespace quorvel::documents {

QString readLogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwCannotOpen(path);
    // One byte beyond the limit is enough to know the file is too large; reading no
    // more keeps a huge file from being loaded whole.
    QByteArray bytes = file.read(MaxLogFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throwCannotOpen(path);
    if (bytes.size() > MaxLogFileBytes)
        throw Error("Text greater than 32K");

    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    return normalizedLineBreaks(decodeWindows1252(bytes));
}

void writeLogFile(const QString& path, const QString& text)
{
    QString withCrLf = text;
    withCrLf.replace(u'\n', QStringLiteral("\r\n"));
    writeWholeFile(path, encodeWindows1252(withCrLf));
}

}  // namespace quorvel::documents
