#include "cli/atomic_file_output.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel::cli {

AtomicFileOutput::AtomicFileOutput(const QString& path) : path_(path), file_(path) {}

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
    if (directWriteFallback_) {
        const QFileInfo target(path_);
        if (target.exists() && !target.isFile() && !target.isDir()) {
            mode_ = Mode::HeldForDevice;
            return true;
        }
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
    if (mode_ == Mode::Streamed && buffer_.size() + bytes.size() > DescriptorOutput::bufferSize) {
        flush();
        if (bytes.size() >= DescriptorOutput::bufferSize) {
            if (failure_ == Failure::None &&
                file_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
                fail(Failure::Write, file_.errorString());
            return;
        }
    }
    buffer_.append(bytes);
}

void AtomicFileOutput::flush()
{
    if (mode_ != Mode::Streamed || buffer_.empty())
        return;
    if (failure_ == Failure::None &&
        file_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) != static_cast<qint64>(buffer_.size()))
        fail(Failure::Write, file_.errorString());
    buffer_.clear();
}

bool AtomicFileOutput::commit()
{
    switch (mode_) {
    case Mode::Unopened:
        return false;
    case Mode::Streamed:
        return commitStreamed();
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
    if (failure_ == Failure::None && !file_.flush())
        fail(Failure::Write, file_.errorString());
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

bool AtomicFileOutput::commitHeld()
{
    const auto size = static_cast<qint64>(buffer_.size());
    if (mode_ == Mode::HeldForDevice) {
        QFile device(path_);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(Failure::Open, device.errorString());
            return false;
        }
        if (device.write(buffer_.data(), size) != size || !device.flush()) {
            fail(Failure::Write, device.errorString());
            return false;
        }
        device.close();
        if (device.error() != QFileDevice::NoError) {
            fail(Failure::Write, device.errorString());
            return false;
        }
        return true;
    }
    // Now that the whole file is known, it may be written in place.
    file_.setDirectWriteFallback(true);
    if (!file_.open(QIODevice::WriteOnly)) {
        fail(Failure::Open, file_.errorString());
        return false;
    }
    if (file_.write(buffer_.data(), size) != size)
        fail(Failure::Write, file_.errorString());
    buffer_.clear();
    mode_ = Mode::Streamed;
    return commitStreamed();
}

}  // namespace quorvel::cli
