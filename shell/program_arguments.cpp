// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_arguments.h"

#include "resources/version.h"
#include "shell/command_line_texts.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>

#include <cerrno>
#include <cstring>

namespace quorvel::shell {

namespace {

namespace texts = command_line;

/// Qt's options that take a value, as QGuiApplication, QApplication and the X11
/// platform read them (-geometry, -title, -icon, -display, -name and -visual are
/// the X11 ones). They are known here only so that their values are not taken
/// for FILE.
const char* const QtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowtitle",
    "qwindowicon", "geometry", "title", "icon", "session", "style", "stylesheet", "display", "name",
    "visual", "qmljsdebugger",
};

/// Qt's options without a value.
const char* const QtFlags[] = {"reverse", "widgetcount", "testability", "nograb", "dograb"};

QCommandLineOption qtOption(const char* name, bool takesValue)
{
    QCommandLineOption option(QString::fromLatin1(name), QString(),
                              takesValue ? QStringLiteral("value") : QString());
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

EndAtOnce usageError(const QString& message)
{
    return {UsageErrorStatus, QString(),
            QString::fromLatin1(texts::ProgramName) + QStringLiteral(": ") + message + QLatin1Char('\n')
                + QString::fromLatin1(texts::Synopsis)};
}

/// Writes all of `text`; false when the stream refuses it.
bool writeAll(const QString& text, std::FILE* stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stream) == size && std::fflush(stream) == 0;
}

}  // namespace

ProgramRequest readProgramArguments(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash (-platform, -style), so every option
    // is read as a word: "-h" and "--help" alike.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : QtOptionsWithValue)
        parser.addOption(qtOption(name, true));
    for (const char* name : QtFlags)
        parser.addOption(qtOption(name, false));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QString::fromLatin1(texts::MoreThanOneFile));
    if (!files.isEmpty() && files.first().isEmpty())
        return usageError(QString::fromLatin1(texts::EmptyFileName));

    if (parser.isSet(help))
        return EndAtOnce{0, QString::fromLatin1(texts::Synopsis) + QString::fromLatin1(texts::Description), QString()};
    if (parser.isSet(version))
        return EndAtOnce{0,
                         QString::fromLatin1(texts::ProgramName) + QLatin1Char(' ') + QString::fromLatin1(Version)
                             + QLatin1Char('\n'),
                         QString()};
    if (files.isEmpty())
        return StartWindow{};
    return StartWindow{files.first()};
}

ProgramRequest readProgramArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return readProgramArguments(arguments);
}

int finishAtOnce(const EndAtOnce& end, std::FILE* output, std::FILE* errors)
{
    if (!end.output.isEmpty() && !writeAll(end.output, output)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        writeAll(QString::fromLatin1(texts::ProgramName) + QStringLiteral(": ")
                     + QString::fromLatin1(texts::CannotWriteOutput).arg(reason) + QLatin1Char('\n'),
                 errors);
        return UsageErrorStatus;
    }
    if (!end.errors.isEmpty())
        writeAll(end.errors, errors);
    return end.exitStatus;
}

}  // namespace quorvel::shell
