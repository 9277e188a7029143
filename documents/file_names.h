// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the log window's title and the history list show them, and the
// name under which a remembered file is found again.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvel::documents {

/// The part of `name` after its last '/': the file's own name, for names from the
/// file dialogs and the command line. ':' and '\\' are ordinary characters of a
/// file name here, so "qso 12:30.qvl" stays whole.
QString bareFileName(QStringView name);

/// bareFileName with only the letters A-Z lowered; everything else is unchanged.
QString lowerCasedBareName(QStringView name);

/// The bare name that a line of "history.lst" remembers: the part after its last
/// '/' or '\\', so that a line written with a Windows folder still names a file in
/// the current folder, and no line can name a file outside it. ':' stays part of
/// the name ("A:log1.qvl" names the file "A:log1.qvl"); a name holding '\\' cannot
/// be remembered whole.
QString bareNameOfHistoryLine(QStringView line);

/// The name under which the file `bareName` stands in `folder` (by default the
/// current folder), for reopening a remembered file:
/// - `bareName` itself when the folder holds an entry of exactly that name;
/// - otherwise the one file of the folder (folders aside, hidden files, FIFOs and
///   links included) whose name equals `bareName` ignoring case, since an older
///   history list holds names lowered from their spelling on disk;
/// - otherwise `bareName` itself, so that opening it fails with the message of a
///   missing file: when no file matches, and when several do (opening one of them
///   could be the wrong log, and saving would then overwrite it).
/// The name returned is bare too: it is found in `folder` as `bareName` was.
QString nameOnDisk(const QString& bareName, const QString& folder = QStringLiteral("."));

}  // namespace quorvel::documents
