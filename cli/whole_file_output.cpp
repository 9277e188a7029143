#include "cli/whole_file_output.h"

#include "documents/messages.h"
#include "geometry/errors.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::cli {

namespace {

[[noreturn]] void throwCannotCreate(const std::string& path)
{
    throw Error(documents::messages::cannotCreateFile + path);
}

[[noreturn]] void throwStreamWriteError()
{
    throw Error(documents::messages::streamWriteError);
}

bool writesCompletely(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Opens the file itself, creating or emptying it.
int openInPlace(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void writeDirectly(const std::string& path, std::string_view bytes)
{
    const int descriptor = openInPlace(path);
    if (descriptor < 0)
        throwCannotCreate(path);
    const bool written = writesCompletely(descriptor, bytes);
    if (::close(descriptor) != 0 || !written)
        throwStreamWriteError();
}

/// The last target of a chain of symbolic links (at most 127 followed; a longer
/// chain is left to the system as it is).
std::string finalPathOf(const std::string& path)
{
    std::string current = path;
    for (int depth = 127; depth > 0; --depth) {
        struct stat entry {};
        if (::lstat(current.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0)
            return current;
        const std::string link(target, static_cast<std::size_t>(length));
        const std::size_t slash = current.rfind('/');
        current = link.starts_with('/') || slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
    struct stat entry {};
    return ::lstat(current.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) ? path : current;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// A free name beside `path` for a temporary file: the name and six random letters or digits.
std::string temporaryNameBeside(const std::string& path)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string name = path + ".";
    for (int i = 0; i < 6; ++i)
        name += letters[pick(generator)];
    return name;
}

/// A file being written beside its final place.
struct TemporaryFile {
    int descriptor = -1;
    std::string name;  ///< empty while the file has no name (O_TMPFILE)
};

/// Opens the temporary file, or -1 in `descriptor` with errno set.
TemporaryFile openTemporaryBeside(const std::string& finalPath, mode_t mode)
{
    TemporaryFile file;
    file.descriptor = ::open(folderOf(finalPath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (file.descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return file;
    // No unnamed files on this file system: a named one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.name = temporaryNameBeside(finalPath);
        file.descriptor = ::open(file.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.descriptor >= 0 || errno != EEXIST)
            return file;
    }
    return file;
}

/// Puts the finished temporary file in the final file's place; false when it cannot.
bool putInPlace(TemporaryFile& file, const std::string& finalPath)
{
    if (!file.name.empty())
        return ::rename(file.name.c_str(), finalPath.c_str()) == 0;
    const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, finalPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    // The file exists: a name of its own first, then renamed over it in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.name = temporaryNameBeside(finalPath);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return ::rename(file.name.c_str(), finalPath.c_str()) == 0;
        if (errno != EEXIST)
            break;
    }
    file.name.clear();
    return false;
}

void discard(TemporaryFile& file)
{
    if (!file.name.empty())
        ::unlink(file.name.c_str());
    ::close(file.descriptor);
}

}  // namespace

void writeWholeFile(const std::string& path, std::string_view bytes)
{
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        // Renaming over a device or a FIFO would replace the entry itself.
        writeDirectly(path, bytes);
        return;
    }
    if (exists && (S_ISDIR(target.st_mode) || ::access(path.c_str(), W_OK) != 0))
        throwCannotCreate(path);

    const std::string finalPath = finalPathOf(path);
    // Until it has the old file's permission bits, the file is the owner's alone.
    TemporaryFile file = openTemporaryBeside(finalPath, exists ? 0600 : 0666);
    if (file.descriptor < 0) {
        // A folder without write permission: a writable file is written in place.
        if (errno != EACCES)
            throwCannotCreate(path);
        const int descriptor = openInPlace(finalPath);
        if (descriptor < 0)
            throwCannotCreate(path);
        const bool written = writesCompletely(descriptor, bytes);
        if (::close(descriptor) != 0 || !written)
            throwStreamWriteError();
        return;
    }
    if (exists)
        ::fchmod(file.descriptor, target.st_mode & 0777);
    if (!writesCompletely(file.descriptor, bytes)) {
        discard(file);
        throwStreamWriteError();
    }
    // Synced before it takes the old file's place, so that a crash leaves one
    // of the two whole; a file system that cannot sync still gets the file.
    ::fdatasync(file.descriptor);
    if (!putInPlace(file, finalPath)) {
        discard(file);
        throwCannotCreate(path);
    }
    ::close(file.descriptor);
}

}  // namespace quorvel::cli
