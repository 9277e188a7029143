#include "shell/forms.h"

#include "shell/about_box.h"
#include "shell/application_icon.h"
#include "shell/help_window.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QStyle>

TForm1* Form1 = nullptr;
TAboutBox* AboutBox = nullptr;
TBtnBottomDlg* BtnBottomDlg = nullptr;

namespace quorvel::shell {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    // The window is laid out in pixels for one look; the desktop's own style
    // and colours would not fit it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(applicationIcon());
}

Forms::Forms()
    : form1_(std::make_unique<TForm1>()),
      aboutBox_(std::make_unique<TAboutBox>()),
      btnBottomDlg_(std::make_unique<TBtnBottomDlg>())
{
    Form1 = form1_.get();
    AboutBox = aboutBox_.get();
    BtnBottomDlg = btnBottomDlg_.get();
    // Closing the main window ends the program, also while the help window is open.
    aboutBox_->setAttribute(Qt::WA_QuitOnClose, false);
    btnBottomDlg_->setAttribute(Qt::WA_QuitOnClose, false);
}

Forms::~Forms()
{
    Form1 = nullptr;
    AboutBox = nullptr;
    BtnBottomDlg = nullptr;
}

}  // namespace quorvel::shell
