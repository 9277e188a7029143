// SPDX-License-Identifier: GPL-3.0-or-later
// The About and help windows as designed and as they behave, and the pictures
// they and the main window show.

#include "shell/about_window.h"
#include "shell/application_icon.h"
#include "shell/help_window.h"
#include "testing/qt_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <optional>

using quorvel::shell::AboutWindow;
using quorvel::shell::HelpWindow;

namespace {

/// What a control of a window looks like as designed.
struct ControlDesign {
    const char* name;
    // Relative to the parent widget, which for the labels is the panel and not the window.
    QRect bounds;
    const char* text;
    const char* family;
    int pixelSize;
    bool bold;
    // The colour of the text, not of the background.
    QColor colour;
};

// A missing control is recorded as a failure, yet null is still returned. Callers that go on to
// use the widget assert on it first, so that the test ends there and does not crash.
template <class Widget>
Widget* control(QWidget& window, const char* name)
{
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no " << name;
    return widget;
}

// Compares the family asked for, not the font that the system finds for it, so it passes without
// that font being installed. Callers polish the widget first, since a style may set its font only
// then.
void expectFont(const QWidget& widget, const char* family, int pixelSize, bool bold)
{
    const QFont font = widget.font();
    EXPECT_EQ(font.family(), QString::fromLatin1(family));
    EXPECT_EQ(font.pixelSize(), pixelSize);
    EXPECT_EQ(font.bold(), bold);
}

/// A dialog's frame: a fixed size, a close box and system menu, no minimise or maximise.
void expectFixedDialogFrame(const QDialog& dialog, QSize clientSize)
{
    EXPECT_EQ(dialog.size(), clientSize);
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), clientSize);
    EXPECT_EQ(dialog.maximumSize(), clientSize);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
}

void expectOkButton(QWidget& window, const char* name, QRect bounds)
{
    auto* button = control<QPushButton>(window, name);
    // Leaves only this helper; the calling test goes on with its next line.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), bounds);
    EXPECT_EQ(button->text(), QStringLiteral("OK"));
    // The default button is the one that Enter presses from elsewhere in a dialog.
    EXPECT_TRUE(button->isDefault());
    EXPECT_FALSE(button->icon().isNull()) << "the OK glyph";
    button->ensurePolished();
    expectFont(*button, "Liberation Sans", 11, true);
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

// Gives the top left corner that brings the two centres together. On an area of 800 x 800 at 0,0
// the centre is 399,399; a window of 298 x 213 has its centre at 148,106, so it belongs at
// 251,293. QRect rounds its centre to whole pixels, and the windows are expected to land on
// exactly this point.
QPoint centredOnScreen(const QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    return screen.center() - window.rect().center();
}

/// Runs `during` once the dialog's modal loop is running, then gives the loop
/// two seconds to end before ending it itself with `timedOut`.
constexpr int timedOut = 99;

// exec() blocks, so both timers are started before it and fire from inside its loop. The result is
// Accepted, Rejected or `timedOut`, whose value differs from the other two; a dialog that fails to
// close thus gives a wrong result and not a test that hangs.
int execWhile(QDialog& dialog, const std::function<void()>& during)
{
    QTimer::singleShot(0, &dialog, during);
    // Leaves a dialog that has already closed alone. The dialog is the timer's context, so nothing
    // fires once it is destroyed.
    QTimer::singleShot(2000, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(timedOut);
    });
    return dialog.exec();
}

// ---------------------------------------------------------------- About window

class AboutWindowTest : public ::testing::Test {
protected:
    // Made anew for each test, so a first showing really is the first one.
    AboutWindow box;
    QPushButton* okButton() { return box.findChild<QPushButton*>(QStringLiteral("OKButton")); }
};

TEST_F(AboutWindowTest, CaptionSizeAndFrameAreAsDesigned)
{
    EXPECT_EQ(box.objectName(), QStringLiteral("AboutBox"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    expectFixedDialogFrame(box, QSize(298, 213));
    // Settles the font before it is compared.
    box.ensurePolished();
    expectFont(box, "Liberation Sans", 13, false);
}

TEST_F(AboutWindowTest, PanelIsGroovedAndHoldsThePictureAndTheLabels)
{
    auto* panel = control<QFrame>(box, "Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(8, 8, 281, 161));
    // A lowered outer and a raised inner bevel, one pixel each.
    EXPECT_EQ(panel->frameShape(), QFrame::Box);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->lineWidth(), 1);
    EXPECT_EQ(panel->midLineWidth(), 0);

    auto* picture = control<QLabel>(box, "ProgramIcon");
    ASSERT_NE(picture, nullptr);
    // The bounds of the picture count from the panel's corner for this reason.
    EXPECT_EQ(picture->parentWidget(), panel);
    EXPECT_EQ(picture->geometry(), QRect(8, 16, 89, 129));
    // The picture is 320 x 400 and its place 89 x 129, so its proportions change slightly as it is
    // stretched.
    EXPECT_TRUE(picture->hasScaledContents()) << "the picture is stretched to fill its place";
    // The label keeps the full picture and scales it only when painting.
    EXPECT_EQ(picture->pixmap().size(), QSize(320, 400));
}

TEST_F(AboutWindowTest, LabelsShowTheirTextsInTheirLookAndFitTheirBounds)
{
    // The blank in front of "Version" belongs to the expected text.
    const ControlDesign labels[] = {
        {"ProductName", QRect(112, 16, 163, 20), "Distance calculation", "Liberation Sans", 16, true, Qt::red},
        {"Version", QRect(136, 40, 98, 13), " Version 3E 1999", "Liberation Sans", 11, true, Qt::black},
        {"Copyright", QRect(128, 64, 134, 24), "\u00a9 Quorvel", "Liberation Sans", 19, true, Qt::black},
        {"Comments", QRect(112, 96, 153, 52),
         "The author cannot accept responsibility for any loss, injury or inconvenience, however caused.",
         "Liberation Sans", 11, true, Qt::black},
    };
    auto* panel = control<QFrame>(box, "Panel1");
    for (const ControlDesign& design : labels) {
        SCOPED_TRACE(design.name);
        auto* label = control<QLabel>(box, design.name);
        ASSERT_NE(label, nullptr);
        label->ensurePolished();
        EXPECT_EQ(label->parentWidget(), panel);
        EXPECT_EQ(label->geometry(), design.bounds);
        EXPECT_EQ(label->text(), QString::fromUtf8(design.text));
        expectFont(*label, design.family, design.pixelSize, design.bold);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), design.colour);
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignTop));
        // The whole text shows: nothing is cut off at the right or the bottom.
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else {
            const QSize needed = QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text());
            EXPECT_LE(needed.width(), label->width());
            EXPECT_LE(needed.height(), label->height());
        }
    }
    EXPECT_TRUE(control<QLabel>(box, "Comments")->wordWrap());
}

TEST_F(AboutWindowTest, OkButtonIsTheDefaultAndHasTheFocus)
{
    expectOkButton(box, "OKButton", QRect(111, 178, 77, 27));
    // Asks the window, not the application, which control would have the focus, so the dialog need
    // not be shown for it.
    EXPECT_EQ(box.focusWidget(), okButton());
}

TEST_F(AboutWindowTest, EnterClosesItAccepted)
{
    const int result = execWhile(box, [this] { QTest::keyClick(okButton(), Qt::Key_Return); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutWindowTest, OkButtonClosesItAccepted)
{
    const int result = execWhile(box, [this] { QTest::mouseClick(okButton(), Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutWindowTest, CloseBoxClosesItRejectedAndKeepsIt)
{
    // Closing by the window's own button must not count as an agreement, hence Rejected.
    const int result = execWhile(box, [this] { box.close(); });
    EXPECT_EQ(result, QDialog::Rejected);
    // Hidden, not destroyed: it opens again.
    EXPECT_EQ(execWhile(box, [this] { QTest::keyClick(okButton(), Qt::Key_Return); }), QDialog::Accepted);
}

// A QDialog normally rejects itself on Escape. The key is sent to the button and then to the
// dialog itself, so neither path may close it. The final Return ends the loop, and Accepted
// confirms that nothing had ended it earlier.
TEST_F(AboutWindowTest, EscapeLeavesItOpen)
{
    bool openAfterEscape = false;
    const int result = execWhile(box, [&] {
        QTest::keyClick(okButton(), Qt::Key_Escape);
        QTest::keyClick(&box, Qt::Key_Escape);
        openAfterEscape = box.isVisible();
        QTest::keyClick(okButton(), Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutWindowTest, ClicksOnThePictureLabelsPanelAndBareAreaDoNothing)
{
    bool openAfterClicks = false;
    int topLevelsDuringClicks = 0;
    const int result = execWhile(box, [&] {
        // The point 3,3 lies inside each of these, and on the panel it is clear of the picture and
        // the labels.
        for (const char* name : {"ProgramIcon", "ProductName", "Version", "Copyright", "Comments", "Panel1"})
            QTest::mouseClick(box.findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton, {}, QPoint(3, 3));
        // Both points are bare: the panel covers x 8 to 288 and y 8 to 168, the button x 111 to
        // 187 and y 178 to 204.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 200));
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(250, 190));
        openAfterClicks = box.isVisible();
        // Counts visible windows of the whole program; the one expected is the dialog itself.
        for (QWidget* widget : QApplication::topLevelWidgets())
            topLevelsDuringClicks += widget->isVisible() ? 1 : 0;
        QTest::keyClick(okButton(), Qt::Key_Return);
    });
    EXPECT_TRUE(openAfterClicks);
    EXPECT_EQ(topLevelsDuringClicks, 1) << "a click opened another window";
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(AboutWindowTest, FirstShowingIsCentredAndLaterOnesWhereItWasLeft)
{
    QPoint firstPosition;
    // The position is read while the dialog is open, because it is only placed when it is shown.
    // It is then moved before it closes, so the second showing has a place to come back to that is
    // not the centre.
    execWhile(box, [&] {
        firstPosition = box.pos();
        box.move(40, 50);
        box.accept();
    });
    EXPECT_EQ(firstPosition, centredOnScreen(box));
    QPoint secondPosition;
    execWhile(box, [&] {
        secondPosition = box.pos();
        box.accept();
    });
    EXPECT_EQ(secondPosition, QPoint(40, 50));
}

// ----------------------------------------------------------------- help window

const QStringList helpHeadings = {
    QStringLiteral("How to use the program?"), QStringLiteral("HELP"), QStringLiteral("CHANGING THE LOCATOR"),
    QStringLiteral("PRINTING DATES"), QStringLiteral("COPY"),
};

class HelpWindowTest : public ::testing::Test {
protected:
    // Keeps a visible help window from lasting beyond its test; hiding one that is already hidden
    // does nothing.
    void TearDown() override { help.hide(); }

    QPushButton* okBtn() { return help.findChild<QPushButton*>(QStringLiteral("OKBtn")); }
    QPlainTextEdit* memo() { return help.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }

    // Waits because activation arrives through the event loop. Keys and focus checks that came
    // sooner could meet a window that is not ready.
    void showAndWaitUntilActive()
    {
        help.showHelp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
    }

    // Empty lines are kept as empty entries, which the check of the text's layout depends on.
    QStringList helpLines() { return memo()->toPlainText().split(QLatin1Char('\n')); }

    HelpWindow help;
};

TEST_F(HelpWindowTest, CaptionSizeAndFrameAreAsDesigned)
{
    EXPECT_EQ(help.objectName(), QStringLiteral("BtnBottomDlg"));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Help"));
    expectFixedDialogFrame(help, QSize(366, 214));
    // Unlike the About window, it leaves the other windows usable while it is open.
    EXPECT_FALSE(help.isModal());
    help.ensurePolished();
    expectFont(help, "Liberation Sans", 11, true);
    expectOkButton(help, "OKBtn", QRect(264, 180, 77, 27));
}

TEST_F(HelpWindowTest, MemoIsAReadOnlyGreyBoxWithAquaSerifText)
{
    QPlainTextEdit* text = memo();
    ASSERT_NE(text, nullptr);
    text->ensurePolished();
    EXPECT_EQ(text->geometry(), QRect(0, 0, 366, 177));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    expectFont(*text, "Liberation Serif", 13, false);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(0x00, 0xff, 0xff));
    // Asked of the viewport, the part of the box the mouse is over, where a text box would
    // normally show a text cursor.
    EXPECT_EQ(text->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(HelpWindowTest, TextHasThirtyEightLinesInFiveSections)
{
    const QStringList lines = helpLines();
    ASSERT_EQ(lines.size(), 38);

    // Headings stand at the left margin; items begin with " - " and continue
    // indented by three blanks; a blank line follows each heading, and one
    // separates the sections, two blanks before "HELP" and empty elsewhere.
    QStringList headings;
    // Each line falls into one of four kinds, tried in this order: blank, heading, item,
    // continuation. `headings` grows along the way, so a line is judged by the headings above it
    // only.
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        SCOPED_TRACE(QStringLiteral("line %1: '%2'").arg(i + 1).arg(line).toStdString());
        // Empty for the first line, which has none before it.
        const QString previous = i > 0 ? lines[i - 1] : QString();
        // Trimmed, so the line of two blanks before "HELP" counts as blank too. Taking blank lines
        // first also makes sure that the branches below have a character to look at.
        if (line.trimmed().isEmpty()) {
            ASSERT_GT(i, 0);
            // Also keeps `lines[i + 1]` below within the list.
            ASSERT_LT(i + 1, lines.size()) << "the text ends with its last item";
            if (headings.contains(previous))
                EXPECT_EQ(line, QString()) << "the line after a heading is empty";
            else if (lines[i + 1] == QStringLiteral("HELP"))
                EXPECT_EQ(line, QStringLiteral("  ")) << "the line before HELP holds two blanks";
            else
                EXPECT_EQ(line, QString()) << "an empty line separates the sections";
        } else if (!line.front().isSpace()) {
            // Anything that starts at the left margin is taken for a heading. A stray line would
            // therefore show up in the comparison after the loop.
            headings << line;
            EXPECT_TRUE(i == 0 || previous.trimmed().isEmpty()) << "a heading begins a section";
        } else if (line.startsWith(QStringLiteral(" - "))) {
            // The marker takes up positions 0 to 2, so the text has to start at position 3 with no
            // further blank.
            EXPECT_FALSE(line.at(3).isSpace());
            const bool firstOfSection = i >= 2 && previous.isEmpty() && headings.contains(lines[i - 2]);
            EXPECT_TRUE(firstOfSection || !previous.trimmed().isEmpty())
                << "an item follows its heading or another item";
        } else {
            // The line is not blank, so once it starts with three blanks it has a fourth character
            // to test.
            EXPECT_TRUE(line.startsWith(QStringLiteral("   ")) && !line.at(3).isSpace())
                << "neither an item nor its continuation";
            EXPECT_FALSE(previous.trimmed().isEmpty()) << "a continuation follows an item line";
        }
    }
    // Catches a missing, added or reordered section, which the checks line by line would let
    // through.
    EXPECT_EQ(headings, helpHeadings);
}

TEST_F(HelpWindowTest, EveryLineFitsTheBoxWithoutWrapping)
{
    // Wrapping depends on the real width and font, so the window has to be on the screen before
    // lines are counted.
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    int blockNumber = 0;
    for (QTextBlock block = memo()->document()->begin(); block.isValid(); block = block.next(), ++blockNumber) {
        SCOPED_TRACE(block.text().toStdString());
        // The box lays out lazily; asking for a block's bounds lays it out.
        memo()->document()->documentLayout()->blockBoundingRect(block);
        // One block is one line of the text; a count of 2 would mean that the box had to wrap it.
        EXPECT_EQ(block.layout()->lineCount(), 1);
    }
    // Shows that the loop went through the whole text and did not pass by finding nothing.
    EXPECT_EQ(blockNumber, 38);
}

TEST_F(HelpWindowTest, FirstShowingIsActiveWithTheFocusOnOk)
{
    showAndWaitUntilActive();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &help);
    EXPECT_EQ(QApplication::focusWidget(), okBtn());
}

// In the first round the help window lies behind another active window and must come back to the
// front. In the later rounds it is active already, and asking again must change nothing.
TEST_F(HelpWindowTest, AskingAgainKeepsOneWindowInFrontAndActive)
{
    showAndWaitUntilActive();
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        help.showHelp();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&help));
        int helpWindows = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            helpWindows += qobject_cast<HelpWindow*>(widget) && widget->isVisible() ? 1 : 0;
        EXPECT_EQ(helpWindows, 1);
    }
}

TEST_F(HelpWindowTest, OkClickAndEnterOnOkHideIt)
{
    // The names serve only to tell in a failure which way was at work. Enter on the number pad is
    // a key of its own in Qt and needs its own entry beside Return.
    const std::pair<const char*, std::function<void(QPushButton*)>> ways[] = {
        {"click", [](QPushButton* ok) { QTest::mouseClick(ok, Qt::LeftButton); }},
        {"Return", [](QPushButton* ok) { QTest::keyClick(ok, Qt::Key_Return); }},
        {"Enter", [](QPushButton* ok) { QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"space", [](QPushButton* ok) { QTest::keyClick(ok, Qt::Key_Space); }},
    };
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        // Shows the window again after the round before has hidden it, so each way also proves
        // that the window can be reopened.
        showAndWaitUntilActive();
        press(okBtn());
        EXPECT_FALSE(help.isVisible());
    }
}

TEST_F(HelpWindowTest, CloseBoxHidesItAndKeepsItsText)
{
    showAndWaitUntilActive();
    const QString text = memo()->toPlainText();
    // close() gives true when the window accepts being closed. The window object lives on, which
    // is why its text can be compared after the next showing.
    EXPECT_TRUE(help.close());
    EXPECT_FALSE(help.isVisible());
    showAndWaitUntilActive();
    EXPECT_EQ(memo()->toPlainText(), text);
}

TEST_F(HelpWindowTest, EscapeAndEnterInTheTextLeaveItOpenAndUnchanged)
{
    showAndWaitUntilActive();
    const QString text = memo()->toPlainText();
    // A key that the button does not use passes on to its window, so this tests the dialog's own
    // handling of Escape.
    QTest::keyClick(okBtn(), Qt::Key_Escape);
    EXPECT_TRUE(help.isVisible()) << "Escape on OK";
    memo()->setFocus();
    // Return and Enter would normally press a dialog's default button, and the letter and the
    // deleting keys would change a text that could be edited. None of them may do so here.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A, Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyClick(memo(), key);
        EXPECT_TRUE(help.isVisible());
    }
    EXPECT_EQ(memo()->toPlainText(), text);
}

TEST_F(HelpWindowTest, FocusReturnsToTheControlThatHadItLast)
{
    showAndWaitUntilActive();
    // Moves the focus away from OK, where a first showing puts it. Without this step the last
    // check could not tell a remembered focus from a reset one.
    QTest::keyClick(okBtn(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), memo()) << "Tab goes from OK to the text";
    help.close();
    showAndWaitUntilActive();
    EXPECT_EQ(QApplication::focusWidget(), memo());
}

TEST_F(HelpWindowTest, FirstShowingIsCentredAndLaterOnesWhereItWasLeft)
{
    showAndWaitUntilActive();
    EXPECT_EQ(help.pos(), centredOnScreen(help));
    // Any point off the centre would do; it shows that a later showing does not centre the window
    // again.
    help.move(30, 20);
    QTest::mouseClick(okBtn(), Qt::LeftButton);
    ASSERT_FALSE(help.isVisible());
    showAndWaitUntilActive();
    EXPECT_EQ(help.pos(), QPoint(30, 20));
}

// -------------------------------------------------------------------- pictures

struct PictureDesign {
    // A leading ":/" means a resource built into the program, not a file on disk.
    const char* path;
    QSize size;
    // An upper limit, not an exact count. No value means that the colours are not counted.
    std::optional<int> mostColours;
};

// Without it googletest would print the bytes of the struct in place of the picture's name.
void PrintTo(const PictureDesign& design, std::ostream* out)
{
    *out << design.path;
}

class Pictures : public ::testing::TestWithParam<PictureDesign> {};

TEST_P(Pictures, HaveTheirSizeAndNumberOfColours)
{
    const PictureDesign& design = GetParam();
    const QImage picture(QString::fromLatin1(design.path));
    // A picture that is missing or cannot be read gives a null image. That ends the test here,
    // before its size and pixels are asked for.
    ASSERT_FALSE(picture.isNull()) << design.path << " is not among the program's pictures";
    EXPECT_EQ(picture.size(), design.size);
    // Only fully opaque pixels count. Transparent ones, and half transparent ones at an edge, do
    // not use up the limit.
    if (design.mostColours) {
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const QRgb pixel = picture.pixel(x, y); qAlpha(pixel) == 255)
                    colours.insert(pixel);
        EXPECT_LE(colours.size(), *design.mostColours);
    }
}

// The pictures with a limit are held to 16 or 256 colours; the further icon sizes are checked for
// their size alone.
INSTANTIATE_TEST_SUITE_P(
    Program, Pictures,
    ::testing::Values(PictureDesign{":/images/quorvel-icon.png", {32, 32}, 16},
                      PictureDesign{":/images/antenna.png", {32, 32}, 16},
                      PictureDesign{":/images/about-photo.png", {320, 400}, 256},
                      PictureDesign{":/images/ok-glyph.png", {18, 18}, 16},
                      PictureDesign{":/images/quorvel-icon-16.png", {16, 16}, std::nullopt},
                      PictureDesign{":/images/quorvel-icon-24.png", {24, 24}, std::nullopt},
                      PictureDesign{":/images/quorvel-icon-48.png", {48, 48}, std::nullopt},
                      PictureDesign{":/images/quorvel-icon-64.png", {64, 64}, std::nullopt},
                      PictureDesign{":/images/quorvel-icon-128.png", {128, 128}, std::nullopt},
                      PictureDesign{":/images/quorvel-icon-256.png", {256, 256}, std::nullopt}),
    [](const ::testing::TestParamInfo<PictureDesign>& info) {
        // Test names may not hold slashes, dots or dashes, so ":/images/quorvel-icon-16.png"
        // becomes "quorvel_icon_16". The results must differ from one another, as googletest
        // refuses a name used twice.
        return QFileInfo(QString::fromLatin1(info.param.path)).baseName().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST(ProgramIcon, IsTheGlobeWithTheDesktopSizesAndATransparentSurround)
{
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // Each of these must be there; further sizes would not fail the test.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
    }
    // Both images are brought to the same pixel format first, so that the comparison is about
    // their pixels and not about how they were stored.
    const QImage icon32 = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage globe = QImage(QStringLiteral(":/images/quorvel-icon.png")).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(icon32, globe) << "at 32 x 32 the icon is the 16-colour globe";
    // The corner must be fully transparent and a pixel near the middle fully opaque, which a
    // picture on a filled square would fail.
    EXPECT_EQ(qAlpha(globe.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(globe.pixel(16, 16)), 255);
}

}  // namespace

int main(int argc, char** argv)
{
    // Lets the tests run without a display unless a platform was chosen from outside. QApplication
    // reads the variable as it starts, so setting it later would have no effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's own look, as main() sets it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    ::testing::InitGoogleTest(&argc, argv);
    // Runs while `application` exists, which the widgets made in the tests need.
    return RUN_ALL_TESTS();
}
