// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TBtnBottomDlg;
}

namespace quorvel::shell {

/// The program-help window: a fixed help text above an OK button. It is not
/// modal and there is only ever this one; OK, Enter on OK and the close box hide
/// it, Escape does nothing. Hidden, it keeps its place and the control that had
/// the focus for its next showing; the first showing is centred on the screen
/// with the focus on OK.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    /// Shows the help window, or brings the one already shown to the front and activates it.
    void showHelp();

    /// OK (OKBtn) hides the window.
    void hideHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TBtnBottomDlg> ui;
};

}  // namespace quorvel::shell
