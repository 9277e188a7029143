// The program's three windows, created at start-up in this order and kept until
// the program ends: the main window, the About window and the help window.
#pragma once

#include <memory>

class TForm1;
class TAboutBox;
class TBtnBottomDlg;

extern TForm1* Form1;
extern TAboutBox* AboutBox;
extern TBtnBottomDlg* BtnBottomDlg;

namespace quorvel::shell {

/// The application-wide settings made before any window exists: the program's
/// name, the one style and palette its pixel layout is designed for, and its icon.
void setUpApplication();

/// Owns the three windows; while it lives, Form1, AboutBox and BtnBottomDlg
/// point to them.
class Forms {
public:
    Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;
    ~Forms();

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TAboutBox> aboutBox_;
    std::unique_ptr<TBtnBottomDlg> btnBottomDlg_;
};

}  // namespace quorvel::shell
