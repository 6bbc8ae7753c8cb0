// Pasting chart items: the flavour taken first, a pane the item fits, and bytes that
// do not parse changing nothing.
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartPasteParser.h"
#include "charts/LineStudyKinds.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/AlertSeam.h"
#include "foundation/BAction.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BNibRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexil::test {
namespace {

// Records the add actions asked for, as "code pane axis how".
class RecordingAdds : public ChartActionFactory
{
public:
    // One line per request, in the order the view asked. Comparing the whole vector therefore also
    // catches an extra or repeated request.
    std::vector<std::string> posted;

    // Like the other overrides here, this writes down the arguments and returns null, so no action
    // object exists and the tests judge the request by its text alone.
    std::unique_ptr<BAction> MakeIndicatorPasteAction(CChartView&, std::shared_ptr<CIndicatorSpec> spec, int32_t pane,
                                                      int32_t axis) override
    {
        // The axis comes before the code here, and a type other than RSIn is written as "?". "IndA
        // 1 -1 RSIn" thus shows pane 1, axis -1 and a spec that kept its type through the
        // clipboard bytes.
        posted.push_back("IndA " + std::to_string(pane) + " " + std::to_string(axis) + " " +
                         std::string(spec->GetTypeCode() == FourCharCode("RSIn") ? "RSIn" : "?"));
        return nullptr;
    }
    // Added items go on the pane's first axis.
    std::unique_ptr<BAction> MakeLineStudyAddAction(CChartView&, const CLineStudy&, int32_t pane, int32_t how) override
    {
        posted.push_back("LSAd " + std::to_string(pane) + " 0 " + std::to_string(how));
        return nullptr;
    }
    std::unique_ptr<BAction> MakeTextItemAddAction(CChartView&, const CChartTextItem&, int32_t pane, int32_t how) override
    {
        posted.push_back("TxtA " + std::to_string(pane) + " 0 " + std::to_string(how));
        return nullptr;
    }
    std::unique_ptr<BAction> MakePaneSizeAction(CChartView&, int32_t mode, int32_t pane) override
    {
        // The mode is written before the pane, unlike the add actions: "PnSz 4 0" is mode 4 asked
        // for from pane 0.
        posted.push_back("PnSz " + std::to_string(mode) + " " + std::to_string(pane));
        return nullptr;
    }
};

// Puts a recording factory, a memory clipboard and a recording alert seam in place for each test,
// so a paste can be followed from its bytes to the requested action or the beep.
class ChartViewPasteTest : public ChartViewFixture
{
protected:
    // The members are already constructed when this body runs, so the addresses handed out here
    // are valid.
    ChartViewPasteTest()
    {
        SetChartActionFactory(mActions);
        SetClipboard(&mClipboard);
        SetAlertSeam(&mAlerts);
    }
    // The body runs before the members are destroyed. Clearing the seams here keeps them from
    // pointing at a dead clipboard or alert recorder.
    ~ChartViewPasteTest() override
    {
        SetAlertSeam(nullptr);
        SetClipboard(nullptr);
        SetChartActionFactory(nullptr);
    }

    // The walk's Bars pane and an RSI pane.
    CChartView& MakeChart()
    {
        CChartView& chart = MakeWalkWithRsi(600, 400);
        chart.ApplySettingsToViews();
        return chart;
    }

    // Streams the item out as a copy would and keeps at most the first keep bytes. The default is
    // the largest size_t, so std::min then picks the full length.
    template <class Item>
    void Put(OSType flavor, const Item& item, size_t keep = size_t(-1))
    {
        BVectorStream stream;
        item.StreamOut(stream);
        const BVector<char>& data = stream.GetData();
        std::vector<uint8_t> bytes(data.items.begin(), data.items.end());
        // The minimum means this can only shorten the data. A keep beyond the end adds no zero
        // bytes.
        bytes.resize(std::min(keep, bytes.size()));
        mClipboard.PutFlavor(flavor, bytes, false);
    }

    // A horizontal line at a price of the walk's price pane, or far above it.
    static CHorizontalLineStudy Line(const CChartView& chart, bool inside)
    {
        // Needs a chart that already has pane 0 with an axis. For a range of 10 to 30 the line
        // lies at 20 when inside and at 30000 otherwise, which is out of reach only while the
        // maximum is positive.
        const CChartYAxisRecSpecs& range = chart.GetChart().panes.items[0]->axes.items[0]->specs;
        CHorizontalLineStudy study(nullptr);
        study.prices[0] = inside ? BPrice::FromScaled((range.minimum.GetScaled() + range.maximum.GetScaled()) / 2)
                                 : BPrice::FromScaled(range.maximum.GetScaled() * 1000);
        return study;
    }

    std::shared_ptr<RecordingAdds> mActions = std::make_shared<RecordingAdds>();
    // The seams hold the address of this and of the alert recorder, so both must live until the
    // destructor has cleared them.
    MemoryClipboard mClipboard;
    RecordingAlertSeam mAlerts;
};

// The text item is put on the clipboard first, so the result cannot come from the order in which
// the flavours were added. This test also goes through the 'past' command, where the others call
// PasteFromClipboard directly.
TEST_F(ChartViewPasteTest, TheIndicatorIsTakenBeforeATextItem)
{
    CChartView& chart = MakeChart();
    Put(kChartTextItemFlavor, CChartTextItem(nullptr));
    Put(kChartPlotFlavor, *chart.GetChart().panes.items[1]->axes.items[0]->indicators.items[0]->GetSpec());
    chart.SetSelection(kChartSelectPane, 1, false);
    chart.ProcessChartCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), HICommand{FourCharCode("past")});
    // A single entry proves that the text item was not added as well.
    EXPECT_EQ(mActions->posted, std::vector<std::string>{"IndA 1 -1 RSIn"});
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
}

// The selected pane is only a preference for a line study: a price that does not fit there is
// placed in pane 0, and one that fits no pane is refused.
TEST_F(ChartViewPasteTest, ALineStudyGoesToAPaneItFitsOrBeeps)
{
    CChartView& chart = MakeChart();
    // Selected the RSI pane, the study's price lies only in the price pane.
    chart.SetSelection(kChartSelectPane, 1, false);
    Put(kChartLineStudyFlavor, Line(chart, true));
    chart.PasteFromClipboard();
    EXPECT_EQ(mActions->posted, std::vector<std::string>{"LSAd 0 0 3"});

    // Without this the entry of the first paste would still be there and the check for an empty
    // list would fail.
    mActions->posted.clear();
    mClipboard.Clear();
    Put(kChartLineStudyFlavor, Line(chart, false));
    chart.PasteFromClipboard();
    EXPECT_TRUE(mActions->posted.empty());
    // The count covers both pastes, so 1 also shows that the successful first paste did not beep.
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
}

// A date outside the series is no reason to refuse a text item. It is still added, and to the
// selected pane 1 rather than to pane 0.
TEST_F(ChartViewPasteTest, ATextItemOffTheChartMovesIntoTheSelectedPane)
{
    CChartView& chart = MakeChart();
    chart.SetSelection(kChartSelectPane, 1, false);
    CChartTextItem item(nullptr);
    item.date = 1;   // long before the walk
    Put(kChartTextItemFlavor, item);
    chart.PasteFromClipboard();
    EXPECT_EQ(mActions->posted, std::vector<std::string>{"TxtA 1 0 3"});
}

// A whole text item lies beside the cut indicator. The empty list shows that a failed parse ends
// the paste with a beep and does not fall back to the next flavour.
TEST_F(ChartViewPasteTest, ATruncatedIndicatorChangesNothing)
{
    CChartView& chart = MakeChart();
    Put(kChartPlotFlavor, *chart.GetChart().panes.items[1]->axes.items[0]->indicators.items[0]->GetSpec(), 40);
    Put(kChartTextItemFlavor, CChartTextItem(nullptr));
    chart.PasteFromClipboard();
    EXPECT_TRUE(mActions->posted.empty());
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
}

// A menu's enabling is settled when it is built, so the test builds a second one after hiding a
// pane. With one of two panes hidden, only one is visible: item 0 turns off and item 3 turns on.
TEST_F(ChartViewPasteTest, PaneMenuEnablingAndChoice)
{
    CChartView& chart = MakeChart();
    auto menu = chart.BuildPaneMenu(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCount(), 6);
    EXPECT_TRUE(menu->GetItem(0)->enabled);    // Maximize: two visible panes
    EXPECT_FALSE(menu->GetItem(3)->enabled);   // Unhide All: none hidden
    EXPECT_TRUE(menu->GetItem(2)->separator);
    // Set straight on the pane record, so no action is requested and the posted list stays empty
    // for the last check.
    chart.GetChart().panes.items[1]->hidden = 1;
    menu = chart.BuildPaneMenu(0);
    EXPECT_FALSE(menu->GetItem(0)->enabled);
    EXPECT_TRUE(menu->GetItem(3)->enabled);
    // The choice travels as the item's refCon, not as its position in the menu.
    chart.PaneMenuChosen(0, int32_t(menu->GetItem(3)->refCon));
    EXPECT_EQ(mActions->posted, std::vector<std::string>{"PnSz 4 0"});
}

// Making the menu has a side effect: the item becomes the selection, so that the menu's commands
// apply to it. Kind 0 has no menu and gives null.
TEST_F(ChartViewPasteTest, AContextualMenuSelectsItsItemFirst)
{
    CChartView& chart = MakeChart();
    const auto menu = chart.MakeContextualMenu(kChartSelectPane, 1);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->UsesSmallFont());
    EXPECT_NE(menu->FindCommand(FourCharCode("CPnM")), -1);
    EXPECT_EQ(chart.GetSelectionKind(), kChartSelectPane);
    EXPECT_EQ(chart.GetSelectionId(), 1);
    EXPECT_EQ(chart.MakeContextualMenu(0, 0), nullptr);

    // From the chart window's interface file when it holds them.
    RegisterNibFile(BCFString("Chart"), [] {
        NibFile file;
        CChartView::AddContextualMenus(file);
        // Replaces the builder of the last menu that AddContextualMenus added. The value axis
        // lookup below finds this text only while that menu stays last in the file.
        file.menus.back().second = [] {
            auto menu = std::make_shared<MenuModel>();
            menu->AppendItem(BCFString("From the file"), FourCharCode("CYAL"));
            return menu;
        };
        return file;
    });
    // A value axis is selected by its id, whereas a pane is selected by its index.
    const int32_t axis = chart.GetChart().panes.items[0]->axes.items[0]->id;
    const auto axisMenu = chart.MakeContextualMenu(kChartSelectValueAxis, axis);
    ASSERT_NE(axisMenu, nullptr);
    EXPECT_EQ(axisMenu->GetItem(0)->text, BCFString("From the file"));
    EXPECT_TRUE(axisMenu->UsesSmallFont());
    // The pane menu still has its own command, so replacing one menu in the file leaves the others
    // as they were.
    EXPECT_NE(chart.MakeContextualMenu(kChartSelectPane, 0)->FindCommand(FourCharCode("CPnE")), -1);
}

} // namespace
} // namespace vexil::test
