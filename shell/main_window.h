// The main window: the locator box, the results, the statistics, the log and
// the status line, bound to the calculation core.
//
// Flow of one contact: a typed character passes the filter (Edit1KeyPress); Enter
// or the OK button confirms the locator (BitBtn1Click), which converts it to a
// position and shows it (ShowCoordinates); HandleConfirmedLocator then takes it
// as the new own locator, counts a contact in the own locator, or computes
// distance and direction (ComputeBearing); UpdateTotals appends the result line
// to the log and rewrites the statistics boxes.
//
// The design (controls, hints, menu) is resources/main_window.ui. Every handler
// is bound through runHandler, so that an error it raises ends it in the error box.
#pragma once

#include "calc_state.h"
#include "ui_main_window.h"

#include <QMainWindow>
#include <QString>

namespace quorvel::shell {
class HintTracker;
}

class TForm1 : public QMainWindow, private Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The shared calculation state of the window's commands.
    quorvel::CalcState& state() { return state_; }
    const quorvel::CalcState& state() const { return state_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void FormCreate();
    void FormActivate();
    /// Whether the window may close now.
    bool FormCloseQuery();
    void DisplayHint();

    void BitBtn1Click();

    void NieuwClick();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Printerinstelling1Click();
    void Afdrukken1Click();
    void Afsluiten1Click();
    void Bestand1Click();
    void AllesSelecteren1Click();
    void CopyClick();
    void Plakken1Click();
    void Veranderen1Click();
    void EigenLocClick();
    void About1Click();
    void Applicatie1Click();

private:
    void applyDesignedLook();
    void bindHandlers();
    void keepDesignedLayout();

    /// Key-down of the locator box, before its character (if any) is filtered.
    void Edit1KeyDown(int key);
    /// The character filter of the locator box, for one typed character.
    void Edit1KeyPress(char key);

    void ShowCoordinates();
    void HandleConfirmedLocator();
    void ComputeBearing();
    void UpdateTotals();
    void ResetTotals();

    /// Appends a line to the log; every line the program adds goes through here.
    void appendLogLine(const QString& line);
    void setLocatorBoxColour(const QColor& colour);
    void setOwnLocatorLabel(const QString& text);

    quorvel::CalcState state_;
    /// The log's document name: empty for an untitled log.
    QString documentName;
    bool activatedOnce_ = false;
    quorvel::shell::HintTracker* hintTracker_ = nullptr;
};
