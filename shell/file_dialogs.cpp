// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_dialogs.h"

#include "shell/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace quorvel::shell {

namespace {

/// A QFileDialog that refuses read-only files and stays open for another choice.
class LogFileDialog : public QFileDialog {
public:
    LogFileDialog(QWidget* parent, const QString& directory) : QFileDialog(parent, QString(), directory) {}

    // Runs when the user confirms a choice. Returning without calling the base class leaves exec()
    // running, which is what keeps the dialog open after a refusal.
    void accept() override
    {
        // With nothing selected, value(0) gives an empty string, which is no file, so the base
        // class decides.
        const QString chosen = selectedFiles().value(0);
        // The isFile() test lets a folder without write permission through to the base class, as
        // well as a new name typed for saving.
        if (QFileInfo(chosen).isFile() && isReadOnlyFile(chosen)) {
            QMessageBox::warning(this, windowTitle(),
                                 QString::fromLatin1(ReadOnlyFileRefusal)
                                     .arg(QFileInfo(chosen).fileName()));
            return;
        }
        QFileDialog::accept();
    }
};

/// The open dialog's own history list, a drop-down below the file type box;
/// choosing a name puts it in the file name box.
void addHistoryList(QFileDialog& dialog, const QStringList& history)
{
    // Only Qt's own widget dialog has this grid, so DontUseNativeDialog must be set before this
    // call; without a grid the dialog simply has no history list.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* label = new QLabel(QStringLiteral("&History:"), &dialog);
    auto* list = new QComboBox(&dialog);
    list->setObjectName(QStringLiteral("historyList"));
    list->addItems(history);
    // Filling the box makes its first entry current; -1 clears that, so no name looks chosen
    // before the user picks one.
    list->setCurrentIndex(-1);
    list->setEnabled(!history.isEmpty());
    label->setBuddy(list);
    QObject::connect(list, &QComboBox::textActivated, &dialog, [&dialog](const QString& name) { dialog.selectFile(name); });
    // The row is read once, before the label is added, because that addition raises rowCount() and
    // would put the list a row lower.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row, 1);
}

}  // namespace

std::optional<QString> showFileDialog(const FileDialogRequest& request)
{
    // The dialog opens in the current directory, where the last chosen file lies.
    LogFileDialog dialog(QApplication::activeWindow(), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = nameFiltersOf(QString::fromLatin1(LogFileFilter));
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    dialog.setDefaultSuffix(QString::fromLatin1(LogFileExtension));
    if (request.kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        addHistoryList(dialog, request.history);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

QStringList nameFiltersOf(QStringView filter)
{
    const QList<QStringView> parts = filter.split(u'|');
    QStringList nameFilters;
    // Parts are taken in pairs, and a description left without patterns is dropped. LogFileFilter
    // splits into four parts, so index takes 0 and 2 and gives "Quorvel Files (*.QVL *.qvl)" and
    // "All Files (*)".
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
        QStringList patterns;
        for (const QStringView pattern : parts[index + 1].split(u';', Qt::SkipEmptyParts)) {
            // As a wildcard "*.*" would demand a dot and so miss a name such as "README".
            if (pattern == u"*.*") {
                patterns << QStringLiteral("*");
                continue;
            }
            patterns << pattern.toString();
            const QString smallLetters = pattern.toString().toLower();
            // A pattern already in small letters is not listed twice.
            if (smallLetters != pattern)
                patterns << smallLetters;
        }
        nameFilters << QStringLiteral("%1 (%2)").arg(parts[index].toString(), patterns.join(u' '));
    }
    return nameFilters;
}

bool isReadOnlyFile(const QString& path)
{
    const QFileInfo file(path);
    // A missing file is not read-only, so a new name can be saved. The owner's permission is
    // tested separately because isWritable() can hold without it, as for a superuser.
    return file.exists() && (!file.permission(QFileDevice::WriteOwner) || !file.isWritable());
}

bool FileDialog::execute()
{
    const std::optional<QString> chosen =
        FileDialogSeam::show(FileDialogRequest{.kind = kind_, .fileName = fileName_, .history = history_});
    // Cancelling leaves both the kept name and the current directory as they were.
    if (!chosen)
        return false;
    fileName_ = *chosen;
    // The current directory belongs to the whole process, so the open and save dialogs share the
    // folder chosen last in either.
    QDir::setCurrent(QFileInfo(*chosen).absolutePath());
    return true;
}

}  // namespace quorvel::shell
