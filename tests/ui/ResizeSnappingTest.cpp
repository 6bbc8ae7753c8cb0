/*
 * Tests how a window's size follows the columns and rows of the list inside it. ListWindowTest
 * opens a window with a list of known measures, and the tests then call the controller's snap and
 * fit methods on it. Some results are applied to the window at once, others only take effect while
 * the user drags; UserResize plays such a drag by handing proposed bounds to HandleBoundsChanging.
 * The expected numbers all derive from column widths adding up to 310 and ten rows of 20.
 */
#include "ui/BWindowController.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BBrowser.h"
#include "ui/BNibRegistry.h"
#include "ui/BrowserView.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace vexil::test {
namespace {

constexpr uint32_t kUserResize = 2;
constexpr int16_t kContent = 33;

// A window that is one list of three columns, 100, 120 and 90 wide, without a
// border, whose rows are 20 high.
class ListWindowTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        mController = new BWindowController;
        mController->Open();
        WindowRef window = mController->GetWindowRef();
        window->setGeometry(20, 40, 400, 300);
        auto* view = new BrowserView(window);
        view->setGeometry(0, 0, 400, 300);
        mList = BBrowser(view);
        const std::pair<DataBrowserPropertyID, uint16_t> columns[] = {
            {FourCharCode("COLA"), 100}, {FourCharCode("COLB"), 120}, {FourCharCode("COLC"), 90}};
        for (const auto& [id, width] : columns)
        {
            DataBrowserListViewColumnDesc desc;
            desc.propertyDesc.propertyID = id;
            // Equal minimum and maximum pin the column to its width, so the sums the tests rely on
            // stay exact.
            desc.headerBtnDesc.minimumWidth = width;
            desc.headerBtnDesc.maximumWidth = width;
            mList.AddColumn(desc, 99);
            mList.SetNamedColumnWidth(id, width);
        }
        mList.SetDrawBorder(false);
        mList.SetRowHeight(20);
        std::vector<DataBrowserItemID> ids{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        mList.AddItems(int32_t(ids.size()), ids.data());
        window->show();
    }
    void TearDown() override
    {
        // Windows are closed and their deferred deletions run before the base class takes the
        // environment down.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // The content bounds after the user drags the size to width by height.
    Rect UserResize(int16_t width, int16_t height)
    {
        // The drag moves only the bottom right corner. The controller corrects current in place,
        // so the value returned is the snapped size, not the one asked for.
        const Rect old = mController->GetWindowBounds(kContent);
        Rect current{old.top, old.left, int16_t(old.top + height), int16_t(old.left + width)};
        mController->HandleBoundsChanging(kUserResize, 0, old, current);
        return current;
    }

    BWindowController* mController = nullptr;
    BBrowser mList;
};

} // namespace

TEST_F(ListWindowTest, WidthSnapsToWholeColumnsWhileTheUserResizes)
{
    // Snap widths: 310 (all three columns), 220 (two), 100 (one).
    EXPECT_EQ(mController->SnapWidthToBrowserColumns(mList, 0, 0, false, 10), 310);
    // Widths 7, 5 or 4 away from a snap width land on it, from above or below. 320 is 10 away from
    // 310 and stays, as does 260, which is 40 from the nearest.
    struct Case
    {
        int16_t dragged;
        int16_t landed;
    } cases[] = {{317, 310}, {303, 310}, {225, 220}, {96, 100}, {260, 260}, {320, 320}};
    for (const Case& c : cases)
        EXPECT_EQ(RectWidth(UserResize(c.dragged, 200)), c.landed) << c.dragged;
}

TEST_F(ListWindowTest, WidthSnapCanSetTheMaximumAndApplyAtOnce)
{
    // The second argument is taken off the column total: 310 - 10 = 300. Mode 99 resizes the
    // window straight away, and true makes that width the maximum as well.
    EXPECT_EQ(mController->SnapWidthToBrowserColumns(mList, 10, 99, true, 10), 300);
    EXPECT_EQ(RectWidth(mController->GetWindowBounds(kContent)), 300);
    EXPECT_EQ(mController->GetMaximumSize().h, 300);
    // Mode 1 only grows the window.
    EXPECT_EQ(mController->SnapWidthToBrowserColumns(mList, 100, 1, false, 10), 210);
    EXPECT_EQ(RectWidth(mController->GetWindowBounds(kContent)), 300);
}

TEST_F(ListWindowTest, HeightSnapsToEveryRowPlusTheMargin)
{
    // Ten rows of 20 and a margin of 30: 230.
    EXPECT_EQ(mController->SnapHeightToBrowserRows(mList, 30, 0, false), 230);
    // 246 is 16 above 230 and still snaps, so rows pull from further away than columns do.
    EXPECT_EQ(RectHeight(UserResize(250, 246)), 230);
    EXPECT_EQ(RectHeight(UserResize(250, 212)), 212);   // 18 away: no longer snaps
    EXPECT_EQ(mController->SnapHeightToBrowserRows(mList, 30, 99, false), 230);
    EXPECT_EQ(RectHeight(mController->GetWindowBounds(kContent)), 230);
}

TEST_F(ListWindowTest, FittingRecordsTheColumnsAndRaisesTheMinimum)
{
    // The two flags act separately: the second raises the minimum width to 310 + 0 + 18 = 328, the
    // first resizes the window, below to 310 + 12 + 18 = 340.
    mController->FitWindowToBrowserColumns(mList, false, true, 0, 18);
    EXPECT_EQ(mController->GetBrowserColumnWidths(), (std::vector<int16_t>{100, 120, 90}));
    EXPECT_EQ(mController->GetMinimumSize().h, 328);
    mController->FitWindowToBrowserColumns(mList, true, false, 12, 18);
    EXPECT_EQ(RectWidth(mController->GetWindowBounds(kContent)), 340);
}

} // namespace vexil::test
