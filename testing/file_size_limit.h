// SPDX-License-Identifier: GPL-3.0-or-later
// A full disk for the write-failure tests, without needing one.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace quorvel::test_support {

/// While it lives, no file of this process may grow beyond `bytes`: writes beyond
/// the limit fail with EFBIG as on a full disk, for every user, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace quorvel::test_support
