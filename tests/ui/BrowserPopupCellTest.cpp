/*
 * Checks how a click on a pop-up cell becomes a menu and a reported choice, first through plain
 * functions for decision, place and result, then with a real QMenu over a live list. PopUpCellMenu
 * returns only once the menu is closed, so the choice comes from a timer started beforehand, which
 * fires while the menu is open. The fixture's three-item menu is used with item 1 as the current
 * one. In the last test the window's handler opens that menu while the list tracks a click.
 */
#include "ui/BrowserPopupCell.h"

#include "tests/ui/BrowserTestSupport.h"
#include "ui/BMenu.h"
#include "ui/BrowserCellGeometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace vexil::test {

TEST(BrowserPopupCellRules, DecisionPlaceAndResult)
{
    struct Case
    {
        int32_t selected;
        uint8_t flag;
        bool onSelectedRow, windowActive;
        CellPopUp expected;
    };
    // Any count other than one selected row gives NotHandled. With exactly one, the menu shows
    // only if the flag is 0, the click is on the selected row and the window is active; failing
    // any of these gives Ignored.
    const Case cases[] = {
        {2, 0, true, true, CellPopUp::NotHandled},  {0, 0, true, true, CellPopUp::NotHandled},
        {1, 0, true, true, CellPopUp::Show},        {1, 1, true, true, CellPopUp::Ignored},
        {1, 0, false, true, CellPopUp::Ignored},    {1, 0, true, false, CellPopUp::Ignored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideCellPopUp(c.selected, c.flag, c.onSelectedRow, c.windowActive), c.expected)
            << c.selected << int(c.flag) << c.onSelectedRow << c.windowActive;
    // The rectangle is top, left, bottom, right. The menu starts at the cell's top, 100, and 21 to
    // the left of its left edge: 50 - 21 = 29.
    const Point origin = CellPopUpOrigin(Rect{100, 50, 118, 150});
    EXPECT_EQ(origin.v, 100);
    EXPECT_EQ(origin.h, 29);
    // Only a change is reported: 2 over current 1 gives 2, while choosing 1 again or nothing gives
    // 0.
    EXPECT_EQ(CellPopUpResult(2, 1), 2);
    EXPECT_EQ(CellPopUpResult(1, 1), 0);
    EXPECT_EQ(CellPopUpResult(0, 1), 0);
}

namespace {

class BrowserPopupCellTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        Fill(3);
        menu = BMenu::NewMenuRef(1, 0);
        // A wrapper used just to fill the menu. The reference stays valid after it and is released
        // in TearDown.
        BMenu m(menu);
        for (const char* text : {"One", "Two", "Three"})
            m.AppendItem(BCFString(text), 0, 0);
    }
    void TearDown() override
    {
        BMenu(menu).Release();
        BrowserFixture::TearDown();
    }

    // Pops the menu up over item 2's first cell, choosing the item (0: closing it).
    uint16_t PopUp(uint16_t choose, uint8_t& handled, bool& shown)
    {
        // Only the timer sets this to true, and only when it finds an open menu, so false means
        // that none appeared.
        shown = false;
        // A timer of this call only: one left over would pick in a later pop-up.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [choose, &shown] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr)
                return;
            shown = true;
            if (choose == 0) {
                popup->close();
                return;
            }
            // Choices count from 1 and Qt's actions from 0, so choosing 2 activates
            // actions().at(1), "Two".
            popup->setActiveAction(popup->actions().at(choose - 1));
            QTest::keyClick(popup, Qt::Key_Return);
        });
        // Has to run before the call below, which does not return until the menu has closed.
        timer.start(0);
        Rect cell{};
        list.GetItemPartBounds(2, kColA, cell);
        return PopUpCellMenu(CellPopUpMenu{&list, int16_t(cell.top + 2), cell, 0, menu, 1, &handled});
    }

    MenuRef menu = nullptr;
};

} // namespace

TEST_F(BrowserPopupCellTest, PopsUpOnlyOverTheOneSelectedRow)
{
    Show();
    const DataBrowserItemID both[] = {2, 3};
    list.SetSelectedItems(2, both, false);
    // Starts as true, so that reading false afterwards proves the call cleared it.
    uint8_t handled = true;
    bool shown = false;
    EXPECT_EQ(PopUp(2, handled, shown), 0);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(shown);

    list.SelectItem(2, false);
    EXPECT_EQ(PopUp(2, handled, shown), 2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(menu->GetItem(0)->checked) << "the current item is checked";
    EXPECT_FALSE(menu->GetItem(1)->checked);
    // The current item, or nothing, reports 0.
    EXPECT_EQ(PopUp(1, handled, shown), 0);
    EXPECT_EQ(PopUp(0, handled, shown), 0);

    // Another row selected: the click is not on a selected row; handled stays.
    list.SelectItem(3, false);
    // Neither true nor false, so finding 7 again proves that the call did not write to it.
    handled = 7;
    EXPECT_EQ(PopUp(2, handled, shown), 0);
    EXPECT_EQ(handled, 7);
    EXPECT_FALSE(shown);
}

namespace {

// A window whose pop-up cells open the menu from their tracking: a pop-up that was
// handled answers "nothing hit", so the list leaves the click alone.
class PopUpTracker : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() != kEventClassVexil || event.GetKind() != FourCharCode("BrCT"))
            return kEventNotHandledErr;
        BCarbonEvent e(&event);
        ++tracked;
        uint8_t handled = false;
        chosen = PopUpCellMenu(CellPopUpMenu{list, e.GetQDPointParam(FourCharCode("BrPt")).v,
                                             e.GetQDRectParam(FourCharCode("BrCR")), 0, menu, 1, &handled});
        // 'BrRs' points to the caller's hit result, and 0 means nothing hit. It is left as it was
        // when the menu did not handle the click.
        if (handled)
            *static_cast<int32_t*>(e.GetPtrParam(FourCharCode("BrRs"))) = 0;
        return noErr;
    }
    BBrowser* list = nullptr;
    MenuRef menu = nullptr;
    int tracked = 0;
    uint16_t chosen = 0;
};

} // namespace

TEST_F(BrowserPopupCellTest, AClickOnAPopUpCellReportsTheChoice)
{
    DataBrowserListViewColumnDesc custom;
    custom.propertyDesc = {kColD, kDataBrowserCustomType, 0};
    list.AddColumn(custom, 99);
    list.SetNamedColumnWidth(kColD, 50);
    AttachCellTracking(list);
    AttachCellTracking(list);   // once per list: one 'BrCT' per click below
    PopUpTracker tracker;
    tracker.list = &list;
    tracker.menu = menu;
    GetWindowEventTarget(&window)->InstallHandler(&tracker);
    Show();
    QTimer timer;
    timer.setSingleShot(true);
    // Connected here but started only before the second click, so it cannot fire during the
    // earlier ones.
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            popup->setActiveAction(popup->actions().at(2));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });

    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, kColA));
    EXPECT_EQ(tracker.tracked, 0) << "a text cell is not tracked";
    // The first click on a pop-up cell selects its row; the next one opens the menu.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, kColD));
    EXPECT_EQ(tracker.tracked, 1);
    // Item 3 is not selected yet when this click is tracked, so no menu opens and the choice is 0.
    EXPECT_EQ(tracker.chosen, 0);
    EXPECT_TRUE(list.IsItemSelected(3));
    timer.start(0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, kColD));
    EXPECT_EQ(tracker.tracked, 2);
    // The action at index 2 is the third item, reported as 3.
    EXPECT_EQ(tracker.chosen, 3);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    // The tracker is a local, so it must leave the window's target before the test returns.
    GetWindowEventTarget(&window)->RemoveHandler(&tracker);
}

} // namespace vexil::test
