// The window program's start-up work that needs no window, done on threads of
// its own while the main thread connects to the display and builds the main
// window: the desktop's font configuration, which the first text would wait
// for, and the pictures of the program icon.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

#include <future>

namespace quorvel::shell {

class StartUpWork {
public:
    /// Begins reading the font configuration; made before the QApplication.
    StartUpWork();
    StartUpWork(const StartUpWork&) = delete;
    StartUpWork& operator=(const StartUpWork&) = delete;
    /// Waits for whatever is still running.
    ~StartUpWork();

    /// Once the QApplication exists: begins decoding the icon's pictures (an
    /// image reader looks up Qt's image plugins, whose paths the application
    /// sets).
    /// Returns once the font configuration is read, so that the first text
    /// finds it rather than reading it a second time.
    void applicationMade();

    /// The program icon (on the GUI thread), from the pictures decoded meanwhile.
    QIcon programIcon();

private:
    std::future<void> fontConfiguration_;
    std::future<QList<QImage>> iconPictures_;
};

}  // namespace quorvel::shell
