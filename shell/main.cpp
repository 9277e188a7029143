// Quorvel: Maidenhead locator distance and bearing for radio amateurs.
#include "shell/forms.h"
#include "shell/main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    quorvel::shell::setUpApplication();

    const quorvel::shell::Forms forms;
    // The main window opens as the active window, which runs its start-up work.
    Form1->show();
    Form1->activateWindow();
    QApplication::exec();
    return 0;
}
