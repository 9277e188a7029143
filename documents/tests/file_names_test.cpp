#include "documents/file_names.h"

#include "testing/qt_printers.h"

#include <gtest/gtest.h>

namespace quorvel::documents {
namespace {

TEST(FileNames, BareNameIsThePartAfterTheLastSeparator)
{
    const struct {
        QString name;
        QString bare;
        QString lowerCased;
    } cases[] = {
        {QStringLiteral("C:\\LOGS\\MyLog.QVL"), QStringLiteral("MyLog.QVL"), QStringLiteral("mylog.qvl")},
        {QStringLiteral("C:LOG1.QVL"), QStringLiteral("LOG1.QVL"), QStringLiteral("log1.qvl")},
        {QStringLiteral("/home/op/Logs/Field Day.qvl"), QStringLiteral("Field Day.qvl"),
         QStringLiteral("field day.qvl")},
        {QStringLiteral("a:b\\c/D"), QStringLiteral("D"), QStringLiteral("d")},
        {QStringLiteral("log.qvl"), QStringLiteral("log.qvl"), QStringLiteral("log.qvl")},
        {QStringLiteral("C:\\LOGS\\"), QString(), QString()},
        {QString(), QString(), QString()},
        // Only A to Z are lowered; accented capitals stay as they are.
        {QStringLiteral("/x/\u00C9COLE\u00C4.QVL"), QStringLiteral("\u00C9COLE\u00C4.QVL"),
         QStringLiteral("\u00C9cole\u00C4.qvl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(bareFileName(c.name), c.bare);
        EXPECT_EQ(lowerCasedBareName(c.name), c.lowerCased);
    }
}

}  // namespace
}  // namespace quorvel::documents
