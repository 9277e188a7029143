// SPDX-License-Identifier: GPL-3.0-or-later
// Whether two names, or a name and an open file, stand for the same file:
// the same device and inode, whatever symbolic or hard links lead there.
#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace quorvel::cli {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// The file open on a descriptor; none when it cannot be told.
std::optional<FileIdentity> identityOf(int descriptor);
/// The file a path names, symbolic links followed; none when there is none yet.
std::optional<FileIdentity> identityOf(const QString& path);

/// Whether two paths name the same file: the same identity when both exist,
/// else the same absolute path.
bool sameFile(const QString& first, const QString& second);

}  // namespace quorvel::cli
