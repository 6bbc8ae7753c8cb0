// A tested item of a system test opens the chart window on its ticker, drawing the
// tested trading system.
#include "charts/CChartYAxisRec.h"
#include "foundation/AliasRecord.h"
#include "indicators/CSystemTestItemRec.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/SystemTestChartOpener.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

using ChartWindowSystemTestTest = ChartWindowFixture;

// Both the pointer and the spec behind it are dereferenced unchecked, so pass only an indicator
// that has a spec.
int32_t TypeCodeOf(const std::shared_ptr<CIndicator>& indicator)
{
    return indicator->GetSpec()->identity.typeCode;
}

TEST_F(ChartWindowSystemTestTest, TestedItemOpensTheChartWindowWithItsSystem)
{
    PrepareSuite({"AAAA", "CCCC"}, FourCharCode("CL11"), 0);
    // Set before the window opens, so the syncContents of 1 checked below cannot come from this
    // preference.
    GetChartWindowPrefs().syncContent = false;

    const std::filesystem::path system = mEnvironment.Root() / "Dip Buyer";
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so it
    // exists on disk before the alias record is made from its path. The file's name is also the
    // window title expected below.
    std::ofstream(system) << "system";
    CSystemTestSpecRec spec;
    spec.Scope.Ticker = MakeTickerIDFromText(BCFString("CCCC"), 1);
    spec.TradingSystemFileRef = StHandle(NewAliasRecordHandle(system), false);
    // The item record is left at its defaults, so the chart's ticker, CCCC, has to come from the
    // spec's scope.
    ASSERT_TRUE(OpenSystemTestChart(MakeSystemTestChartRequest(spec, CSystemTestItemRec())));

    TheWindow();
    EXPECT_EQ(mWindow->GetTitle(), BCFString("Dip Buyer"));
    const CChartSuite& suite = mWindow->GetSuite();
    EXPECT_EQ(suite.doc.navigatorMode, 3);
    ASSERT_EQ(suite.doc.contents.items.size(), 1u);
    EXPECT_EQ(suite.doc.syncContents, 1);   // on for a tested system, the preference off

    ASSERT_EQ(suite.chartViews.size(), 1u);
    const CChartFile& chart = mWindow->GetChartView(0)->GetChart();
    EXPECT_EQ(std::string(chart.ticker.GetTickerView()), "CCCC");
    ASSERT_GE(chart.panes.size(), 1);
    const auto& price = chart.panes.items[0]->axes.items[0]->indicators;
    // Stops the test here unless there are exactly two entries, as the next line reads index 1,
    // where the tested system is expected.
    ASSERT_EQ(price.size(), 2);
    EXPECT_EQ(TypeCodeOf(price.items[1]), FourCharCode("TSPl"));
}

} // namespace
} // namespace vexil::test
