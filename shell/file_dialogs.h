// SPDX-License-Identifier: GPL-3.0-or-later
// The log's file dialogs: the open dialog and the save dialog of the main window.
//
// Every dialog goes through one seam (FileDialogSeam), so that tests can choose a
// file instead of a user; the program's own handler shows Qt's own (non-native)
// QFileDialog. A FileDialog keeps its file name and, for the open dialog, its
// own history list between showings, as a dialog component of the window does.
#pragma once

#include "shell/dialog_seam.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quorvel::shell {

enum class FileDialogKind {
    Open,  ///< an existing file, not read-only
    Save,  ///< asks before replacing a file; a read-only file is refused
};

/// The file types of both dialogs, in the form "description|patterns|...".
inline constexpr const char* LogFileFilter = "Quorvel Files|*.QVL|All Files|*.*";

/// The extension added to a typed name that has none.
inline constexpr const char* LogFileExtension = "QVL";

/// Everything a file dialog starts with.
struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    /// The name in the file name box when the dialog opens.
    QString fileName;
    /// The open dialog's drop-down of full names opened in this run, oldest first.
    QStringList history;
};

/// The program's own handler, which shows a file dialog: the chosen full name,
/// or no value when it was cancelled. It is a modal, non-native QFileDialog with
/// the filter LogFileFilter (its first entry selected), the default suffix
/// LogFileExtension, and the request's file name. The open dialog takes existing files only and
/// offers its history list in a drop-down below the file name box; the save
/// dialog asks before replacing a file. Both refuse a read-only file with a
/// message and stay open.
std::optional<QString> showFileDialog(const FileDialogRequest& request);

/// Every file dialog goes through here.
using FileDialogSeam = DialogSeam<showFileDialog>;

/// Qt name filters of a filter in the form "description|patterns|..." with
/// patterns separated by ';': "*.*" matches every file, and an extension
/// matches in capitals and in small letters ("Quorvel Files (*.QVL *.qvl)").
QStringList nameFiltersOf(QStringView filter);

/// A file that a dialog refuses as read-only: one whose owner has no write
/// permission (the nearest to a read-only attribute), or that this user cannot
/// write.
bool isReadOnlyFile(const QString& path);

/// A file dialog of the main window.
class FileDialog {
public:
    explicit FileDialog(FileDialogKind kind) : kind_(kind) {}

    /// The name in the file name box: the one chosen last, or set before showing.
    QString fileName() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }

    /// Adds to the open dialog's own history list (oldest first), which lives as
    /// long as the dialog.
    void addToHistory(const QString& name) { history_.append(name); }

    /// Shows the dialog through FileDialogSeam. When a file is chosen, its
    /// full name becomes fileName() and its folder the current directory (so that
    /// "history.lst" and the remembered file follow the user's folder).
    bool execute();

private:
    FileDialogKind kind_;
    QString fileName_;
    QStringList history_;
};

}  // namespace quorvel::shell
