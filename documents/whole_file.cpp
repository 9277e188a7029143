// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/whole_file.h"

#include "documents/messages.h"
#include "geometry/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel::documents {
namespace {

[[noreturn]] void throwCannotCreate(const QString& path)
{
    throw Error((QString::fromLatin1(messages::cannotCreateFile) + path).toStdString());
}

[[noreturn]] void throwStreamWriteError()
{
    throw Error(messages::streamWriteError);
}

bool writesCompletely(QFileDevice& file, QByteArrayView bytes)
{
    return file.write(bytes.data(), bytes.size()) == bytes.size();
}

void writeDirectly(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throwCannotCreate(path);
    if (!writesCompletely(file, bytes) || !file.flush())
        throwStreamWriteError();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throwStreamWriteError();
}

enum class InPlace { Allowed, Refused };

void writeThroughSaveFile(const QString& path, QByteArrayView bytes, InPlace inPlace)
{
    QSaveFile file(path);
    // A writable file in a folder without write permission: no temporary file can
    // stand beside it, so it is written in place.
    file.setDirectWriteFallback(inPlace == InPlace::Allowed);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);
    // The explicit flush matters: commit() flushes the write buffer too, but does not
    // notice when that flush fails, and would put a short file in the old one's place;
    // for a file written in place commit() reports no write error at all.
    if (!writesCompletely(file, bytes) || !file.flush()) {
        // commit() after cancelWriting() discards a temporary file, and only closes a
        // file written in place, which an uncommitted QSaveFile would try to remove.
        file.cancelWriting();
        file.commit();
        throwStreamWriteError();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            throwCannotCreate(path);
        throwStreamWriteError();
    }
}

}  // namespace

void writeWholeFile(const QString& path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir())
        writeDirectly(path, bytes);
    else
        writeThroughSaveFile(path, bytes, InPlace::Allowed);
}

void writeRegularFile(const QString& path, QByteArrayView bytes)
{
    const QFileInfo entry(path);
    if (entry.isSymLink()) {
        // Removing the link itself: QSaveFile would write to its target.
        if (!QFile::remove(path))
            throwCannotCreate(path);
        writeThroughSaveFile(path, bytes, InPlace::Refused);
    } else if (entry.exists() && !entry.isFile()) {
        // The new file is renamed over a FIFO, a socket or a device node; opening
        // one of them in place could block or write to the device.
        writeThroughSaveFile(path, bytes, InPlace::Refused);
    } else {
        writeThroughSaveFile(path, bytes, InPlace::Allowed);
    }
}

void throwCannotOpen(const QString& path)
{
    throw Error((QString::fromLatin1(messages::cannotOpenFile) + path).toStdString());
}

void refuseNonRegularFile(const QString& path)
{
    const QFileInfo entry(path);
    if (entry.exists() && !entry.isFile())
        throwCannotOpen(path);
}

}  // namespace quorvel::documents
