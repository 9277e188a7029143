// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the files a test writes and reads back, and the names in a folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace quorvel::test_support {

/// Writes `bytes` as the whole file at `path`; a failed open or write fails the test.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// The bytes of a file, or "<missing>" when it cannot be opened.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

/// The names in a folder, hidden ones included, sorted: shows that a failed save
/// leaves no temporary file behind.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace quorvel::test_support
