// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include "documents/file_names.h"
#include "documents/history_file.h"
#include "documents/log_file.h"
#include "documents/windows1252.h"
#include "geometry/errors.h"
#include "shell/designed_look.h"
#include "shell/key_events.h"
#include "shell/log_view.h"
#include "shell/message_dialogs.h"
#include "shell/messages.h"
#include "shell/status_hints.h"
#include "ui_main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QPrinter>

#include <optional>
#include <string>
#include <utility>

namespace quorvel::shell {

using documents::bareFileName;
using documents::fromAnsi;
using documents::lowerCasedBareName;
using documents::toAnsi;

namespace {

/// Where the positioned questions of the window appear on the screen.
constexpr int QuestionLeft = 125;
constexpr int QuestionTop = 25;

QString ansiText(std::string_view text)
{
    return fromAnsi(std::string(text));
}

DialogAnswer askAtQuestionPlace(std::string_view question, MessageButtons buttons)
{
    return showMessageAt(ansiText(question), MessageType::Confirmation, buttons, QuestionLeft, QuestionTop);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    applyDesignedLook(*this, *ui);
    bindCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::bindCommands()
{
    const auto onTriggered = [this](QAction* item, auto command) {
        connect(item, &QAction::triggered, this, [this, command] { runHandler([this, command] { (this->*command)(); }); });
    };
    // Designer object and event            command
    onTriggered(ui->Nieuw,                  &MainWindow::newLog);
    onTriggered(ui->Open1,                  &MainWindow::openLog);
    onTriggered(ui->Save1,                  &MainWindow::saveLog);
    onTriggered(ui->Saveas1,                &MainWindow::saveLogAs);
    onTriggered(ui->Printerinstelling1,     &MainWindow::setUpPrinter);
    onTriggered(ui->Afdrukken1,             &MainWindow::printLog);
    onTriggered(ui->Afsluiten1,             &MainWindow::closeProgram);
    onTriggered(ui->Bestand1,               &MainWindow::reopenRememberedFile);
    onTriggered(ui->AllesSelecteren1,       &MainWindow::selectWholeLog);
    onTriggered(ui->Copy,                   &MainWindow::copySelection);
    onTriggered(ui->Plakken1,               &MainWindow::pasteIntoLog);
    onTriggered(ui->Veranderen1,            &MainWindow::changeOwnLocator);
    onTriggered(ui->EigenLoc,               &MainWindow::restoreStandardLocator);
    connect(ui->About1, &QAction::triggered, this, &MainWindow::aboutRequested);
    connect(ui->Applicatie1, &QAction::triggered, this, &MainWindow::helpRequested);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { runHandler([this] { confirmLocator(); }); });
    connect(ui->Edit1, &QLineEdit::textEdited, this, &MainWindow::showLocatorInCapitals);
    KeyEvents::of(ui->Edit1).keyDown = [this](int key) { locatorKeyDown(key); };
    KeyEvents::of(ui->Edit1).keyPress = [this](char key) { filterLocatorKey(key); };
    // Enter in a one-line box or on the button is the default button's click;
    // in the log it does nothing.
    for (QWidget* control : std::initializer_list<QWidget*>{ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
                                                             ui->Edit6, ui->Edit7, ui->Edit8, ui->BitBtn1})
        KeyEvents::of(control).enter = [this] { ui->BitBtn1->click(); };
    // The status line's hint: what the pointer is over or the menus highlight.
    hintTracker_ = new HintTracker(this, ui->MainMenu1, [this] { runHandler([this] { showStatusHint(); }); });
    // Form1's activation and close query: event() and closeEvent().
}

bool MainWindow::event(QEvent* event)
{
    // The start-up work runs at the first activation only: coming back from
    // another window must not reset the own locator or empty the log.
    if (event->type() == QEvent::WindowActivate && !startedUp_) {
        startedUp_ = true;
        // Framed by the window manager by now, the window's true size is known.
        keepOnScreen(*this);
        runHandler([this] { startUp(); });
        // A file given at start: its errors leave the new, empty log.
        if (fileToOpenAtStartUp_)
            runHandler([this] { openGivenFile(*std::exchange(fileToOpenAtStartUp_, std::nullopt)); });
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close query that failed (its save did not write) keeps the window open.
    bool closing = false;
    runHandler([&] { closing = mayClose(); });
    if (closing)
        event->accept();
    else
        event->ignore();
}

void MainWindow::startUp()
{
    calculator_.restoreStandardLocator();
    showOwnLocator();
    ui->Label8->setText(ansiText(StationCallsign));
    ui->Label8->adjustSize();

    // A missing history is the first start and reads as an empty list; one that
    // cannot be read is reported, and the start-up goes on with the list as it was.
    try {
        const QStringList names = documents::readHistoryFile();
        recentFiles_ = names;
    } catch (const Error& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    }
    // Only the bare name: the remembered file lies in the current directory,
    // whatever a line of the history file says.
    if (!recentFiles_.isEmpty()) {
        setRememberedFile(documents::bareNameOfHistoryLine(recentFiles_.front()));
        ui->Bestand1->setVisible(true);
    }

    resetTotals();
}

bool MainWindow::mayClose()
{
    return maybeSave();
}

void MainWindow::openGivenFile(const QString& path)
{
    // As with a file chosen in a dialog, its folder becomes the current one, so
    // that Close remembers it in "history.lst" beside it and the next start
    // there reopens it.
    const QFileInfo file(path);
    loadLogFile(file.absoluteFilePath());
    QDir::setCurrent(file.absolutePath());
    openDialog_.addToHistory(file.absoluteFilePath());
}

void MainWindow::showStatusHint()
{
    ui->Panel2->setText(hintTracker_->applicationHint());
}

void MainWindow::locatorKeyDown(int key)
{
    if (key == Qt::Key_F1)
        emit helpRequested();
    // Escape aborts a running print job: the key reaches the box in the middle of
    // the job, as the printer lets the window handle events between lines.
    if (key == Qt::Key_Escape && printer_.printing()) {
        printer_.abort();
        showMessage(ansiText(PrintingInterrupted), MessageType::Information, MessageButtons::Ok);
    }
}

void MainWindow::showLocatorInCapitals(const QString& text)
{
    // Also text that did not come through the filter (pasted or dropped).
    const QString capitalText = text.toUpper();
    if (capitalText == text)
        return;
    const int caret = ui->Edit1->cursorPosition();
    ui->Edit1->setText(capitalText);
    ui->Edit1->setCursorPosition(caret);
}

void MainWindow::filterLocatorKey(char key)
{
    const KeyPressResult result = calculator_.filterKey(key);
    if (result.emptyBox)
        ui->Edit1->clear();
    if (result.key != 0)
        ui->Edit1->insert(fromAnsi(std::string(1, result.key)));
}

void MainWindow::confirmLocator()
{
    // The position is computed from the box's own text, so that edits which
    // bypassed the filter (Delete, paste) cannot pair one locator's text with
    // another's position.
    const std::string text = toAnsi(ui->Edit1->text().toUpper());
    ui->Edit1->clear();
    ui->Edit1->setFocus();
    if (locatorCodesOf(text))
        setLocatorBoxColour(Qt::white);

    const std::optional<Confirmation> confirmation = calculator_.confirm(text);
    if (!confirmation)
        return;
    showPosition();
    showOwnLocator();
    if (confirmation->isContact())
        ui->Edit8->setText(ansiText(calculator_.directionText()));
    appendLogLine(*ui->Memo1, confirmation->logLine);
    if (!confirmation->isContact())
        return;
    calculator_.countContact();
    showStatistics();
}

void MainWindow::showPosition()
{
    const CoordinateTexts texts = calculator_.coordinateTexts();
    ui->Edit7->setText(ansiText(texts.longitude));
    ui->Edit6->setText(ansiText(texts.latitude));
}

void MainWindow::showOwnLocator()
{
    ui->Label3->setText(fromAnsi(calculator_.ownLocator()));
    ui->Label3->adjustSize();
    ui->Label3->setHidden(calculator_.ownLocatorAwaited());
}

void MainWindow::showStatistics()
{
    const StatisticsTexts texts = calculator_.statisticsTexts();
    ui->Edit2->setText(ansiText(texts.best));
    ui->Edit3->setText(ansiText(texts.total));
    ui->Edit4->setText(ansiText(texts.average));
    ui->Edit5->setText(ansiText(texts.count));
}

void MainWindow::resetTotals()
{
    ui->Memo1->clear();
    calculator_.resetStatistics();
    for (QLineEdit* box : {ui->Edit8, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7})
        box->clear();
    setCurrentFile(QString());
}

void MainWindow::setCurrentFile(const QString& name)
{
    documentName_ = name;
    ui->Memo1->document()->setModified(false);
    QString logName = name.isEmpty() ? ansiText(UntitledLogName) : lowerCasedBareName(name);
    // "[*]" in a title is Qt's place for the modified mark; doubled it shows as it is.
    logName.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(ansiText(MainCaptionPrefix) + logName);
}

bool MainWindow::maybeSave()
{
    if (!ui->Memo1->document()->isModified())
        return true;
    const DialogAnswer answer =
        showMessage(ansiText(SaveChangesBefore) + bareFileName(documentName_) + ansiText(SaveChangesAfter),
                    MessageType::Confirmation, MessageButtons::YesNoCancel);
    if (answer == DialogAnswer::Yes)
        return saveLog();
    return answer == DialogAnswer::No;
}

void MainWindow::loadLogFile(const QString& path)
{
    ui->Memo1->setPlainText(documents::readLogFile(path));
    setCurrentFile(path);
}

void MainWindow::setRememberedFile(const QString& bareName)
{
    QString caption = bareName;
    ui->Bestand1->setText(caption.replace(u'&', QStringLiteral("&&")));
    ui->Bestand1->setData(bareName);
}

void MainWindow::setLocatorBoxColour(const QColor& colour)
{
    QPalette palette = ui->Edit1->palette();
    palette.setColor(QPalette::Base, colour);
    ui->Edit1->setPalette(palette);
}

void MainWindow::changeOwnLocator()
{
    const DialogAnswer answer = askAtQuestionPlace(ResetQuestion, MessageButtons::YesNoCancel);
    if (answer != DialogAnswer::Yes && answer != DialogAnswer::No)
        return;
    // Yes empties the log: its unsaved lines are offered for saving first.
    if (answer == DialogAnswer::Yes && !maybeSave())
        return;
    calculator_.changeOwnLocator();
    setLocatorBoxColour(Qt::yellow);
    showOwnLocator();
    if (answer == DialogAnswer::Yes)
        resetTotals();
}

void MainWindow::restoreStandardLocator()
{
    const DialogAnswer answer = askAtQuestionPlace(ResetQuestion, MessageButtons::YesNoCancel);
    if (answer != DialogAnswer::Yes && answer != DialogAnswer::No)
        return;
    if (answer == DialogAnswer::Yes && !maybeSave())
        return;
    setLocatorBoxColour(Qt::white);
    calculator_.restoreStandardLocator();
    showOwnLocator();
    if (answer == DialogAnswer::Yes)
        resetTotals();
    appendLogLine(*ui->Memo1, StandardOwnLocatorLine);
}

void MainWindow::newLog()
{
    if (!maybeSave())
        return;
    resetTotals();
}

void MainWindow::openLog()
{
    if (!maybeSave())
        return;
    if (!openDialog_.execute())
        return;
    const QString chosen = openDialog_.fileName();
    loadLogFile(chosen);
    openDialog_.addToHistory(chosen);
    openDialog_.setFileName(QString());
}

bool MainWindow::saveLog()
{
    if (documentName_.isEmpty())
        return saveLogAs();
    documents::writeLogFile(documentName_, logText(*ui->Memo1));
    setCurrentFile(documentName_);
    return true;
}

bool MainWindow::saveLogAs()
{
    saveDialog_.setFileName(documentName_);
    if (!saveDialog_.execute())
        return false;
    // The chosen name is the document's from here on, also when the write
    // fails: a later Save must not go to the file the user chose to keep.
    documentName_ = saveDialog_.fileName();
    documents::writeLogFile(documentName_, logText(*ui->Memo1));
    setCurrentFile(documentName_);
    return true;
}

bool MainWindow::confirmPrinterDialog(PrinterDialogKind kind)
{
    if (!printer_.printing())
        return PrinterDialogSeam::show(kind, printer_.qprinter());
    // The running job keeps its printer: the dialog works on a stand-in.
    QPrinter standIn;
    standIn.setPrinterName(printer_.qprinter().printerName());
    standIn.setOutputFileName(printer_.qprinter().outputFileName());
    standIn.setPageLayout(printer_.qprinter().pageLayout());
    if (PrinterDialogSeam::show(kind, standIn))
        printer_.ensureIdle();
    return false;
}

void MainWindow::setUpPrinter()
{
    confirmPrinterDialog(PrinterDialogKind::PrinterSetup);
}

void MainWindow::printLog()
{
    if (askAtQuestionPlace(PrintTotalsQuestion, MessageButtons::YesNo) == DialogAnswer::Yes) {
        appendLogLine(*ui->Memo1, {});
        for (const TotalKind kind : {TotalKind::Total, TotalKind::Best, TotalKind::Average})
            appendLogLine(*ui->Memo1, calculator_.totalLine(kind));
    }

    if (!confirmPrinterDialog(PrinterDialogKind::Print))
        return;

    // The log's font keeps its size in points on the printer's resolution.
    QFont font = ui->Memo1->font();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / ui->Memo1->logicalDpiY());
    printer_.setFont(font);
    printer_.setTextColor(ui->Memo1->palette().color(QPalette::Text));
    // Taken once: a command run in the middle of the job cannot change what it prints.
    const QStringList lines = displayedLogLines(*ui->Memo1);
    printer_.beginJob();
    for (const QString& line : lines)
        printer_.writeLine(line);
    printer_.endJob();
}

void MainWindow::closeProgram()
{
    if (askAtQuestionPlace(CloseQuestion, MessageButtons::YesNo) != DialogAnswer::Yes)
        return;
    // The name as it is on disk, so that the next start finds the file again.
    if (!documentName_.isEmpty())
        recentFiles_.prepend(bareFileName(documentName_));
    documents::writeHistoryFile(recentFiles_);
    setRememberedFile(bareFileName(documentName_));
    close();
}

void MainWindow::reopenRememberedFile()
{
    if (!maybeSave())
        return;
    // A list written with lower-cased names still finds its file: the one name
    // in the folder that matches ignoring case becomes the document.
    loadLogFile(documents::nameOnDisk(ui->Bestand1->data().toString()));
}

void MainWindow::selectWholeLog()
{
    ui->Memo1->selectAll();
}

void MainWindow::copySelection()
{
    const QString selection = selectedLogText(*ui->Memo1);
    if (selection.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(selection);
}

void MainWindow::pasteIntoLog()
{
    insertPastedText(*ui->Memo1, QGuiApplication::clipboard()->text());
    ui->Edit1->setFocus();
}

}  // namespace quorvel::shell
