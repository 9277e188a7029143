// File names as the log window's title and the history list show them.
#pragma once

#include <QString>
#include <QStringView>

namespace quorvel::documents {

/// The part of `name` after its last '\\', ':' or '/'.
QString bareFileName(QStringView name);

/// bareFileName with only the letters A-Z lowered; everything else is unchanged.
QString lowerCasedBareName(QStringView name);

}  // namespace quorvel::documents
