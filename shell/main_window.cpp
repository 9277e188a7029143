#include "shell/main_window.h"

#include "documents/file_names.h"
#include "documents/history_file.h"
#include "documents/log_file.h"
#include "documents/log_text.h"
#include "documents/windows1252.h"
#include "geometry/errors.h"
#include "shell/message_dialogs.h"
#include "shell/application_icon.h"
#include "shell/messages.h"
#include "shell/screen_placement.h"
#include "shell/status_hints.h"
#include "ui_main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <functional>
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

/// The designed client area, below the menu.
constexpr int DesignedClientWidth = 431;
constexpr int DesignedClientHeight = 297;
constexpr int DesignedLeft = 333;
constexpr int DesignedTop = 218;

QString ansiText(std::string_view text)
{
    return fromAnsi(std::string(text));
}

int askAtQuestionPlace(std::string_view question, MessageButtons buttons)
{
    return showMessageAt(ansiText(question), MessageType::Confirmation, buttons, QuestionLeft, QuestionTop);
}

[[noreturn]] void throwUnableToInsertLine()
{
    throw Error(std::string(UnableToInsertLine));
}

/// The characters a key press types, as Windows-1252 bytes, or no value for a
/// key that types none (Delete, the cursor keys, F1, Tab...) and so acts on the
/// box directly. Control with a letter types the control character, as the
/// box's character filter expects; with Alt or Meta a key types nothing.
std::optional<std::string> typedCharacters(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
        return std::nullopt;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return key.text().isEmpty() && key.key() != Qt::Key_Backspace ? std::nullopt
                                                                       : std::optional<std::string>(std::string());
    switch (key.key()) {
    case Qt::Key_Backspace:
        return std::string(1, modifiers & Qt::ControlModifier ? '\x7F' : BackspaceKey);
    case Qt::Key_Escape:
        return std::string(1, '\x1B');
    default:
        break;
    }
    if (modifiers & Qt::ControlModifier) {
        if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z)
            return std::string(1, static_cast<char>(key.key() - Qt::Key_A + 1));
        return std::nullopt;
    }
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint())
        return std::nullopt;
    return toAnsi(text);
}

/// The key events of one control, turned into the commands bound to them.
class KeyEvents : public QObject {
public:
    explicit KeyEvents(QWidget* control) : QObject(control)
    {
        setObjectName(QString::fromLatin1(objectNameOfKeyEvents));
        control->installEventFilter(this);
    }

    /// Return or Enter.
    std::function<void()> enter;
    /// Every other key, before the characters it types.
    std::function<void(int key)> keyDown;
    /// Each character a key types; the control itself then gets none.
    std::function<void(char character)> keyPress;

    static KeyEvents& of(QWidget* control)
    {
        // Without a meta-object of its own the class is found by its name.
        if (auto* events = control->findChild<QObject*>(QString::fromLatin1(objectNameOfKeyEvents),
                                                        Qt::FindDirectChildrenOnly))
            return *static_cast<KeyEvents*>(events);
        return *new KeyEvents(control);
    }

protected:
    static constexpr const char* objectNameOfKeyEvents = "quorvelKeyEvents";

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            if (!enter)
                return false;
            enter();
            return true;
        }
        if (keyDown)
            runHandler([&] { keyDown(key.key()); });
        if (!keyPress)
            return false;
        const std::optional<std::string> characters = typedCharacters(key);
        if (!characters)
            return false;
        for (const char character : *characters)
            runHandler([&] { keyPress(character); });
        return true;
    }
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    applyDesignedLook();
    bindCommands();
    hintTracker_ = new HintTracker(this, ui->MainMenu1, [this] { runHandler([this] { showStatusHint(); }); });
}

MainWindow::~MainWindow() = default;

void MainWindow::applyDesignedLook()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The form keeps font families; the designed character heights are pixels.
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    for (QWidget* widget : widgets) {
        const QVariant pixelHeight = widget->property("pixelHeight");
        if (!pixelHeight.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(pixelHeight.toInt());
        widget->setFont(font);
    }
    // Windowless controls take no mouse events, so the pointer finds what lies below them.
    for (QWidget* widget : widgets) {
        if (widget->property("windowless").toBool())
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The pictures are set here rather than in the form, which would have Qt's
    // image format plugins recognise them (see programPicture).
    ui->Image1->setPixmap(programPicture(QStringLiteral(":/images/antenna.png")));
    ui->BitBtn1->setIcon(programPicture(QStringLiteral(":/images/ok-glyph.png")));

    for (QAction* separator : {ui->N1, ui->N2, ui->N4, ui->Puntjes2})
        separator->setSeparator(true);
    // The File menu ends in its separator under Close, also while the
    // remembered file below it is hidden.
    ui->File1->setSeparatorsCollapsible(false);
    for (QMenu* menu : {ui->File1, ui->Edit9, ui->EigenLoc1, ui->Help})
        menu->menuAction()->setStatusTip(menu->statusTip());

    for (QWidget* box : {static_cast<QWidget*>(ui->Edit2), static_cast<QWidget*>(ui->Edit3),
                         static_cast<QWidget*>(ui->Edit4), static_cast<QWidget*>(ui->Edit5),
                         static_cast<QWidget*>(ui->Edit6), static_cast<QWidget*>(ui->Edit7),
                         static_cast<QWidget*>(ui->Edit8), ui->Memo1->viewport()})
        box->setCursor(Qt::ArrowCursor);

    // The log's scroll bar is always shown, so a change of its range, which
    // every line that fills the view makes, cannot show or hide it; the scroll
    // area would still lay its parts out again for it on the next turn of the
    // event loop, posting (and waking the loop for) a call each time.
    // The call is the scroll area's own slot: only where this Qt has it.
    if (ui->Memo1->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
        !ui->Memo1->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, ui->Memo1->verticalScrollBar()) &&
        ui->Memo1->metaObject()->indexOfSlot("_q_showOrHideScrollBars()") >= 0)
        QObject::disconnect(ui->Memo1->verticalScrollBar(), SIGNAL(rangeChanged(int,int)), ui->Memo1,
                            SLOT(_q_showOrHideScrollBars()));
    ui->Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption lines = ui->Memo1->document()->defaultTextOption();
    lines.setAlignment(Qt::AlignRight);
    ui->Memo1->document()->setDefaultTextOption(lines);

    // The bevel along the top and the status line along the bottom follow the
    // client area's width.
    ui->ClientArea->installEventFilter(this);

    resize(DesignedClientWidth, DesignedClientHeight + ui->MainMenu1->sizeHint().height());
    move(DesignedLeft, DesignedTop);
    keepOnScreen();
    ui->Edit1->setFocus();
}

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
    KeyEvents::of(ui->Edit1).keyDown = [this](int key) { locatorKeyDown(key); };
    KeyEvents::of(ui->Edit1).keyPress = [this](char key) { filterLocatorKey(key); };
    // Enter in a one-line box or on the button is the default button's click;
    // in the log it does nothing.
    for (QWidget* control : std::initializer_list<QWidget*>{ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5,
                                                             ui->Edit6, ui->Edit7, ui->Edit8, ui->BitBtn1})
        KeyEvents::of(control).enter = [this] { ui->BitBtn1->click(); };
    // Form1's activation and close query: event() and closeEvent().

    // The box shows capitals only, also for text that did not come through the
    // filter (pasted or dropped).
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString capitalText = text.toUpper();
        if (capitalText == text)
            return;
        const int caret = ui->Edit1->cursorPosition();
        ui->Edit1->setText(capitalText);
        ui->Edit1->setCursorPosition(caret);
    });
}

bool MainWindow::event(QEvent* event)
{
    // The start-up work runs at the first activation only: coming back from
    // another window must not reset the own locator or empty the log.
    if (event->type() == QEvent::WindowActivate && !startedUp_) {
        startedUp_ = true;
        // Framed by the window manager by now, the window's true size is known.
        keepOnScreen();
        runHandler([this] { startUp(); });
        // A file given at start: its errors leave the new, empty log.
        if (fileToOpenAtStartUp_)
            runHandler([this] { openGivenFile(*std::exchange(fileToOpenAtStartUp_, std::nullopt)); });
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->ClientArea && event->type() == QEvent::Resize) {
        ui->Bevel1->setGeometry(0, 0, ui->ClientArea->width(), ui->Bevel1->height());
        ui->Panel2->setGeometry(0, ui->ClientArea->height() - ui->Panel2->height(), ui->ClientArea->width(),
                                ui->Panel2->height());
    }
    return QMainWindow::eventFilter(watched, event);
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

void MainWindow::keepOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The designed place, or the nearest one that keeps the window whole.
    const QRect placed = placeOnScreen(QRect(QPoint(DesignedLeft, DesignedTop), frameGeometry().size()),
                                       screen->availableGeometry());
    if (placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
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
    appendLogLine(confirmation->logLine);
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

qsizetype MainWindow::logFileBytes() const
{
    // Every character of the log is one Windows-1252 byte (pasted text is made
    // so, and files are read from it), and each line break, a block boundary,
    // stands as CR LF. The document counts both without walking the text, so a
    // long log costs an append no more than an empty one.
    const QTextDocument* document = ui->Memo1->document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

void MainWindow::appendLogLine(std::string_view line)
{
    QTextDocument* document = ui->Memo1->document();
    // An empty last block (its length counts only its end) follows a final
    // line break or is the empty log; its length is stored, its text is not.
    const bool endsInLineBreak = document->lastBlock().length() == 1;
    const QString lineText = fromAnsi(std::string(line));
    const QString piece = endsInLineBreak ? lineText + u'\n' : u'\n' + lineText;
    if (logFileBytes() + documents::logFileBytes(piece) > documents::MaxLogFileBytes)
        throwUnableToInsertLine();
    // A caret at the end without a selection moves on with the inserted text
    // by itself; setting it again would redo the caret's rectangles and
    // selection repaints, work that grows with the log's scrolled view.
    const QTextCursor caret = ui->Memo1->textCursor();
    const bool caretFollows = !caret.hasSelection() && caret.atEnd();
    // A line added after the final line break has the log's layout repaint
    // its whole view; scrolling the view by a line as well would first copy
    // its pixels in the window's backing store for nothing. With the view's
    // updates held, the scroll only moves the view's top line, and the view is
    // repainted whole once, when they are let go.
    QWidget* view = ui->Memo1->viewport();
    const bool holdsViewUpdates = endsInLineBreak && view->updatesEnabled();
    if (holdsViewUpdates)
        view->setUpdatesEnabled(false);
    const auto releaseView = qScopeGuard([&] {
        if (!holdsViewUpdates)
            return;
        view->setUpdatesEnabled(true);
        // The held scroll did not tell an input method where the caret went.
        if (ui->Memo1->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
    });
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    document->setModified(true);
    if (!caretFollows)
        ui->Memo1->setTextCursor(end);
    ui->Memo1->ensureCursorVisible();
}

QString MainWindow::logText() const
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps
    // every character and marks line breaks as paragraph separators.
    return ui->Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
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
    const int answer = showMessage(ansiText(SaveChangesBefore) + bareFileName(documentName_) +
                                       ansiText(SaveChangesAfter),
                                   MessageType::Confirmation, MessageButtons::YesNoCancel);
    if (answer == mrYes)
        return saveLog();
    return answer == mrNo;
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

QStringList MainWindow::displayedLogLines() const
{
    // The rows of each line as the log's layout breaks them at the log's width.
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(ui->Memo1->document()->documentLayout());
    QStringList lines;
    for (QTextBlock block = ui->Memo1->document()->begin(); block.isValid(); block = block.next()) {
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* rows = block.layout();
        if (!rows || rows->lineCount() == 0) {
            lines << block.text();
            continue;
        }
        for (int row = 0; row < rows->lineCount(); ++row) {
            const QTextLine line = rows->lineAt(row);
            lines << block.text().mid(line.textStart(), line.textLength());
        }
    }
    // The empty line after the final line break is no line of the log.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

void MainWindow::setLocatorBoxColour(const QColor& colour)
{
    QPalette palette = ui->Edit1->palette();
    palette.setColor(QPalette::Base, colour);
    ui->Edit1->setPalette(palette);
}

void MainWindow::changeOwnLocator()
{
    const int answer = askAtQuestionPlace(ResetQuestion, MessageButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo)
        return;
    // Yes empties the log: its unsaved lines are offered for saving first.
    if (answer == mrYes && !maybeSave())
        return;
    calculator_.changeOwnLocator();
    setLocatorBoxColour(Qt::yellow);
    showOwnLocator();
    if (answer == mrYes)
        resetTotals();
}

void MainWindow::restoreStandardLocator()
{
    const int answer = askAtQuestionPlace(ResetQuestion, MessageButtons::YesNoCancel);
    if (answer != mrYes && answer != mrNo)
        return;
    if (answer == mrYes && !maybeSave())
        return;
    setLocatorBoxColour(Qt::white);
    calculator_.restoreStandardLocator();
    showOwnLocator();
    if (answer == mrYes)
        resetTotals();
    appendLogLine(StandardOwnLocatorLine);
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
    documents::writeLogFile(documentName_, logText());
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
    documents::writeLogFile(documentName_, logText());
    setCurrentFile(documentName_);
    return true;
}

bool MainWindow::confirmPrinterDialog(PrinterDialogKind kind)
{
    if (!printer_.printing())
        return executePrinterDialog(kind, printer_.qprinter());
    // The running job keeps its printer: the dialog works on a stand-in.
    QPrinter standIn;
    standIn.setPrinterName(printer_.qprinter().printerName());
    standIn.setOutputFileName(printer_.qprinter().outputFileName());
    standIn.setPageLayout(printer_.qprinter().pageLayout());
    if (executePrinterDialog(kind, standIn))
        printer_.ensureIdle();
    return false;
}

void MainWindow::setUpPrinter()
{
    confirmPrinterDialog(PrinterDialogKind::PrinterSetup);
}

void MainWindow::printLog()
{
    if (askAtQuestionPlace(PrintTotalsQuestion, MessageButtons::YesNo) == mrYes) {
        appendLogLine({});
        for (const TotalKind kind : {TotalKind::Total, TotalKind::Best, TotalKind::Average})
            appendLogLine(calculator_.totalLine(kind));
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
    const QStringList lines = displayedLogLines();
    printer_.beginJob();
    for (const QString& line : lines)
        printer_.writeLine(line);
    printer_.endJob();
}

void MainWindow::closeProgram()
{
    if (askAtQuestionPlace(CloseQuestion, MessageButtons::YesNo) != mrYes)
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
    const QString selection = ui->Memo1->textCursor().selectedText();
    if (selection.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(QString(selection).replace(QChar::ParagraphSeparator, u'\n'));
}

void MainWindow::pasteIntoLog()
{
    const QString text = documents::textForPaste(QGuiApplication::clipboard()->text());
    QTextCursor caret = ui->Memo1->textCursor();
    if (!text.isEmpty()) {
        // Refused whole: every log the window holds must fit in its file.
        if (!documents::replacementFitsInLogFile(logText(), caret.selectionStart(),
                                                 caret.selectionEnd() - caret.selectionStart(), text))
            throwUnableToInsertLine();
        // The cursor inserts into the log while it stays read-only for the user.
        caret.insertText(text);
        ui->Memo1->setTextCursor(caret);
        ui->Memo1->document()->setModified(true);
    }
    ui->Edit1->setFocus();
}

}  // namespace quorvel::shell
