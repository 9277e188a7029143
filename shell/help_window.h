#pragma once

#include <QDialog>

class TBtnBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBtnBottomDlg(QWidget* parent = nullptr);

    /// Shows the help window, or brings the one already shown to the front and activates it.
    void showHelp();
};
