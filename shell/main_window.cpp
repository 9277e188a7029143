#include "shell/main_window.h"

#include "shell/about_box.h"
#include "geometry/bearing.h"
#include "geometry/errors.h"
#include "documents/file_names.h"
#include "shell/forms.h"
#include "shell/help_window.h"
#include "documents/history_file.h"
#include "entry/key_filter.h"
#include "geometry/locator.h"
#include "documents/log_file.h"
#include "documents/log_text.h"
#include "shell/message_dialogs.h"
#include "entry/own_locator.h"
#include "shell/printer_dialogs.h"
#include "shell/status_hints.h"
#include "geometry/totals.h"
#include "documents/windows1252.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPlainTextDocumentLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <optional>
#include <string>

using quorvel::documents::bareFileName;
using quorvel::documents::fromAnsi;
using quorvel::documents::lowerCasedBareName;
using quorvel::documents::toAnsi;
using quorvel::shell::MessageButtons;
using quorvel::shell::MessageType;
using quorvel::shell::PrinterDialogKind;
using quorvel::shell::runHandler;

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

/// The error of a line that the log cannot take.
[[noreturn]] void throwUnableToInsertLine()
{
    throw quorvel::Error("Unable to insert a line");
}

/// The characters a key press types, as Windows-1252 bytes, or no value for a
/// key that types none (Delete, the cursor keys, F1, Tab...) and so acts on the
/// box directly. Control with a letter types the control character, as the
/// box's character filter expects; with Alt a key types nothing.
std::optional<std::string> typedCharacters(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    switch (key.key()) {
    case Qt::Key_Backspace:
        return std::string(1, modifiers & Qt::ControlModifier ? '\x7F' : quorvel::BackspaceKey);
    case Qt::Key_Escape:
        return std::string(1, '\x1B');
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return std::nullopt;
    default:
        break;
    }
    if (modifiers & Qt::AltModifier)
        return key.text().isEmpty() ? std::nullopt : std::optional<std::string>(std::string());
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

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);
    applyDesignedLook();
    keepDesignedLayout();
    bindHandlers();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::applyDesignedLook()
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

    for (QAction* separator : {N1, N2, N4, Puntjes2})
        separator->setSeparator(true);
    for (QMenu* menu : {File1, Edit9, EigenLoc1, Help})
        menu->menuAction()->setStatusTip(menu->statusTip());

    for (QWidget* box : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit4),
                         static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit7),
                         static_cast<QWidget*>(Edit8), Memo1->viewport()})
        box->setCursor(Qt::ArrowCursor);

    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextOption lines = Memo1->document()->defaultTextOption();
    lines.setAlignment(Qt::AlignRight);
    Memo1->document()->setDefaultTextOption(lines);

    resize(DesignedClientWidth, DesignedClientHeight + MainMenu1->sizeHint().height());
    move(DesignedLeft, DesignedTop);
    Edit1->setFocus();
}

void TForm1::keepDesignedLayout()
{
    ClientArea->installEventFilter(this);
}

void TForm1::bindHandlers()
{
    const auto bind = [this](QAction* item, auto handler) {
        connect(item, &QAction::triggered, this, [this, handler] { runHandler([this, handler] { (this->*handler)(); }); });
    };
    bind(Nieuw, &TForm1::NieuwClick);
    bind(Open1, &TForm1::Open1Click);
    bind(Save1, &TForm1::Save1Click);
    bind(Saveas1, &TForm1::Saveas1Click);
    bind(Printerinstelling1, &TForm1::Printerinstelling1Click);
    bind(Afdrukken1, &TForm1::Afdrukken1Click);
    bind(Afsluiten1, &TForm1::Afsluiten1Click);
    bind(Bestand1, &TForm1::Bestand1Click);
    bind(AllesSelecteren1, &TForm1::AllesSelecteren1Click);
    bind(Copy, &TForm1::CopyClick);
    bind(Plakken1, &TForm1::Plakken1Click);
    bind(Veranderen1, &TForm1::Veranderen1Click);
    bind(EigenLoc, &TForm1::EigenLocClick);
    bind(About1, &TForm1::About1Click);
    bind(Applicatie1, &TForm1::Applicatie1Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runHandler([this] { BitBtn1Click(); }); });

    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        box->installEventFilter(this);
    // The box shows capitals only, also for text that did not come through the
    // filter (pasted or dropped).
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString capitals = text.toUpper();
        if (capitals == text)
            return;
        const int caret = Edit1->cursorPosition();
        Edit1->setText(capitals);
        Edit1->setCursorPosition(caret);
    });
}

void TForm1::FormCreate()
{
    hintTracker_ = new quorvel::shell::HintTracker(this, MainMenu1, [this] { DisplayHint(); });
}

bool TForm1::event(QEvent* event)
{
    // The start-up work runs at the first activation only: coming back from
    // another window must not reset the own locator or empty the log.
    if (event->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        runHandler([this] { FormActivate(); });
    }
    return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ClientArea && event->type() == QEvent::Resize) {
        Bevel1->setGeometry(0, 0, ClientArea->width(), Bevel1->height());
        Panel2->setGeometry(0, ClientArea->height() - Panel2->height(), ClientArea->width(), Panel2->height());
    }
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);

    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Enter in a box goes to the default button.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        BitBtn1->click();
        return true;
    }
    if (watched != Edit1)
        return QMainWindow::eventFilter(watched, event);

    runHandler([&] { Edit1KeyDown(key.key()); });
    const std::optional<std::string> characters = typedCharacters(key);
    if (!characters)
        return QMainWindow::eventFilter(watched, event);
    for (const char character : *characters)
        runHandler([&] { Edit1KeyPress(character); });
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A close query that failed (its save did not write) keeps the window open.
    bool mayClose = false;
    runHandler([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FormActivate()
{
    setOwnLocatorLabel(ansiText(quorvel::DefaultOwnLocator));
    Label8->setText(ansiText(quorvel::StationCallsign));
    Label8->adjustSize();
    state_.CaptionPrefix = quorvel::MainCaptionPrefix;
    state_.OwnLongitude = quorvel::DefaultOwnLongitude;
    state_.OwnLatitude = quorvel::DefaultOwnLatitude;

    // A missing history is the first start and reads as an empty list; one that
    // cannot be read is reported, and the start-up goes on with the list as it was.
    try {
        const QStringList names = quorvel::documents::readHistoryFile();
        state_.RecentFiles.clear();
        for (const QString& name : names)
            state_.RecentFiles.push_back(toAnsi(name));
    } catch (const quorvel::Error& error) {
        quorvel::shell::showErrorBox(QString::fromUtf8(error.what()));
    }
    // Only the bare name: the remembered file lies in the current directory,
    // whatever a line of the history file says.
    if (!state_.RecentFiles.empty()) {
        setRememberedFile(bareFileName(fromAnsi(state_.RecentFiles.front())));
        Bestand1->setVisible(true);
    }

    ResetTotals();
}

bool TForm1::FormCloseQuery()
{
    return maybeSave();
}

void TForm1::DisplayHint()
{
    Panel2->setText(hintTracker_->applicationHint());
}

void TForm1::Edit1KeyDown(int key)
{
    if (key == Qt::Key_F1)
        BtnBottomDlg->showHelp();
    // Escape aborts a running print job: the key reaches the box in the middle of
    // the job, as the printer lets the window handle events between lines.
    if (key == Qt::Key_Escape && printer_.printing()) {
        printer_.abort();
        quorvel::shell::showMessage(QStringLiteral("Printing interrupted!"), MessageType::Information,
                                   MessageButtons::Ok);
    }
}

void TForm1::Edit1KeyPress(char key)
{
    const quorvel::KeyPressResult result = quorvel::filterLocatorKey(state_, key);
    if (result.emptyBox)
        Edit1->clear();
    if (result.key != 0)
        Edit1->insert(fromAnsi(std::string(1, result.key)));
}

void TForm1::BitBtn1Click()
{
    state_.KeyCount = 0;
    // The position is computed from the box's own text, so that edits which
    // bypassed the filter (Delete, paste) cannot pair one locator's text with
    // another's position.
    const std::string text = toAnsi(Edit1->text().toUpper());
    const std::optional<quorvel::LocatorCodeArray> codes = quorvel::locatorCodesOf(text);
    if (!codes) {
        Edit1->clear();
        Edit1->setFocus();
        return;
    }
    state_.LocatorCodes = *codes;
    setLocatorBoxColour(Qt::white);
    state_.LocatorText = text;
    Edit1->clear();
    state_.QsoCount = quorvel::checkedInt16(state_.QsoCount + 1);
    quorvel::convertLocatorCodes(state_);
    showCoordinates();
    HandleConfirmedLocator();
}

void TForm1::showCoordinates()
{
    const quorvel::CoordinateTexts texts = quorvel::showCoordinates(state_);
    Edit7->setText(fromAnsi(texts.longitude));
    Edit6->setText(fromAnsi(texts.latitude));
}

void TForm1::HandleConfirmedLocator()
{
    if (Label3->isHidden()) {
        setOwnLocatorLabel(fromAnsi(state_.LocatorText.str()));
        Label3->show();
        quorvel::takeConfirmedAsOwnPosition(state_);
        state_.QsoCount = quorvel::checkedInt16(state_.QsoCount - 1);
    }
    switch (quorvel::classifyConfirmedLocator(state_, toAnsi(Label3->text()))) {
    case quorvel::ConfirmedLocatorCase::NewOwnLocator:
        appendLogLine(fromAnsi(quorvel::ownLocatorLine(state_.LocatorText)));
        state_.OwnLocatorPending = false;
        break;
    case quorvel::ConfirmedLocatorCase::ContactInOwnLocator:
        state_.Distance = quorvel::Real48();
        Edit8->clear();
        UpdateTotals();
        break;
    case quorvel::ConfirmedLocatorCase::Contact:
        computeBearing();
        break;
    }
    Edit1->setFocus();
}

void TForm1::computeBearing()
{
    Edit8->setText(fromAnsi(quorvel::directionText(quorvel::computeBearing(state_))));
    UpdateTotals();
}

void TForm1::UpdateTotals()
{
    appendLogLine(fromAnsi(quorvel::resultLine(state_)));
    quorvel::updateStatistics(state_);
    const quorvel::StatisticsTexts texts = quorvel::statisticsTexts(state_);
    Edit2->setText(fromAnsi(texts.best));
    Edit3->setText(fromAnsi(texts.total));
    Edit4->setText(fromAnsi(texts.average));
    Edit5->setText(fromAnsi(texts.count));
}

void TForm1::ResetTotals()
{
    Memo1->clear();
    quorvel::resetStatistics(state_);
    for (QLineEdit* box : {Edit8, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        box->clear();
    setCurrentFile(QString());
}

void TForm1::appendLogLine(const QString& line)
{
    const QString log = logText();
    const QString piece = quorvel::documents::appendedLinePiece(log, line);
    if (!quorvel::documents::replacementFitsInLogFile(log, log.size(), 0, piece))
        throwUnableToInsertLine();
    QTextCursor end(Memo1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(piece);
    Memo1->document()->setModified(true);
    Memo1->setTextCursor(end);
    Memo1->ensureCursorVisible();
}

QString TForm1::logText() const
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps
    // every character and marks line breaks as paragraph separators.
    return Memo1->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

void TForm1::setCurrentFile(const QString& name)
{
    documentName = name;
    Memo1->document()->setModified(false);
    if (name.isEmpty())
        setWindowTitle(fromAnsi(quorvel::untitledCaption(state_)));
    else
        setWindowTitle(fromAnsi(state_.CaptionPrefix.str()) + lowerCasedBareName(name));
}

bool TForm1::maybeSave()
{
    if (!Memo1->document()->isModified())
        return true;
    const int answer =
        quorvel::shell::showMessage(QStringLiteral("File ") + bareFileName(documentName) +
                                       QStringLiteral(" has changed. Save now?"),
                                   MessageType::Confirmation, MessageButtons::YesNoCancel);
    if (answer == quorvel::shell::mrYes)
        return Save1Click();
    return answer == quorvel::shell::mrNo;
}

void TForm1::loadLogFile(const QString& path)
{
    Memo1->setPlainText(quorvel::documents::readLogFile(path));
    setCurrentFile(path);
}

void TForm1::setRememberedFile(const QString& bareName)
{
    QString caption = bareName;
    Bestand1->setText(caption.replace(u'&', QStringLiteral("&&")));
    Bestand1->setData(bareName);
}

QStringList TForm1::displayedLogLines() const
{
    // The rows of each line as the log's layout breaks them at the log's width.
    const auto* layout = qobject_cast<QPlainTextDocumentLayout*>(Memo1->document()->documentLayout());
    QStringList lines;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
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

void TForm1::setLocatorBoxColour(const QColor& colour)
{
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Base, colour);
    Edit1->setPalette(palette);
}

void TForm1::setOwnLocatorLabel(const QString& text)
{
    Label3->setText(text);
    Label3->adjustSize();
}

void TForm1::Veranderen1Click()
{
    const int answer = quorvel::shell::showMessageAt(ansiText(quorvel::ResetQuestion), MessageType::Confirmation,
                                                     MessageButtons::YesNoCancel, QuestionLeft, QuestionTop);
    if (answer != quorvel::shell::mrYes && answer != quorvel::shell::mrNo)
        return;
    quorvel::awaitNewOwnLocator(state_);
    setLocatorBoxColour(Qt::yellow);
    Label3->hide();
    if (answer == quorvel::shell::mrYes)
        ResetTotals();
}

void TForm1::EigenLocClick()
{
    const int answer = quorvel::shell::showMessageAt(ansiText(quorvel::ResetQuestion), MessageType::Confirmation,
                                                     MessageButtons::YesNoCancel, QuestionLeft, QuestionTop);
    if (answer != quorvel::shell::mrYes && answer != quorvel::shell::mrNo)
        return;
    setLocatorBoxColour(Qt::white);
    setOwnLocatorLabel(ansiText(quorvel::DefaultOwnLocator));
    Label3->show();
    quorvel::restoreDefaultOwnPosition(state_);
    if (answer == quorvel::shell::mrYes)
        ResetTotals();
    appendLogLine(ansiText(quorvel::StandardOwnLocatorLine));
}

void TForm1::About1Click()
{
    AboutBox->exec();
}

void TForm1::Applicatie1Click()
{
    BtnBottomDlg->showHelp();
}

void TForm1::NieuwClick()
{
    if (!maybeSave())
        return;
    ResetTotals();
}

void TForm1::Open1Click()
{
    if (!maybeSave())
        return;
    if (!OpenDialog1.execute())
        return;
    const QString chosen = OpenDialog1.fileName();
    loadLogFile(chosen);
    OpenDialog1.addToHistory(chosen);
    OpenDialog1.setFileName(QString());
}

bool TForm1::Save1Click()
{
    if (documentName.isEmpty())
        return Saveas1Click();
    quorvel::documents::writeLogFile(documentName, logText());
    setCurrentFile(documentName);
    return true;
}

bool TForm1::Saveas1Click()
{
    SaveDialog1.setFileName(documentName);
    if (!SaveDialog1.execute())
        return false;
    const QString chosen = SaveDialog1.fileName();
    quorvel::documents::writeLogFile(chosen, logText());
    setCurrentFile(chosen);
    return true;
}

bool TForm1::confirmPrinterDialog(PrinterDialogKind kind)
{
    if (!printer_.printing())
        return quorvel::shell::executePrinterDialog(kind, printer_.qprinter());
    // The running job keeps its printer: the dialog works on a stand-in.
    QPrinter standIn;
    standIn.setPrinterName(printer_.qprinter().printerName());
    standIn.setOutputFileName(printer_.qprinter().outputFileName());
    standIn.setPageLayout(printer_.qprinter().pageLayout());
    if (quorvel::shell::executePrinterDialog(kind, standIn))
        printer_.ensureIdle();
    return false;
}

void TForm1::Printerinstelling1Click()
{
    confirmPrinterDialog(PrinterDialogKind::PrinterSetup);
}

void TForm1::Afdrukken1Click()
{
    const int answer = quorvel::shell::showMessageAt(QStringLiteral("Printing Total, Best and Average?"),
                                                     MessageType::Confirmation, MessageButtons::YesNo, QuestionLeft,
                                                     QuestionTop);
    if (answer == quorvel::shell::mrYes) {
        appendLogLine(QString());
        for (const quorvel::TotalKind kind : {quorvel::TotalKind::Total, quorvel::TotalKind::Best,
                                              quorvel::TotalKind::Average})
            appendLogLine(fromAnsi(quorvel::totalLine(state_, kind)));
    }

    if (!confirmPrinterDialog(PrinterDialogKind::Print))
        return;

    // The log's font keeps its size in points on the printer's resolution.
    QFont font = Memo1->font();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / Memo1->logicalDpiY());
    printer_.setFont(font);
    printer_.setTextColor(Memo1->palette().color(QPalette::Text));
    // Taken once: a command run in the middle of the job cannot change what it prints.
    const QStringList lines = displayedLogLines();
    printer_.beginJob();
    for (const QString& line : lines)
        printer_.writeLine(line);
    printer_.endJob();
}

void TForm1::Afsluiten1Click()
{
    if (quorvel::shell::showMessageAt(QStringLiteral("Are you sure to close the program?"), MessageType::Confirmation,
                                      MessageButtons::YesNo, QuestionLeft, QuestionTop) != quorvel::shell::mrYes)
        return;
    if (!documentName.isEmpty())
        state_.RecentFiles.insert(state_.RecentFiles.begin(), toAnsi(lowerCasedBareName(documentName)));
    QStringList names;
    for (const std::string& name : state_.RecentFiles)
        names << fromAnsi(name);
    quorvel::documents::writeHistoryFile(names);
    setRememberedFile(bareFileName(documentName));
    close();
}

void TForm1::Bestand1Click()
{
    if (!maybeSave())
        return;
    loadLogFile(Bestand1->data().toString());
}

void TForm1::AllesSelecteren1Click()
{
    Memo1->selectAll();
}

void TForm1::CopyClick()
{
    const QString selection = Memo1->textCursor().selectedText();
    if (selection.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(QString(selection).replace(QChar::ParagraphSeparator, u'\n'));
}

void TForm1::Plakken1Click()
{
    const QString text = quorvel::documents::textForPaste(QGuiApplication::clipboard()->text());
    QTextCursor caret = Memo1->textCursor();
    if (!text.isEmpty()) {
        // Refused whole: every log the window holds must fit in its file.
        if (!quorvel::documents::replacementFitsInLogFile(logText(), caret.selectionStart(),
                                                          caret.selectionEnd() - caret.selectionStart(), text))
            throwUnableToInsertLine();
        // The cursor inserts into the log while it stays read-only for the user.
        caret.insertText(text);
        Memo1->setTextCursor(caret);
        Memo1->document()->setModified(true);
    }
    Edit1->setFocus();
}
