#include "cli/whole_file_output.h"

#include "documents/messages.h"
#include "geometry/errors.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <utility>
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

/// Opens a temporary file beside `finalPath`: -1 with errno set when it cannot,
/// `name` left empty for an unnamed one (O_TMPFILE).
int openTemporaryBeside(const std::string& finalPath, mode_t mode, std::string& name)
{
    name.clear();
    int descriptor = ::open(folderOf(finalPath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (descriptor >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return descriptor;
    // No unnamed files on this file system: a named one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameBeside(finalPath);
        descriptor = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            break;
    }
    if (descriptor < 0)
        name.clear();
    return descriptor;
}

/// Puts the finished temporary file in the final file's place; false when it cannot.
bool putInPlace(int descriptor, std::string& name, const std::string& finalPath)
{
    if (!name.empty())
        return ::rename(name.c_str(), finalPath.c_str()) == 0;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, finalPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    // The file exists: a name of its own first, then renamed over it in one step.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryNameBeside(finalPath);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return ::rename(name.c_str(), finalPath.c_str()) == 0;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

std::string cannotCreate(const std::string& path)
{
    return documents::messages::cannotCreateFile + path;
}

}  // namespace

WholeFileOutput::WholeFileOutput(std::string path) : path_(std::move(path)) {}

WholeFileOutput::~WholeFileOutput()
{
    if (descriptor_ >= 0) {
        if (!temporaryName_.empty())
            ::unlink(temporaryName_.c_str());
        ::close(descriptor_);
    }
}

void WholeFileOutput::open()
{
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        // Renaming over a device or a FIFO would replace the entry itself.
        mode_ = Mode::Held;
        finalPath_ = path_;
        return;
    }
    if (exists && (S_ISDIR(target.st_mode) || ::access(path_.c_str(), W_OK) != 0)) {
        mode_ = Mode::Failed;
        failure_ = cannotCreate(path_);
        return;
    }
    finalPath_ = finalPathOf(path_);
    // Until it has the old file's permission bits, the file is the owner's alone.
    descriptor_ = openTemporaryBeside(finalPath_, exists ? 0600 : 0666, temporaryName_);
    if (descriptor_ < 0) {
        // A folder without write permission: a writable file is written in place.
        if (errno == EACCES) {
            mode_ = Mode::Held;
        } else {
            mode_ = Mode::Failed;
            failure_ = cannotCreate(path_);
        }
        return;
    }
    if (exists)
        ::fchmod(descriptor_, target.st_mode & 0777);
    mode_ = Mode::Temporary;
    buffer_.reserve(DescriptorOutput::bufferSize);
}

void WholeFileOutput::write(std::string_view bytes)
{
    if (mode_ == Mode::Unopened)
        open();
    if (mode_ == Mode::Failed)
        return;
    size_ += bytes.size();
    buffer_.append(bytes);
    if (mode_ == Mode::Temporary && buffer_.size() >= DescriptorOutput::bufferSize)
        flushBuffer();
}

void WholeFileOutput::flushBuffer()
{
    if (!writesCompletely(descriptor_, buffer_)) {
        mode_ = Mode::Failed;
        failure_ = documents::messages::streamWriteError;
        return;
    }
    buffer_.clear();
}

void WholeFileOutput::commit()
{
    if (mode_ == Mode::Unopened)
        open();
    if (mode_ == Mode::Temporary && !buffer_.empty())
        flushBuffer();
    if (mode_ == Mode::Failed)
        throw Error(*failure_);
    if (mode_ == Mode::Held) {
        const int descriptor = openInPlace(finalPath_.empty() ? path_ : finalPath_);
        if (descriptor < 0)
            throwCannotCreate(path_);
        const bool written = writesCompletely(descriptor, buffer_);
        if (::close(descriptor) != 0 || !written)
            throwStreamWriteError();
        return;
    }
    // Synced before it takes the old file's place, so that a crash leaves one
    // of the two whole; a file system that cannot sync still gets the file.
    ::fdatasync(descriptor_);
    if (!putInPlace(descriptor_, temporaryName_, finalPath_))
        throwCannotCreate(path_);  // the destructor removes the temporary file
    temporaryName_.clear();
    ::close(descriptor_);
    descriptor_ = -1;
}

void writeWholeFile(const std::string& path, std::string_view bytes)
{
    WholeFileOutput output(path);
    output.write(bytes);
    output.commit();
}

}  // namespace quorvel::cli
