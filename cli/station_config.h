// SPDX-License-Identifier: GPL-3.0-or-later
// The station's own locator, kept between runs in quorvel-calc's configuration
// file as a `locator=` line: read when a run is given no --own, written by
// --set-own.
#pragma once

#include "cli/batch_run.h"
#include "cli/output_stream.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::cli {

/// An own locator as the command line or the configuration gives it.
struct OwnLocatorChoice {
    /// The locator in capitals; none for the standard position, which the
    /// window's label names ZO31VO.
    std::optional<std::string> locator;
};

/// The choice a text names: a locator of any supported length (blanks around
/// it passed over, small letters taken as capitals) or ZO31VO; none for any
/// other text.
std::optional<OwnLocatorChoice> ownLocatorChoice(std::string_view written);

/// $XDG_CONFIG_HOME/quorvel/quorvel-calc.conf, with ~/.config in place of
/// $XDG_CONFIG_HOME when that is unset, empty or not an absolute path.
QString stationConfigPath();

/// What the configuration file holds for the own locator.
struct StationConfig {
    /// The text of its first `locator=` line, without the blanks around it,
    /// and that line's number; none when the file or the line is missing.
    std::optional<std::string> locator;
    std::size_t line = 0;
    /// Set when the file is there but cannot be read: the reason.
    std::string failure;
};

StationConfig readStationConfig(const QString& path);

/// Keeps `locator` as the own locator in the file at `path`: its first
/// `locator=` line replaced (or one added) and its other lines kept, the folder
/// made when it is missing. The file takes its place only when written whole.
/// Returns the reason of a failure, none on success.
std::optional<std::string> writeStationLocator(const QString& path, std::string_view locator);

/// --set-own: keeps the locator `written` as the station's and says so on
/// `output`; a text that is no locator is a usage error. Returns the exit status.
int keepStationLocator(const std::string& written, DescriptorOutput& output, DescriptorOutput& errors);

/// A run without --own: the station's kept locator into `batch`, when there is
/// one. False after reporting a configuration that cannot be read or whose
/// locator is none.
bool takeStationLocator(BatchOptions& batch, DescriptorOutput& errors);

}  // namespace quorvel::cli
