#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TBtnBottomDlg;
}

/// The program-help window: a fixed help text above an OK button. It is not
/// modal and there is only ever this one; OK, Enter on OK and the close box hide
/// it, Escape does nothing. Hidden, it keeps its place and the control that had
/// the focus for its next showing; the first showing is centred on the screen
/// with the focus on OK.
class TBtnBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBtnBottomDlg(QWidget* parent = nullptr);
    ~TBtnBottomDlg() override;

    /// Shows the help window, or brings the one already shown to the front and activates it.
    void showHelp();

    /// OKBtn's click: hides the window.
    void OKBtnClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TBtnBottomDlg> ui;
};
