// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing module, quorvel-map.so: the only part of quorvel-calc that needs
// QtGui and QtSvg, loaded only for --map (map_loader.h), so that a run without
// a map starts as fast as before.
#include "maps/map_contents.h"
#include "maps/map_renderer.h"

#include <QGuiApplication>

#include <QtGlobal>

#include <memory>
#include <string>

extern "C" __attribute__((visibility("default"))) void quorvelWriteMap(const char* pathUtf8,
                                                                      const quorvel::maps::MapContents* contents,
                                                                      const quorvel::maps::MapOptions* options,
                                                                      std::string* error)
{
    // Fonts and painting need a QGuiApplication; the map is drawn into files,
    // never onto a screen, so no display is needed. It ends with the drawing,
    // before the program's own ending takes Qt's data away.
    // Qt's notes about the environment (no runtime folder, no display) are no
    // message of quorvel-calc's.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance()) {
        static int argc = 3;
        static char name[] = "quorvel-calc";
        static char platformOption[] = "-platform";
        static char platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    *error = quorvel::maps::writeMap(QString::fromUtf8(pathUtf8), *contents, *options);
    application.reset();
    qInstallMessageHandler(previous);
}
