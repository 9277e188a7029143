// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/station_config.h"

#include "cli/input_buffer.h"
#include "cli/messages.h"
#include "cli/run_outcome.h"
#include "entry/contact_calculator.h"
#include "geometry/calc_state.h"
#include "geometry/grid_cell.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace quorvel::cli {

namespace {

// Keeps one setting, the station's locator, in a small text file and carries it between that file
// and the command line. A run that needs the kept value goes from the path to the file's text,
// then through the locator check into the batch options; storing one makes the check first and
// only then touches the file. Reading and writing recognise the line with the same helper, so the
// line that is replaced is the one a later run reads. The file functions hand failures back as
// text, and the two functions at the end print them.
constexpr std::string_view locatorKey = "locator";
/// A configuration file is a few lines; more than this is not one.
constexpr qint64 longestConfig = 64 * 1024;

/// The value of a `locator=` line (blanks allowed around the name and the
/// value), without the blanks around it.
std::optional<std::string_view> locatorValue(std::string_view line)
{
    // The first equals sign divides the line, so a value may contain others. The name must match
    // exactly: `locator = JO31` gives JO31, `Locator=JO31` gives none.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimBlanks(line.substr(0, equals)) != locatorKey)
        return std::nullopt;
    // An empty value is still a value: `locator=` gives an empty text, not none, so the line
    // counts as found.
    return trimBlanks(line.substr(equals + 1));
}

std::string_view viewOf(const QByteArray& bytes)
{
    // The view borrows the array's bytes and holds only while that array lives unchanged.
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::optional<OwnLocatorChoice> ownLocatorChoice(std::string_view written)
{
    const std::string locator = quorvel::capitals(trimBlanks(written));
    // The default is compared before the grid check and becomes a choice without a locator, so
    // callers must read an empty `locator` as the standard position and not as a refusal.
    if (locator == DefaultOwnLocator)
        return OwnLocatorChoice{};
    if (!isGridLocator(locator))
        return std::nullopt;
    return OwnLocatorChoice{locator};
}

QString stationConfigPath()
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.config");
    return home + QStringLiteral("/quorvel/quorvel-calc.conf");
}

StationConfig readStationConfig(const QString& path)
{
    StationConfig config;
    QFile file(path);
    // A missing file is no failure: both `locator` and `failure` stay empty.
    if (!file.exists())
        return config;
    if (QFileInfo(path).isDir()) {
        config.failure = "file to open is a directory";
        return config;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        config.failure = file.errorString().toStdString();
        return config;
    }
    // One byte over the limit is asked for, so that a file of exactly 65536 bytes passes and a
    // longer one shows. An empty result can mean an empty file or an error, hence the look at
    // error().
    const QByteArray bytes = file.read(longestConfig + 1);
    if (file.error() != QFileDevice::NoError) {
        config.failure = file.errorString().toStdString();
        return config;
    }
    if (bytes.size() > longestConfig) {
        config.failure = "more than 64 KiB, which is no configuration file";
        return config;
    }
    std::size_t number = 0;
    for (const QByteArray& line : bytes.split('\n')) {
        ++number;
        if (const std::optional<std::string_view> value = locatorValue(viewOf(line))) {
            // Copied, because the view points into a line that is gone after the loop.
            config.locator = std::string(*value);
            config.line = number;
            break;
        }
    }
    return config;
}

std::optional<std::string> writeStationLocator(const QString& path, std::string_view locator)
{
    QByteArray kept;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return existing.errorString().toStdString();
        kept = existing.read(longestConfig + 1);
        if (existing.error() != QFileDevice::NoError)
            return existing.errorString().toStdString();
        // Only what was read is written back, so going on with a longer file would cut off its
        // end.
        if (kept.size() > longestConfig)
            return std::string("more than 64 KiB, which is no configuration file");
    }
    const QByteArray locatorLine = QByteArray(locatorKey.data(), locatorKey.size()) + '=' +
                                   QByteArray(locator.data(), static_cast<qsizetype>(locator.size()));
    QByteArray text;
    bool written = false;
    if (!kept.isEmpty()) {
        QList<QByteArray> lines = kept.split('\n');
        // The text after the last line break is an empty piece, not a line.
        if (kept.endsWith('\n'))
            lines.removeLast();
        for (const QByteArray& line : lines) {
            // Later `locator=` lines are kept as they are; the reader stops at the first.
            if (!written && locatorValue(viewOf(line))) {
                text += locatorLine + '\n';
                written = true;
            } else {
                text += line + '\n';
            }
        }
    }
    if (!written)
        text += locatorLine + '\n';

    // The folder must exist before the open below, since QSaveFile writes a temporary file beside
    // the target.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::string("cannot make the folder ") + QFileInfo(path).absolutePath().toStdString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString().toStdString();
    // After a short write commit() is not reached, and the file at `path` stays as it was.
    if (file.write(text) != text.size() || !file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

int keepStationLocator(const std::string& written, DescriptorOutput& output, DescriptorOutput& errors)
{
    const std::optional<OwnLocatorChoice> choice = ownLocatorChoice(written);
    if (!choice) {
        writeError(errors, "--set-own: " + messages::notALocator(written, false));
        errors.write(messages::usage);
        return failed;
    }
    // The standard position is stored under its name, which ownLocatorChoice() turns back into a
    // choice without a locator on the next run.
    const std::string locator = choice->locator.value_or(std::string(quorvel::DefaultOwnLocator));
    const QString path = stationConfigPath();
    if (const std::optional<std::string> failure = writeStationLocator(path, locator)) {
        writeError(errors, messages::cannotWrite(path.toStdString(), *failure));
        return failed;
    }
    output.write(messages::stationLocatorKept(locator, path.toStdString()));
    // The file is already replaced here; `failed` now means only that the message did not get out.
    return output.flush() ? allTaken : failed;
}

bool takeStationLocator(BatchOptions& batch, DescriptorOutput& errors)
{
    const QString path = stationConfigPath();
    const StationConfig config = readStationConfig(path);
    if (!config.failure.empty()) {
        writeError(errors, messages::cannotRead(path.toStdString(), config.failure));
        return false;
    }
    if (!config.locator)
        return true;
    // The stored text passes the same check as one from the command line, since the file can be
    // edited by hand.
    const std::optional<OwnLocatorChoice> choice = ownLocatorChoice(*config.locator);
    if (!choice) {
        writeError(errors, path.toStdString() + ": " + messages::recordPlace(false, 0, config.line) + ": " +
                               messages::notALocator(*config.locator, false));
        return false;
    }
    batch.ownLocator = choice->locator;
    // Tells a standard position that was chosen from no choice at all, as `ownLocator` is empty in
    // both cases.
    batch.standardPositionChosen = !choice->locator;
    return true;
}

}  // namespace quorvel::cli
