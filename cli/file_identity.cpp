// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/file_identity.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quorvel::cli {

std::optional<FileIdentity> identityOf(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status {};
    // stat follows symbolic links where lstat would not, so a link and its target yield one inode.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

bool sameFile(const QString& first, const QString& second)
{
    const std::optional<FileIdentity> a = identityOf(first);
    const std::optional<FileIdentity> b = identityOf(second);
    if (a && b)
        return *a == *b;
    // Reached when at least one path has no identity, such as an output not created yet.
    // absoluteFilePath resolves no links, so the names alone decide here.
    return QFileInfo(first).absoluteFilePath() == QFileInfo(second).absoluteFilePath();
}

}  // namespace quorvel::cli
