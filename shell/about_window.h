// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

namespace quorvel::shell {

/// The About window: the program's name, version, rights notice and disclaimer
/// beside a picture of an antenna mast. It is shown modally with exec(); OK or
/// Enter accepts it, the close box (or Alt+F4) rejects it, and Escape does
/// nothing. Clicks on its bare area and on its panel do nothing, so the window
/// has no click handlers. It is centred on the screen the first time and opens
/// where it was left afterwards.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TAboutBox> ui;
};

}  // namespace quorvel::shell
