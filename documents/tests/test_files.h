// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the file tests: fixture files in a fresh temporary folder, and whether
// permissions can make a read or write fail.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::documents::testing {

inline bool runningAsRoot()
{
    return geteuid() == 0;
}

// The permission bits of the entry at `path` (as in chmod), or -1 when it is missing.
inline int permissionBits(const QString& path)
{
    struct stat status {};
    if (stat(path.toLocal8Bit().constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

inline bool setPermissionBits(const QString& path, int bits)
{
    return chmod(path.toLocal8Bit().constData(), static_cast<mode_t>(bits)) == 0;
}

// A fixture with a fresh temporary folder for every test.
class TemporaryFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString pathOf(const QString& name) const { return folder_.filePath(name); }
    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

}  // namespace quorvel::documents::testing
