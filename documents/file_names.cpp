// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::documents {
namespace {

// Walks back from the end to the nearest separator. A name without one is returned whole, and a
// name that ends in one gives an empty string.
QString partAfterLast(QStringView name, QStringView separators)
{
    qsizetype start = name.size();
    while (start > 0 && !separators.contains(name[start - 1]))
        --start;
    return name.sliced(start).toString();
}

}  // namespace

QString bareFileName(QStringView name)
{
    return partAfterLast(name, u"/");
}

QString lowerCasedBareName(QStringView name)
{
    QString bare = bareFileName(name);
    for (QChar& character : bare) {
        if (character >= u'A' && character <= u'Z')
            character = QChar(character.unicode() + (u'a' - u'A'));
    }
    return bare;
}

QString bareNameOfHistoryLine(QStringView line)
{
    return partAfterLast(line, u"/\\");
}

QString nameOnDisk(const QString& bareName, const QString& folder)
{
    if (bareName.isEmpty())
        return bareName;
    const QDir directory(folder);
    const QFileInfo exact(directory.filePath(bareName));
    // exists() follows a link, so a link whose target is gone is noticed only through isSymLink().
    if (exact.exists() || exact.isSymLink())
        return bareName;

    QString match;
    // Without QDir::Dirs folders are left out; QDir::System brings in FIFOs and broken links.
    const QStringList entries = directory.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(bareName, Qt::CaseInsensitive) != 0)
            continue;
        // A second match settles it: with "Log.qvl" and "LOG.qvl" on disk, "log.qvl" is returned
        // as it came.
        if (!match.isNull())
            return bareName;
        match = entry;
    }
    return match.isNull() ? bareName : match;
}

}  // namespace quorvel::documents
