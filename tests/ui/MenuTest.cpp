/*
 * Tests menus on their own and behind the two controls that show them, a combo box popup and a
 * bevel button. The fixture builds lettered menus; the tests change them by one-based item index
 * and then compare texts, selection and result codes. The control tests work on real Qt widgets,
 * triggering menu actions or reading back painted pixels. There the window is declared before the
 * wrappers, so a wrapper is destroyed while the widget it uses still exists.
 */
#include "ui/BMenu.h"

#include "foundation/EventTarget.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BBevelButton.h"
#include "ui/BMenuController.h"
#include "ui/BPopupMenu.h"
#include "ui/QtEventTarget.h"
#include "ui/QtMenuAdapter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidget>

#include <vector>

namespace vexil::test {
namespace {

constexpr uint32_t kMenuHitAndEdited = FourCharCode("CHAE");

// Counts the 'CHAE' reports that reach a window.
class HitCounter : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassVexil && event.GetKind() == kMenuHitAndEdited)
            ++hits;
        // Counting does not claim the event: the result still says it was not handled.
        return kEventNotHandledErr;
    }
    int hits = 0;
};

class MenuTest : public test::WithApplication, public test::TestEnvironment
{
protected:
    // A new retained menu with the items "A", "B", ... (count of them).
    static MenuRef Letters(uint16_t count)
    {
        // The caller gets the reference. A test gives it back with Release or ReleaseMenuRef, or
        // leaves it with the control the menu is attached to.
        MenuRef menu = BMenu::NewMenuRef(1, 0);
        // Texts are single characters counted up from 'A', so 3 gives "A", "B", "C"; a count above
        // 26 would run past 'Z'.
        for (uint16_t i = 0; i < count; ++i)
            BMenu(menu).AppendItem(BCFString(std::string(1, char('A' + i)).c_str()), 0, 0);
        return menu;
    }

    static std::vector<BCFString> Texts(const BMenu& menu)
    {
        std::vector<BCFString> texts;
        // Item indexes start at 1, so the loop has to include CountItems() itself; an empty menu
        // gives an empty list.
        for (uint16_t i = 1; i <= menu.CountItems(); ++i)
            texts.push_back(menu.GetItemText(i));
        return texts;
    }
};

// The steps share one popup, so their order matters. Inserting X gives A X B C and moves the
// selected C from 3 to 4; deleting A gives X B C with C at 3. Deleting C itself falls back to item
// 1, and emptying the menu leaves index 0 and the range 0 to 0.
TEST_F(MenuTest, PopupKeepsItsSelectionWhileItsMenuChanges)
{
    QWidget window;
    auto* combo = new QComboBox(&window);
    BPopupMenu popup(combo);
    popup.AttachMenu(BMenu(Letters(3)), 3);
    struct Step
    {
        const char* change;
        void (*apply)(BPopupMenu&);
        uint16_t selected;
        BCFString selectedText;
        int32_t minimum, maximum;
    };
    const Step steps[] = {
        {"insert after the first", [](BPopupMenu& p) { p.InsertItem(BCFString("X"), 1); }, 4, BCFString("C"), 1, 4},
        {"delete the first", [](BPopupMenu& p) { p.DeleteItem(1); }, 3, BCFString("C"), 1, 3},
        {"delete the selected", [](BPopupMenu& p) { p.DeleteItem(3); }, 1, BCFString("X"), 1, 2},
        {"delete one after it", [](BPopupMenu& p) { p.DeleteItem(2); }, 1, BCFString("X"), 1, 1},
        {"delete the last one", [](BPopupMenu& p) { p.DeleteItem(1); }, 0, BCFString(), 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply(popup);
        EXPECT_EQ(popup.GetSelectedIndex(), step.selected);
        EXPECT_EQ(popup.GetSelectedItemText(), step.selectedText);
        EXPECT_EQ(popup.GetMinimum(), step.minimum);
        EXPECT_EQ(popup.GetMaximum(), step.maximum);
        // The maximum doubles as the item count, so the Qt combo box must have kept pace with the
        // menu.
        EXPECT_EQ(combo->count(), step.maximum);
        // A change from the program is remembered, never reported later as the user's.
        EXPECT_EQ(popup.GetPreviousValue(), int32_t(step.selected));
    }
}

TEST_F(MenuTest, ControllerRangeChangesMoveTheSelectionByTheClampedRange)
{
    QWidget window;
    struct Case
    {
        const char* name;
        uint16_t selected;
        bool copy;
        uint16_t first, count, after;
        uint16_t expected;
    };
    // A range before the selection shifts it by the items really affected: 4 less 2 deleted is 2,
    // and 3 plus 2 copied is 5. A range over the selection resets it to 1. A count of 9 is cut to
    // the items there are, and a start of 0 with count 2 removes items 1 and 2, so 5 becomes 3.
    const Case cases[] = {
        {"delete before", 4, false, 1, 2, 0, 2},
        {"delete over", 3, false, 2, 3, 0, 1},
        {"delete after", 2, false, 3, 9, 0, 2},
        {"delete from 0 means from 1", 5, false, 0, 2, 0, 3},
        {"copy before", 3, true, 1, 2, 1, 5},
        {"copy after", 2, true, 1, 9, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BPopupMenu popup(new QComboBox(&window));
        popup.AttachMenu(BMenu(Letters(5)), c.selected);
        MenuRef source = Letters(3);
        if (c.copy)
            popup.CopyItemsFrom(source, c.first, c.count, c.after);
        else
            popup.DeleteItems(c.first, c.count);
        // The copies do not need their source, so it can go before the selection is read.
        BMenu::ReleaseMenuRef(source);
        EXPECT_EQ(popup.GetSelectedIndex(), c.expected);
    }
}

TEST_F(MenuTest, SelectItemByTextIgnoresCaseAndFallsBack)
{
    QWidget window;
    BPopupMenu popup(new QComboBox(&window));
    popup.AttachMenu(BMenu(Letters(3)), 1);
    // The second argument is the fallback index. "c" finds item 3 and the fallback is ignored; "Z"
    // finds nothing, so item 2 is selected and the result is false.
    EXPECT_TRUE(popup.SelectItemByText(BCFString("c"), 2));
    EXPECT_EQ(popup.GetSelectedIndex(), 3);
    EXPECT_FALSE(popup.SelectItemByText(BCFString("Z"), 2));
    EXPECT_EQ(popup.GetSelectedIndex(), 2);
}

TEST_F(MenuTest, ItemsBecomeSeparatorsOrLiteralTextAsTheirAttributesSay)
{
    BMenu menu(BMenu::NewMenuRef(1, 0));
    // In a list, an empty text makes a separator while "-" stays literal; appended singly with
    // attributes 0, "-" makes a separator. With one more inserted at the front, the order is
    // separator, P&F, separator, literal "-", separator.
    menu.AppendItems({BCFString("P&F"), BCFString(), BCFString("-")});
    menu.AppendItem(BCFString("-"), 0, 0);
    menu.InsertSeparator(0);
    const struct
    {
        uint16_t index;
        bool separator;
    } expected[] = {{1, true}, {2, false}, {3, true}, {4, false}, {5, true}};
    ASSERT_EQ(menu.CountItems(), 5);
    // GetItem on the model counts from 0, whereas the table and GetItemText count from 1.
    for (const auto& e : expected)
        EXPECT_EQ(menu.GetMenuRef()->GetItem(e.index - 1)->separator, e.separator) << e.index;
    // A text from a list shows as it stands: its '&' is no mnemonic.
    EXPECT_EQ(MenuItemTitle(*menu.GetMenuRef()->GetItem(1)), QStringLiteral("P&&F"));
    EXPECT_EQ(menu.GetItemText(4), BCFString("-"));
    menu.Release();
}

TEST_F(MenuTest, DeleteAndCopyClampTheirRanges)
{
    BMenu menu(Letters(5));
    menu.DeleteItems(0, 99);
    EXPECT_EQ(menu.CountItems(), 0);
    MenuRef source = Letters(3);
    // Only items 2 and 3 exist from the start index on, and position 7 lies past the end of the
    // now empty menu, so the copies land at its end.
    menu.CopyItemsFrom(source, 2, 99, 7);
    EXPECT_EQ(Texts(menu), (std::vector<BCFString>{BCFString("B"), BCFString("C")}));
    // Source and target are the same menu here. Reading items while inserting would go wrong:
    // after the first insertion item 2 is the new B, giving B B B C instead of B B C C.
    menu.CopyItemsFrom(menu.GetMenuRef(), 1, 2, 1);
    EXPECT_EQ(Texts(menu), (std::vector<BCFString>{BCFString("B"), BCFString("B"), BCFString("C"), BCFString("C")}));
    BMenu::ReleaseMenuRef(source);
    menu.Release();
}

TEST_F(MenuTest, ItemValuesAndPropertiesTravelWithCopiedItems)
{
    BMenu menu(Letters(2));
    EXPECT_EQ(menu.SetItemRefCon(2, 77), 0);
    const uint32_t folderId = 0x01020304;
    EXPECT_EQ(menu.SetItemProperty(2, FourCharCode("FoID"), sizeof folderId, &folderId), 0);
    // The menu has two items, so index 3 is refused with -50 and nothing is added.
    EXPECT_EQ(menu.SetItemRefCon(3, 1), -50);

    // Item 2 is copied behind itself; the new item 3 must bring along both the 77 and the
    // property.
    menu.CopyItemsFrom(menu.GetMenuRef(), 2, 1, 2);
    uint32_t read = 0, size = 0;
    EXPECT_EQ(menu.GetItemRefCon(3), 77u);
    EXPECT_EQ(menu.GetItemProperty(3, FourCharCode("FoID"), sizeof read, &read, &size), 0);
    EXPECT_EQ(read, folderId);
    EXPECT_EQ(size, sizeof folderId);
    EXPECT_EQ(menu.GetItemProperty(1, FourCharCode("FoID"), sizeof read, &read, &size), -5603);
    // An index outside the menu reads as 0, the same as a value of zero, so the caller cannot tell
    // the two apart.
    EXPECT_EQ(menu.GetItemRefCon(9), 0u);
    menu.Release();
}

TEST_F(MenuTest, FindItemByCommandAnswersOnlyItemsOfTheMenuItself)
{
    BMenu menu(Letters(3));
    BMenu submenu(BMenu::NewMenuRef(2, 0));
    submenu.AppendItem(BCFString("Inner"), FourCharCode("innr"), 0);
    submenu.AppendItem(BCFString("Both"), FourCharCode("both"), 0);
    // Passing true gives up the caller's reference, which is why submenu is not released in this
    // test.
    menu.SetItemSubmenu(1, submenu.GetMenuRef(), true);
    menu.SetItemCommandID(3, FourCharCode("both"));
    menu.SetItemCommandID(2, FourCharCode("own "));
    // 'both' sits on item 3 and also inside the submenu of item 1, yet the answer is 0 and not 3.
    // Command 0 finds nothing either, although item 1 was appended with that command.
    const struct
    {
        OSType command;
        uint16_t index;
    } cases[] = {{FourCharCode("own "), 2}, {FourCharCode("innr"), 0}, {FourCharCode("both"), 0},
                 {FourCharCode("none"), 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(menu.FindItemByCommand(c.command), c.index) << c.command;
    // The submenu item kept the submenu after the caller let it go.
    EXPECT_EQ(menu.GetMenuRef()->GetItem(0)->submenu->GetCount(), 2);
    menu.Release();
}

TEST_F(MenuTest, BevelButtonReportsOnlyAChoiceOfAnotherItem)
{
    QWidget window;
    HitCounter counter;
    GetWindowEventTarget(&window)->InstallHandler(&counter);
    auto* tool = new QToolButton(&window);
    BBevelButton button(tool);
    button.AttachMenu(BMenu(Letters(3)), 2);
    EXPECT_FALSE(button.GetMenu().GetMenuRef()->GetItem(0)->checked);
    EXPECT_TRUE(button.GetMenu().GetMenuRef()->GetItem(1)->checked);
    QMenu* menu = tool->menu();
    ASSERT_NE(menu, nullptr);
    // The signal stands in for opening the menu, and the actions are looked up after it. The size
    // check then keeps the action indexes below within range.
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 3);
    // Actions count from 0 and menu values from 1. The button starts at 2, so action 1 changes
    // nothing, action 2 moves it to 3 with one report, and repeating action 2 reports nothing.
    const struct
    {
        int action;
        int hits;
    } choices[] = {{1, 0}, {2, 1}, {2, 0}};
    for (const auto& choice : choices) {
        counter.hits = 0;
        menu->actions()[choice.action]->trigger();
        // No event loop runs in the test, so posted events have to be delivered by hand before the
        // hits are read.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(counter.hits, choice.hits) << choice.action;
        EXPECT_EQ(button.GetMenuValue(), choice.action + 1);
    }
    // The counter is a local destroyed before the window, so the target must let go of it first.
    GetWindowEventTarget(&window)->RemoveHandler(&counter);
}

} // namespace

namespace {
// A bevel button that draws its own content and remembers the state it was given.
class RecordingBevel : public BBevelButton
{
public:
    using BBevelButton::BBevelButton;
    void DrawContent(const BBevelButtonDrawRec& draw) override
    {
        states.push_back(draw.themeState);
        // The square covers pixel (1, 1), the one CornerOf reads, so green there shows that this
        // override ran.
        draw.context->Get()->fillRect(QRect(0, 0, 4, 4), Qt::green);
    }
    std::vector<int32_t> states;
};

QRgb CornerOf(QWidget& widget)
{
    // grab() paints the widget at once into a pixmap, so the window need not be shown.
    return widget.grab().toImage().pixel(1, 1);
}
} // namespace

TEST_F(MenuTest, CustomDrawnBevelButtonsPaintTheirImageOrTheirOwnContent)
{
    QWidget window;
    auto* tool = new QToolButton(&window);
    tool->resize(40, 20);
    auto image = [](Qt::GlobalColor colour) {
        QImage face(40, 20, QImage::Format_ARGB32);
        face.fill(colour);
        return face;
    };
    {
        BBevelButton button(tool);
        button.SetUpCustomDrawing(image(Qt::red), image(Qt::blue), image(Qt::gray));
        // With the tool button disabled, the third image is the one painted. It stays disabled for
        // the rest of the test, which the state check at the end relies on.
        tool->setEnabled(false);
        EXPECT_EQ(CornerOf(*tool), QColor(Qt::gray).rgb());
    }
    // The wrapper that drew is gone: the button paints as a plain one again.
    EXPECT_NE(CornerOf(*tool), QColor(Qt::gray).rgb());

    RecordingBevel own(tool);
    // Without images the content comes from DrawContent instead.
    own.SetUpCustomDrawing(QImage(), QImage(), QImage());
    EXPECT_EQ(CornerOf(*tool), QColor(Qt::green).rgb());
    ASSERT_FALSE(own.states.empty());
    EXPECT_EQ(own.states.back(), 0);   // disabled: the inactive state
}

TEST_F(MenuTest, ItemIconsAndTheMenuFontStayWithTheMenu)
{
    BMenu menu(Letters(2));
    // An empty icon is enough, because the checks compare the shared pointer and not a picture.
    const IconRef icon = std::make_shared<const QIcon>();
    EXPECT_EQ(menu.SetItemIconRef(2, icon), 0);
    EXPECT_EQ(menu.GetItemIconHandle(2), icon);
    EXPECT_EQ(menu.GetItemIconHandle(1), nullptr);
    EXPECT_EQ(menu.ClearItemIcon(2), 0);
    EXPECT_EQ(menu.GetItemIconHandle(2), nullptr);
    EXPECT_EQ(menu.SetItemIconRef(9, icon), -50);

    // The small font is the menu's: items added afterwards show in it too.
    menu.SetSmallSystemFont();
    menu.AppendItem(BCFString("Later"), 0, 0);
    EXPECT_TRUE(menu.GetMenuRef()->UsesSmallFont());
    menu.SetThemeFont(kThemeSystemFont);
    EXPECT_FALSE(menu.GetMenuRef()->UsesSmallFont());
    menu.Release();
}

} // namespace vexil::test
