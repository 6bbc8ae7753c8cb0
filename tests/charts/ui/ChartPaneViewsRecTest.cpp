// A pane's record of sub-views: shared views, identity by the frame view's reference
// value, and the pane-view list's searches and replacements.
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPaneViewsRec.h"
#include "charts/ui/CChartYAxisView.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

namespace vexil::test {
namespace {

using ChartPaneViewsRecTest = ChartViewTest;

// Builds panes for tests of how pane records are copied, compared and kept in a list. Each call
// makes new views, so two panes with the same reference value share no view and can be equal only
// through that value. The tests vary the top to tell which record a list holds after an insertion.
CChartPaneViewsRec Pane(uint32_t refValue, int16_t top)
{
    CChartPaneViewsRec rec;
    rec.paneFrame = std::make_shared<CChartPaneRectView>();
    rec.paneFrame->SetRefValue(refValue);
    rec.leftAxis = std::make_shared<CChartYAxisView>();
    rec.plotLayer = std::make_shared<BViewController>();
    rec.top = top;
    rec.height = 100;
    return rec;
}

TEST_F(ChartPaneViewsRecTest, CopiesShareTheViewsAndReleaseThem)
{
    std::weak_ptr<CChartYAxisView> axis;
    {
        const CChartPaneViewsRec original = Pane(7, 27);
        axis = original.leftAxis;
        CChartPaneViewsRec copy;
        copy = original;
        EXPECT_EQ(copy.paneFrame, original.paneFrame);
        EXPECT_EQ(copy.plotLayer, original.plotLayer);
        EXPECT_EQ(copy.top, 27);
        EXPECT_EQ(copy.height, 100);
        // One owner is the original and one the copy; the weak pointer does not count.
        EXPECT_EQ(axis.use_count(), 2);
    }
    EXPECT_TRUE(axis.expired());
}

TEST_F(ChartPaneViewsRecTest, PanesAreTheSameByTheirFrameViews)
{
    const CChartPaneViewsRec a = Pane(7, 27);
    const CChartPaneViewsRec sameRef = Pane(7, 300);
    const CChartPaneViewsRec other = Pane(8, 27);
    CChartPaneViewsRec noFrame = a;
    // Drops only this copy's hold on the frame view; the first pane keeps its own.
    noFrame.paneFrame.reset();
    EXPECT_TRUE(CChartPaneViewsRec::IsEqual(a, sameRef));
    EXPECT_FALSE(CChartPaneViewsRec::IsEqual(a, other));
    EXPECT_FALSE(CChartPaneViewsRec::IsEqual(noFrame, a));
    EXPECT_FALSE(CChartPaneViewsRec::IsEqual(noFrame, noFrame));
    EXPECT_FALSE(CChartPaneViewsRec::IsEqual(a, noFrame));

    BVector<CChartPaneViewsRec> list(0);
    list.Insert(a);
    list.Insert(other);
    list.Insert(noFrame);
    EXPECT_EQ(list.FindItem(other), 1);
    EXPECT_FALSE(list.ItemExists(noFrame));   // stored without a frame: equals nothing

    // Without duplicates the same pane is replaced where it stands, or moved.
    EXPECT_EQ(list.Insert(sameRef), 0);
    EXPECT_EQ(list.items[0].top, 300);
    // The index is the place after the move: pane 7 leaves place 0, pane 8 slides down to it, and
    // the new record goes in at 1, before the frameless one, so the size stays 3.
    EXPECT_EQ(list.InsertAt(1, Pane(7, 5)), 1);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.items[0].paneFrame->GetRefValue(), 8u);
    EXPECT_EQ(list.items[1].top, 5);
}

} // namespace
} // namespace vexil::test
