// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the main window shows of its own: its title, questions, notices and
// the station shown beside the own locator. Texts of the calculation and of the
// log files come with their errors (geometry/errors.h, documents/).
#pragma once

#include <string_view>

namespace quorvel::shell {

/// The first part of the main window's title; the log's name or "(new)" follows.
inline constexpr std::string_view MainCaptionPrefix = "Distance calculation - ";
/// The title's second part for a log that has no name yet.
inline constexpr std::string_view UntitledLogName = "(new)";

/// The callsign shown in the main window.
inline constexpr std::string_view StationCallsign = "QX7ZVB";

/// Asked by Locator > Change and Locator > Standard locator.
inline constexpr std::string_view ResetQuestion = "All values set to zero?";
/// Asked by Print before the printer dialog.
inline constexpr std::string_view PrintTotalsQuestion = "Printing Total, Best and Average?";
/// Asked by File > Close.
inline constexpr std::string_view CloseQuestion = "Are you sure to close the program?";
/// The save-changes question: SaveChangesBefore + the log's bare name + SaveChangesAfter.
inline constexpr std::string_view SaveChangesBefore = "File ";
inline constexpr std::string_view SaveChangesAfter = " has changed. Save now?";
/// Shown when Escape in the locator box stops a print job.
inline constexpr std::string_view PrintingInterrupted = "Printing interrupted!";
/// The error of a line the log cannot take, because the log would no longer fit
/// in its file.
inline constexpr std::string_view UnableToInsertLine = "Unable to insert a line";

/// The save dialog's refusal of a read-only file ("%1": the file's name).
inline constexpr std::string_view ReadOnlyFileRefusal = "%1\nThis file is read-only.\nPlease choose another file.";
/// The title of the printer setup dialog.
inline constexpr std::string_view PrinterSetupTitle = "Printer Setup";
/// The titles of the message boxes.
inline constexpr std::string_view InformationTitle = "Information";
inline constexpr std::string_view ConfirmTitle = "Confirm";

}  // namespace quorvel::shell
