// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/atomic_file_output.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace quorvel::cli {

AtomicFileOutput::AtomicFileOutput(const QString& path) : path_(path), file_(path), direct_(path) {}

AtomicFileOutput::~AtomicFileOutput() = default;  // QSaveFile removes an uncommitted temporary file

void AtomicFileOutput::fail(Failure failure, const QString& reason)
{
    if (failure_ != Failure::None)
        return;
    failure_ = failure;
    errorText_ = reason;
}

bool AtomicFileOutput::open()
{
    const QFileInfo target(path_);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        if (directWriteFallback_) {
            mode_ = Mode::HeldForDevice;
            return true;
        }
        if (!direct_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(Failure::Open, direct_.errorString());
            return false;
        }
        mode_ = Mode::StreamedToDevice;
        buffer_.reserve(DescriptorOutput::bufferSize);
        return true;
    }
    // Without the fallback first: a file written in place would be emptied now.
    if (file_.open(QIODevice::WriteOnly)) {
        mode_ = Mode::Streamed;
        buffer_.reserve(DescriptorOutput::bufferSize);
        return true;
    }
    if (directWriteFallback_) {
        mode_ = Mode::HeldForSaveFile;
        return true;
    }
    fail(Failure::Open, file_.errorString());
    return false;
}

void AtomicFileOutput::write(std::string_view bytes)
{
    size_ += bytes.size();
    if (mode_ == Mode::Unopened)
        return;
    const bool streamed = mode_ == Mode::Streamed || mode_ == Mode::StreamedToDevice;
    if (streamed && buffer_.size() + bytes.size() > DescriptorOutput::bufferSize) {
        flush();
        if (bytes.size() >= DescriptorOutput::bufferSize) {
            writeOut(bytes);
            return;
        }
    }
    buffer_.append(bytes);
}

namespace {

/// The reason a write or flush of `file` failed. Qt words some failures of a
/// short write as "Unknown error"; the system's own reason is then in errno.
QString writeFailure(const QFileDevice& file, int error)
{
    if (error != 0 && error != EINTR)
        return QString::fromLocal8Bit(std::strerror(error));
    return file.errorString();
}

}  // namespace

void AtomicFileOutput::writeOut(std::string_view bytes)
{
    QFileDevice& file = device();
    if (failure_ != Failure::None)
        return;
    errno = 0;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        fail(Failure::Write, writeFailure(file, errno));
}

void AtomicFileOutput::flush()
{
    if ((mode_ != Mode::Streamed && mode_ != Mode::StreamedToDevice) || buffer_.empty())
        return;
    writeOut(buffer_);
    buffer_.clear();
}

bool AtomicFileOutput::commit()
{
    switch (mode_) {
    case Mode::Unopened:
        return false;
    case Mode::Streamed:
        return commitStreamed();
    case Mode::StreamedToDevice:
        return commitToDevice();
    case Mode::HeldForSaveFile:
    case Mode::HeldForDevice:
        return commitHeld();
    }
    return false;
}

bool AtomicFileOutput::commitStreamed()
{
    flush();
    // commit() flushes Qt's own buffer too, but does not notice when that
    // fails, and would put a short file in the old one's place.
    errno = 0;
    if (failure_ == Failure::None && !file_.flush())
        fail(Failure::Write, writeFailure(file_, errno));
    if (failure_ != Failure::None) {
        // Discards the temporary file.
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    if (!file_.commit()) {
        fail(file_.error() == QFileDevice::RenameError ? Failure::PutInPlace : Failure::Write, file_.errorString());
        return false;
    }
    return true;
}

bool AtomicFileOutput::commitToDevice()
{
    flush();
    errno = 0;
    if (failure_ == Failure::None && !direct_.flush())
        fail(Failure::Write, writeFailure(direct_, errno));
    direct_.close();
    if (failure_ == Failure::None && direct_.error() != QFileDevice::NoError)
        fail(Failure::Write, direct_.errorString());
    return failure_ == Failure::None;
}

bool AtomicFileOutput::commitHeld()
{
    if (mode_ == Mode::HeldForDevice) {
        if (!direct_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(Failure::Open, direct_.errorString());
            return false;
        }
        mode_ = Mode::StreamedToDevice;
        writeOut(buffer_);
        buffer_.clear();
        return commitToDevice();
    }
    // Now that the whole file is known, it may be written in place.
    file_.setDirectWriteFallback(true);
    if (!file_.open(QIODevice::WriteOnly)) {
        fail(Failure::Open, file_.errorString());
        return false;
    }
    mode_ = Mode::Streamed;
    writeOut(buffer_);
    buffer_.clear();
    return commitStreamed();
}

}  // namespace quorvel::cli
