// Named item settings applied through the chart window.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/ChartActionFactory.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Records the indicator settings every edit would apply.
class RecordingEdits : public ChartActionFactory
{
public:
    // Each entry pairs the id argument with a copy of the specification, in call order, so a test
    // can check both how many edits were asked for and what each held.
    std::vector<std::pair<int32_t, std::shared_ptr<CIndicatorSpec>>> edits;
    std::unique_ptr<BAction> MakePlotEditAction(CChartView&, const CIndicatorSpec& spec, int32_t id) override
    {
        // The specification arrives by reference, so a clone is kept for the test to read once the
        // command has returned.
        edits.emplace_back(id, spec.Clone());
        return nullptr;
    }
};

class ChartWindowItemSettingsTest : public ChartWindowTest
{
protected:
    // The member initializer has already built mEdits when this body runs, so the factory set here
    // is not null.
    ChartWindowItemSettingsTest() { SetChartActionFactory(mEdits); }
    // The factory setting outlives the fixture, so it is cleared to keep this recorder from
    // serving later tests.
    ~ChartWindowItemSettingsTest() override { SetChartActionFactory(nullptr); }
    std::shared_ptr<RecordingEdits> mEdits = std::make_shared<RecordingEdits>();
};

TEST_F(ChartWindowItemSettingsTest, ApplyTakesTheNameAfterItsIndentAndKeepsThePlotsId)
{
    CChartWindow& window = OpenTwoByTwo(12);
    CChartView& chart = *window.GetChartView(0);
    const auto& plot = chart.GetChart().panes.items.front()->axes.items.front()->indicators.items.front();
    const int32_t id = plot->GetSpec()->id;
    // The command names no plot, so the selection has to pick the target first.
    chart.SetSelection(kChartSelectIndicator, id, false);
    ASSERT_EQ(chart.GetSelectionKind(), kChartSelectIndicator);

    MenuModel menu;
    menu.AppendItem(BCFString("  No Such Setting"), FourCharCode("AplS"));
    // The command carries the menu and item index 0, from which the indented name can be read.
    window.ProcessCommand(BCarbonEvent(FourCharCode("cmds"), 1), HICommand{FourCharCode("AplS"), &menu, 0});
    // No setting of that name: the price plot's own specification, merged with the
    // defaults, under its id.
    ASSERT_EQ(mEdits->edits.size(), 1u);
    EXPECT_EQ(mEdits->edits[0].first, id);
    EXPECT_EQ(mEdits->edits[0].second->id, id);
    EXPECT_EQ(mEdits->edits[0].second->GetTypeCode(), plot->GetSpec()->GetTypeCode());
}

TEST_F(ChartWindowItemSettingsTest, OtherIndicatorsTakeTheSettingWholeUnderTheirOwnId)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = int32_t(FourCharCode("Volu"));
    const std::shared_ptr<CIndicatorSpec> selected = CreateIndicatorSpec(identity, nullptr, nullptr);
    ASSERT_NE(selected, nullptr);
    // A distinctive id, so finding 77 on the result shows it came from the selected indicator.
    selected->id = 77;
    const auto applied = CChartWindow::MakeIndicatorFromSetting(*selected, identity, BCFString("No Such Setting"));
    ASSERT_NE(applied, nullptr);
    // The result must be a separate object, not the selected specification handed back.
    EXPECT_NE(applied.get(), selected.get());
    EXPECT_EQ(applied->id, 77);
    EXPECT_EQ(applied->GetTypeCode(), identity.typeCode);
}

} // namespace
} // namespace vexil::test
