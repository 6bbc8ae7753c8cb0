// The chart window's commands and their menu states.
#include "charts/ChartWindowLayouts.h"
#include "ui/TVectorBrowser.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Sends four-character commands straight into the chart window and reads the effect from its
// suite, navigator list, modified flag or stored preferences. Command runs a command, while Status
// asks the window how a menu item carrying that code should look. Both go through mWindow, as does
// ShownContentIds, and mWindow is null until OpenTwoByTwo has run, so each fixture test opens the
// window first. The layout menu test at the end needs no window, because the functions it calls
// are static.
class ChartWindowCommandsTest : public ChartWindowTest
{
protected:
    OSStatus Command(OSType code)
    {
        return mWindow->ProcessCommand(BCarbonEvent(FourCharCode("cmds"), 1), HICommand{code});
    }
    // The status of an item carrying code in a one-item menu.
    OSStatus Status(OSType code, MenuModel& menu)
    {
        // The item starts out disabled, so an item found enabled afterwards was enabled by the
        // window's answer. Clearing first lets a test pass the same menu again and keeps the item
        // at index 0, the index the command names.
        menu.Clear();
        menu.AppendItem(BCFString("item"), code);
        menu.SetItemEnabled(0, false);
        return mWindow->UpdateCommandStatus(BCarbonEvent(FourCharCode("cmds"), 2), HICommand{code, &menu, 0});
    }
    std::vector<int32_t> ShownContentIds()
    {
        std::vector<int32_t> ids;
        for (const CChartWindowChartViewRec& shown : mWindow->GetSuite().chartViews)
            ids.push_back(shown.contentId);
        return ids;
    }
};

TEST_F(ChartWindowCommandsTest, ScrollBarCodeOfAMissingCellIsHandledWithoutEffect)
{
    CChartWindow& window = OpenTwoByTwo(12);
    const std::vector<int32_t> before = ShownContentIds();
    // A 2x2 layout has four cells, so an offset of 5 names none of them. The code still counts as
    // handled (0), but neither the contents nor the current chart may move.
    EXPECT_EQ(Command(FourCharCode("CSBS") + 5), 0);
    EXPECT_EQ(ShownContentIds(), before);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 0);
}

TEST_F(ChartWindowCommandsTest, ZoomToOneAndBackRestoresCellsAndCurrentChart)
{
    CChartWindow& window = OpenTwoByTwo(12);
    MenuModel menu;
    Command(FourCharCode("CL33"));
    // Cell 4, counted from 0, is the centre of the 3x3 layout. With a current chart other than 0,
    // the zoom must pick before[4], and zooming back must restore the number as well as the cells.
    window.GetSuite().SetCurrentChart(4);
    const std::vector<int32_t> before = ShownContentIds();
    ASSERT_EQ(before.size(), 9u);
    EXPECT_EQ(Command(FourCharCode("CZm1")), 0);
    EXPECT_EQ(window.GetSuite().chartViews.size(), 1u);
    EXPECT_EQ(ShownContentIds().front(), before[4]);
    EXPECT_EQ(Status(FourCharCode("CZm1"), menu), 0);
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("Revert to 3x3"));
    EXPECT_TRUE(menu.GetItem(0)->enabled);

    // The same code zooms in and back out, so this second call returns to CL33.
    Command(FourCharCode("CZm1"));
    EXPECT_EQ(window.GetSuite().doc.layoutCode, FourCharCode("CL33"));
    EXPECT_EQ(ShownContentIds(), before);
    EXPECT_EQ(window.GetSuite().doc.currentChart, 4);

    // A layout chosen while zoomed ends the zoom: one chart per cell.
    Command(FourCharCode("CZm1"));
    Command(FourCharCode("CL22"));
    EXPECT_EQ(window.GetSuite().doc.zoomedToOne, 0);
    EXPECT_EQ(window.GetSuite().chartViews.size(), 4u);

    // With a single cell there is nothing to zoom. The status is not handled, the item stays
    // disabled, and sending the command anyway leaves zoomedToOne at 0.
    Command(FourCharCode("CL11"));
    EXPECT_EQ(Status(FourCharCode("CZm1"), menu), kEventNotHandledErr);
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("Zoom to 1x1"));
    EXPECT_FALSE(menu.GetItem(0)->enabled);
    Command(FourCharCode("CZm1"));
    EXPECT_EQ(window.GetSuite().doc.zoomedToOne, 0);
}

TEST_F(ChartWindowCommandsTest, SyncContentsMarksTheSuiteChangedTimeScalesNever)
{
    CChartWindow& window = OpenTwoByTwo(12);
    window.SetModified(false);
    // Time scales come first, while the modified flag is still clear. After Sync has set the flag,
    // it could no longer show that AllX leaves it alone.
    Command(FourCharCode("AllX"));
    EXPECT_EQ(window.GetSuite().doc.syncTimeScales, 1);
    EXPECT_FALSE(window.GetWindowRef()->isWindowModified());
    Command(FourCharCode("Sync"));
    EXPECT_EQ(window.GetSuite().doc.syncContents, 1);
    EXPECT_TRUE(window.GetWindowRef()->isWindowModified());
    window.SetModified(false);   // so the window closes without asking
}

TEST_F(ChartWindowCommandsTest, PrevAndNextWrapThroughTheRows)
{
    CChartWindow& window = OpenTwoByTwo(12);
    auto selected = [&window] { return window.GetNavigatorList().GetSelectionAnchorFirst(); };
    // Navigator rows count from 1. From row 1 of four, Prev wraps to 4, Next wraps back to 1, and
    // the next one goes on to 2.
    EXPECT_EQ(selected(), 1u);
    Command(FourCharCode("Prev"));
    EXPECT_EQ(selected(), 4u);
    Command(FourCharCode("Next"));
    EXPECT_EQ(selected(), 1u);
    Command(FourCharCode("Next"));
    EXPECT_EQ(selected(), 2u);
}

TEST_F(ChartWindowCommandsTest, SaveAsIsNotOfferedInAPortfolioSuite)
{
    CChartWindow& window = OpenTwoByTwo(12);
    MenuModel menu;
    EXPECT_EQ(Status(FourCharCode("svas"), menu), 0);
    window.GetSuite().doc.navigatorMode = 4;
    EXPECT_EQ(Status(FourCharCode("svas"), menu), kEventNotHandledErr);
    EXPECT_FALSE(menu.GetItem(0)->enabled);
}

TEST_F(ChartWindowCommandsTest, OnlyTheCurrentChartHandsItsSelectionToTheInspector)
{
    CChartWindow& window = OpenTwoByTwo(12);
    auto ask = [&window](int32_t cell, uint32_t kind) {
        BCarbonEvent query(kEventClassCRVN, kind);
        query.SetBoolParam(kEventParamDirectObject, true);
        query.SetControlRefParam(FourCharCode("View"), window.GetChartView(cell)->GetView());
        // The copy is taken before the event is sent and read afterwards, so the window's answer
        // reaches it only through parameters the two events share. Otherwise it would keep the
        // true set above, and the false expected for cell 2 could not appear.
        const BCarbonEvent answer = query;
        EXPECT_EQ(window.DoWindowFrameworkEvent(query, kind), kEventNotHandledErr);
        return answer.GetBoolParam(kEventParamDirectObject);
    };
    EXPECT_TRUE(ask(0, FourCharCode("CSlQ")));
    EXPECT_FALSE(ask(2, FourCharCode("CSlQ")));
    // A contextual click in a chart makes it current.
    ask(2, FourCharCode("CMCl"));
    EXPECT_EQ(window.GetSuite().doc.currentChart, 2);
    EXPECT_TRUE(ask(2, FourCharCode("CSlQ")));
}

TEST_F(ChartWindowCommandsTest, WindowSizeAndToolbarBecomeTheDefaultsForNewWindows)
{
    OpenTwoByTwo(12);
    // The toolbar is hidden before SvWn stores the window's state, which is why the stored
    // preference reads hidden.
    Command(FourCharCode("ChTh"));
    Command(FourCharCode("SvWn"));
    const CChartWindowPrefs& prefs = GetChartWindowPrefs();
    EXPECT_EQ(prefs.sizeNavWidth, 120);
    EXPECT_TRUE(prefs.sizeToolbarHidden);
    // The preferences are shared by the whole process, so they go back to their defaults here and
    // do not reach windows opened by later tests.
    GetChartWindowPrefs() = CChartWindowPrefs();
}

TEST(ChartWindowLayoutMenuTest, GroupsAndNames)
{
    const auto menu = CChartWindow::BuildLayoutMenu(true, true, true);
    std::string shown;
    for (int32_t index = 0; index < menu->GetCount(); ++index)
        shown += menu->GetItem(index)->separator ? std::string("|") : menu->GetItem(index)->text.ToUTF8() + " ";
    EXPECT_EQ(shown, "Sync Contents Sync Time Scales |1x1 |1x2 2x1 |1x3 3x1 1/1x2 1/2x1 |1x4 4x1 2x2 2/1x2 2/2x1 "
                     "|2x3 3x2 3x3 |2x4 3x4 4x4 |2x5 3x5 4x5 5x5 |Zoom to 1x1 ");
    EXPECT_TRUE(menu->UsesSmallFont());
    EXPECT_EQ(CChartWindow::GetLayoutName(FourCharCode("CL99")), BCFString());
    // Without the sync and zoom items, 22 layouts in seven groups remain, with six separators
    // between the groups. The full menu above has two more separators, one after the sync items
    // and one before the zoom item.
    EXPECT_EQ(CChartWindow::BuildLayoutMenu(false, false, false)->GetCount(), 22 + 6);
}

} // namespace
} // namespace vexil::test
