#include "help_window.h"

TBtnBottomDlg::TBtnBottomDlg(QWidget* parent) : QDialog(parent) {}

void TBtnBottomDlg::showHelp()
{
    show();
    raise();
    activateWindow();
}
