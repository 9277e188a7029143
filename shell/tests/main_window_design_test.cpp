// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as designed: controls, bounds, texts, hints, looks and menu.
#include "shell/tests/main_window_fixture.h"

#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>

namespace quorvel::shell::testing_support {
namespace {

using DesignTest = MainWindowTest;

// One row of the designed window: the control's object name, its exact Qt class, the object name
// of its parent, its place relative to that parent, and its hint, which is expected as the status
// tip.
struct ControlDesign {
    const char* name;
    const char* kind;
    const char* parent;
    QRect bounds;  ///< an empty size: the control sizes itself to its text
    const char* hint;
};

// The order of the ClientArea rows matters: it is compared with the stacking, so a new control
// belongs at the place where it is created. Bounds count from the parent: Edit2 at (8, 8) in
// Panel1 at (16, 64) lies at (24, 72) of the client area. A hint of one space differs from an
// empty one.
const ControlDesign controls[] = {
    {"Bevel1", "QFrame", "ClientArea", {0, 0, 431, 57}, " "},
    {"Label1", "QLabel", "ClientArea", {24, 16, 72, 16}, ""},
    {"Label2", "QLabel", "ClientArea", {320, 72, 74, 16}, ""},
    {"Label3", "QLabel", "ClientArea", {336, 88, 0, 0}, ""},
    {"Bevel3", "QFrame", "ClientArea", {312, 64, 106, 41}, "The own locator"},
    {"Bevel4", "QFrame", "ClientArea", {312, 112, 105, 153}, ""},
    {"Label8", "QLabel", "ClientArea", {328, 16, 0, 0}, ""},
    {"Bevel6", "QFrame", "ClientArea", {312, 8, 105, 41}, "Callsign"},
    {"Bevel2", "QFrame", "ClientArea", {16, 8, 281, 41}, ""},
    {"Label10", "QLabel", "ClientArea", {320, 192, 47, 16}, ""},
    {"Label11", "QLabel", "ClientArea", {320, 240, 59, 16}, ""},
    {"Image1", "QLabel", "ClientArea", {320, 120, 33, 33}, ""},
    {"Edit1", "QLineEdit", "ClientArea", {136, 16, 89, 27}, "Input of the other locator"},
    {"Panel1", "QFrame", "ClientArea", {16, 64, 113, 201}, ""},
    {"Label4", "QLabel", "Panel1", {8, 32, 81, 16}, ""},
    {"Label5", "QLabel", "Panel1", {8, 80, 85, 16}, ""},
    {"Label6", "QLabel", "Panel1", {16, 128, 52, 16}, ""},
    {"Label7", "QLabel", "Panel1", {8, 168, 48, 16}, ""},
    {"Edit2", "QLineEdit", "Panel1", {8, 8, 97, 24}, "Best of all distances"},
    {"Edit3", "QLineEdit", "Panel1", {8, 56, 97, 24}, "Total of all distances"},
    {"Edit4", "QLineEdit", "Panel1", {8, 104, 97, 24}, "Average of all distances"},
    {"Edit5", "QLineEdit", "Panel1", {64, 168, 41, 24}, "Number of QSO's"},
    {"Memo1", "QPlainTextEdit", "ClientArea", {136, 64, 169, 201}, "Input and calculation"},
    {"BitBtn1", "QPushButton", "ClientArea", {232, 16, 59, 27}, "Confirm the input"},
    {"Edit6", "QLineEdit", "ClientArea", {320, 168, 89, 21}, "Latitude"},
    {"Edit7", "QLineEdit", "ClientArea", {320, 216, 89, 21}, "Longitude"},
    {"Edit8", "QLineEdit", "ClientArea", {360, 120, 49, 26}, "Antenna direction"},
    {"Panel2", "QLabel", "ClientArea", {0, 276, 431, 21}, ""},
};

TEST_F(DesignTest, EveryControlHasItsNameKindPlaceAndHint)
{
    // Collects the ClientArea controls only; the children of Panel1 stack within their own panel.
    QStringList creationOrder;
    for (const ControlDesign& design : controls) {
        SCOPED_TRACE(design.name);
        QWidget* widget = control(design.name);
        // Stops the test here, since the pointer is used by every check below.
        ASSERT_NE(widget, nullptr);
        // The class name is compared exactly, so replacing a control by a subclass with its own
        // Q_OBJECT fails here even if it looks the same.
        EXPECT_STREQ(widget->metaObject()->className(), design.kind);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(design.parent));
        // A QRect is empty when its width or height is not positive, as with Label3 at {336, 88,
        // 0, 0}. Such a label's size depends on its text and font, so only its position is fixed.
        if (design.bounds.isEmpty()) {
            EXPECT_EQ(widget->pos(), design.bounds.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), design.bounds);
        }
        EXPECT_EQ(widget->statusTip(), QString::fromLatin1(design.hint));
        // Hints belong to the status tip; a tool tip would show them a second time.
        EXPECT_TRUE(widget->toolTip().isEmpty());
        if (widget->parentWidget()->objectName() == QLatin1String("ClientArea"))
            creationOrder << widget->objectName();
    }
    // Stacking follows creation: a later windowless control lies above an earlier one.
    QStringList stacking;
    // Qt keeps the children in creation order and moves a widget within that list when it is
    // raised or lowered, so the list also gives the stacking from bottom to top.
    for (QObject* child : control("ClientArea")->children())
        if (creationOrder.contains(child->objectName()))
            stacking << child->objectName();
    EXPECT_EQ(stacking, creationOrder);
}

TEST_F(DesignTest, WindowedControlsCarryTheirHintAsAccessibleName)
{
    // These are the controls that take the focus or hold results; the labels have no part in this
    // check.
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Memo1", "BitBtn1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control(name)->accessibleName(), control(name)->statusTip());
    }
}

TEST_F(DesignTest, WindowHasItsCaptionAndClientArea)
{
    EXPECT_EQ(mainWindow()->windowTitle(), QStringLiteral("Distance calculation"));
    EXPECT_EQ(mainWindow()->pos(), QPoint(333, 218));
    // The client area gets its final size from the window's layout, which is settled only once the
    // window is shown.
    mainWindow()->show();
    // The size agrees with the table of controls: Bevel1 spans the width of 431, and Panel2 ends
    // at 276 + 21 = 297.
    EXPECT_EQ(control("ClientArea")->size(), QSize(431, 297));
    EXPECT_FALSE(mainWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(mainWindow()->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST_F(DesignTest, InitialTexts)
{
    // The numbers are padded on the left, and the padding is part of the text: 7 places for Edit2
    // and Edit3, 6 for Edit4 and 5 for Edit5. Edit6 to Edit8 start with one space, not empty.
    const std::pair<const char*, const char*> texts[] = {
        {"Edit1", ""},          {"Edit2", "      0 km"}, {"Edit3", "      0 km"}, {"Edit4", "     0 km"},
        {"Edit5", "    0"},     {"Edit6", " "},          {"Edit7", " "},          {"Edit8", " "},
    };
    for (const auto& [name, initial] : texts)
        EXPECT_EQ(text(name), QString::fromLatin1(initial)) << name;
    // Label3 and Label8 start as a single space; they are also the two labels that size themselves
    // to their text.
    const std::pair<const char*, const char*> captions[] = {
        {"Label1", "Input locator"}, {"Label2", "Own Locator"}, {"Label3", " "},       {"Label8", " "},
        {"Label10", "Latitude"},     {"Label11", "Longitude"},  {"Label4", "Best distance"},
        {"Label5", "Total distance"}, {"Label6", "Average"},    {"Label7", "Number"}, {"Panel2", "Indications"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(control<QLabel>(name)->text(), QString::fromLatin1(caption)) << name;
    EXPECT_EQ(control<QPushButton>("BitBtn1")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(control<QPushButton>("BitBtn1")->isDefault());
    // Six characters hold a full locator such as IO91WM.
    EXPECT_EQ(locatorBox()->maxLength(), 6);
}

TEST_F(DesignTest, BoxesShowTheirResultsReadOnly)
{
    EXPECT_FALSE(locatorBox()->isReadOnly());
    // Edit1 is the only box left out, as it takes the input.
    for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"})
        EXPECT_TRUE(box(name)->isReadOnly()) << name;
    EXPECT_TRUE(log()->isReadOnly());
    // Without this, Tab would stay in the log instead of moving to the next control.
    EXPECT_TRUE(log()->tabChangesFocus());
    EXPECT_EQ(log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The alignment is a default of the document, so lines added later are aligned right too.
    EXPECT_EQ(log()->document()->defaultTextOption().alignment(), Qt::AlignRight);
    // Lines break between words where they can, and inside a word that is wider than the log.
    EXPECT_EQ(log()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// The expected look of one control. The palette role of the text depends on the kind of control:
// WindowText for labels, Text for boxes and the log, ButtonText for the button.
struct Look {
    const char* name;
    const char* family;
    int pixelHeight;
    bool bold;
    QPalette::ColorRole textRole;
    QColor text;
    QColor background;  ///< invalid: the style's
};

TEST_F(DesignTest, ColoursAndFontsFollowTheDesign)
{
    // A default-constructed QColor is invalid, which marks the rows whose background is not
    // checked.
    const QColor none;
    const Look looks[] = {
        {"Label1", "Liberation Sans", 13, false, QPalette::WindowText, Qt::black, none},
        {"Label3", "Liberation Sans", 13, true, QPalette::WindowText, Qt::red, none},
        {"Label8", "DejaVu Sans", 19, true, QPalette::WindowText, QColor(0, 0, 128), none},
        {"Edit1", "Liberation Sans", 16, true, QPalette::Text, Qt::red, Qt::white},
        {"Edit2", "Liberation Sans", 13, true, QPalette::Text, Qt::blue, QColor(192, 192, 192)},
        {"Edit5", "Liberation Sans", 13, true, QPalette::Text, Qt::blue, QColor(192, 192, 192)},
        {"Memo1", "Liberation Mono", 13, false, QPalette::Text, QColor(0, 255, 0), Qt::black},
        {"Edit6", "Liberation Mono", 11, false, QPalette::Text, QColor(0, 128, 0), none},
        {"Edit8", "Liberation Mono", 16, false, QPalette::Text, Qt::black, none},
        {"BitBtn1", "Liberation Sans", 13, false, QPalette::ButtonText, Qt::black, none},
        {"Panel2", "Liberation Sans", 13, false, QPalette::WindowText, Qt::red, none},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const QWidget* widget = control(look.name);
        EXPECT_EQ(widget->font().family(), QString::fromLatin1(look.family));
        // pixelSize() is -1 for a font set in points, so this also proves that the size was given
        // in pixels and does not follow the screen's resolution.
        EXPECT_EQ(widget->font().pixelSize(), look.pixelHeight);
        EXPECT_EQ(widget->font().bold(), look.bold);
        // A palette holds separate colours for each group; setting only the active one would
        // change the look as soon as another window is in front.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(widget->palette().color(group, look.textRole), look.text);
            if (look.background.isValid()) {
                // Base is the role that boxes and the log fill their background with, so it is the
                // one to compare.
                EXPECT_EQ(widget->palette().color(group, QPalette::Base), look.background);
            }
        }
    }
    // The log's selection stays visible when the focus is elsewhere.
    EXPECT_EQ(log()->palette().color(QPalette::Inactive, QPalette::Highlight),
              log()->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(DesignTest, TheAntennaAndTheOkGlyphShowTheirPictures)
{
    // Images in different formats compare unequal even with the same picture, so both sides are
    // brought to one format first.
    const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
    const QImage antenna(QStringLiteral(":/images/antenna.png"));
    const QImage glyph(QStringLiteral(":/images/ok-glyph.png"));
    // A missing resource gives a null image, and two null images are equal; without these checks
    // the comparisons below could pass with no picture at all.
    ASSERT_FALSE(antenna.isNull());
    ASSERT_FALSE(glyph.isNull());
    EXPECT_EQ(argb(control<QLabel>("Image1")->pixmap().toImage()), argb(antenna));
    const auto* button = control<QPushButton>("BitBtn1");
    EXPECT_EQ(button->iconSize(), QSize(18, 18));
    // Asking for the size the glyph is compared in matters, because a scaled picture would have
    // other pixels.
    EXPECT_EQ(argb(button->icon().pixmap(QSize(18, 18)).toImage()), argb(glyph));
}

TEST_F(DesignTest, TheProgramsStyleIsFusionWithItsOwnPictures)
{
    // A fresh Fusion style serves as the reference. QStyleFactory::create() hands it to the
    // caller, hence the unique_ptr.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    // The application's style may be wrapped in a proxy; then the style below it is the one that
    // must be Fusion.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    EXPECT_EQ((proxy ? proxy->baseStyle() : QApplication::style())->name(), fusion->name());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), fusion->standardPalette().color(QPalette::Window));
    const auto argb = [](const QPixmap& picture) { return picture.toImage().convertToFormat(QImage::Format_ARGB32); };
    // A style may choose or mirror a picture by the layout direction, so both directions are
    // compared.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QStyleOption option;
        option.direction = direction;
        for (const QStyle::StandardPixmap picture :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
              QStyle::SP_MessageBoxWarning}) {
            SCOPED_TRACE(picture);
            // Both styles get the same option, so a difference can come only from the styles
            // themselves.
            const QIcon expected = fusion->standardIcon(picture, &option);
            const QIcon shown = QApplication::style()->standardIcon(picture, &option);
            // The loop below visits the expected sizes only; comparing the lists first also
            // catches a size that is missing or extra.
            ASSERT_EQ(shown.availableSizes(), expected.availableSizes());
            for (const QSize size : expected.availableSizes())
                EXPECT_EQ(argb(shown.pixmap(size)), argb(expected.pixmap(size))) << size.width();
        }
    }
}

TEST_F(DesignTest, ResizingKeepsTheBandAndTheStatusLineAlongTheWidth)
{
    mainWindow()->show();
    mainWindow()->resize(mainWindow()->width() + 100, mainWindow()->height() + 50);
    // Lets pending resize and layout events arrive before the geometry is read.
    QCoreApplication::processEvents();
    QWidget* client = control("ClientArea");
    // The band grows in width only and keeps its height of 57.
    EXPECT_EQ(control("Bevel1")->geometry(), QRect(0, 0, client->width(), 57));
    // The status line keeps its height of 21 and stays at the bottom edge; at the designed height
    // this gives 297 - 21 = 276, as in the table.
    EXPECT_EQ(control("Panel2")->geometry(), QRect(0, client->height() - 21, client->width(), 21));
    // The other controls do not move with the window; this box stands for them.
    EXPECT_EQ(box("Edit8")->geometry(), QRect(360, 120, 49, 26));
}

// One menu of the menu bar. Captions are compared with their '&', so the access keys are checked
// as well.
struct MenuDesign {
    const char* menu;
    const char* title;
    const char* hint;
    std::vector<std::pair<const char*, const char*>> items;  ///< name, caption; "-" a separator
};

TEST_F(DesignTest, TheMenuAndItsListsShowTheMenuFont)
{
    const auto* menuBar = control<QMenuBar>("MainMenu1");
    const QList<QMenu*> menus = menuBar->findChildren<QMenu*>();
    // The search goes through all levels, so the count also shows that no list has a submenu.
    ASSERT_EQ(menus.size(), 4);
    QList<const QWidget*> shown{menuBar};
    // A QList of QMenu pointers does not convert to one of QWidget pointers, so it is rebuilt
    // element by element.
    shown.append(QList<const QWidget*>(menus.begin(), menus.end()));
    for (const QWidget* menu : shown) {
        SCOPED_TRACE(menu->objectName().toStdString());
        EXPECT_EQ(menu->font().family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(menu->font().pixelSize(), 13);
        EXPECT_FALSE(menu->font().bold());
    }
}

TEST_F(DesignTest, MenuHasEveryItemWithItsCaption)
{
    // Rows and items stand in the order of the menu bar and its lists, because they are compared
    // by position. Bestand1 has no caption yet.
    const MenuDesign menus[] = {
        {"File1",
         "&File",
         "",
         {{"Nieuw", "&New"},
          {"Open1", "&Open"},
          {"Save1", "&Save"},
          {"Saveas1", "Sa&ve as"},
          {"N1", "-"},
          {"Printerinstelling1", "Printer set&up"},
          {"Afdrukken1", "&Print"},
          {"N2", "-"},
          {"Afsluiten1", "&Close"},
          {"N4", "-"},
          {"Bestand1", ""}}},
        {"Edit9", "&Edit", "", {{"AllesSelecteren1", "&Select all"}, {"Copy", "&Copy"}, {"Plakken1", "&Paste"}}},
        {"EigenLoc1", "&Locator", "Nog niet in bedrijf", {{"Veranderen1", "&Change"}, {"EigenLoc", "&Standard locator"}}},
        {"Help", "&Help", " ", {{"About1", "&About"}, {"Puntjes2", "-"}, {"Applicatie1", "&Program help"}}},
    };
    auto* menuBar = control<QMenuBar>("MainMenu1");
    // The sizes must agree before the loops index both sides by the same number.
    ASSERT_EQ(menuBar->actions().size(), std::ssize(menus));
    for (qsizetype index = 0; index < std::ssize(menus); ++index) {
        const MenuDesign& design = menus[index];
        SCOPED_TRACE(design.menu);
        auto* menu = control<QMenu>(design.menu);
        // Compares the actions themselves, which proves that the menu found by its name is the one
        // at this place in the bar.
        EXPECT_EQ(menuBar->actions()[index], menu->menuAction());
        EXPECT_EQ(menu->title(), QString::fromLatin1(design.title));
        EXPECT_EQ(menu->menuAction()->statusTip(), QString::fromLatin1(design.hint));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), std::ssize(design.items));
        for (qsizetype at = 0; at < actions.size(); ++at) {
            const auto& [name, caption] = design.items[at];
            EXPECT_EQ(actions[at]->objectName(), QString::fromLatin1(name));
            // The lists promise no shortcuts, so an added one has to be a deliberate change of
            // this test.
            EXPECT_TRUE(actions[at]->shortcut().isEmpty()) << name;
            EXPECT_TRUE(actions[at]->statusTip().isEmpty()) << name;
            // For a separator only its kind is compared; "-" is a mark of this table, not a text
            // to be found.
            if (QLatin1String(caption) == QLatin1String("-")) {
                EXPECT_TRUE(actions[at]->isSeparator()) << name;
            } else {
                EXPECT_EQ(actions[at]->text(), QString::fromLatin1(caption)) << name;
            }
        }
    }
    // Hidden but present: the item was counted with the others above.
    EXPECT_FALSE(item("Bestand1")->isVisible());
}

TEST_F(DesignTest, TheFileMenuEndsInItsSeparatorWhileTheRememberedFileIsHidden)
{
    auto* menu = control<QMenu>("File1");
    ASSERT_FALSE(item("Bestand1")->isVisible());
    // popup() returns at once, while exec() would block the test until the menu closes.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // By default QMenu leaves out a separator with no visible item after it. N4 is followed only
    // by the hidden Bestand1, so it would have an empty rectangle if the menu did not keep such
    // separators.
    const QRect separator = menu->actionGeometry(item("N4"));
    EXPECT_FALSE(separator.isEmpty());
    EXPECT_GT(separator.top(), menu->actionGeometry(item("Afsluiten1")).top());
    menu->close();
}

}  // namespace
}  // namespace quorvel::shell::testing_support
