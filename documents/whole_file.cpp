#include "documents/whole_file.h"

#include "geometry/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel::documents {
namespace {

[[noreturn]] void throwCannotCreate(const QString& path)
{
    throw Error(("Cannot create file " + path).toStdString());
}

[[noreturn]] void throwStreamWriteError()
{
    throw Error("Stream write error");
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

void writeThroughSaveFile(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(path);
    // The explicit flush matters: commit() flushes the write buffer too, but does not
    // notice when that flush fails, and would put a short file in the old one's place.
    if (!writesCompletely(file, bytes) || !file.flush()) {
        file.cancelWriting();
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
        writeThroughSaveFile(path, bytes);
}

void throwCannotOpen(const QString& path)
{
    throw Error(("Cannot open file " + path).toStdString());
}

}  // namespace quorvel::documents
