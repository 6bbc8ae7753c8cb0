/*
 * Drives the inspector pane of a volume indicator through one colour edit and checks where that
 * colour lands in the indicator's spec. The indicator goes into a fresh chart, its spec is
 * selected and the window is made active; then a colour button is changed, and the recorded action
 * codes and the controller's edited spec are read. The edit must change the light colour and leave
 * the dark one, and the drop lines follow at half strength.
 */
#include "inspector/ui/CChartInspectorLineAndDropLineController.h"

#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/inspector/ui/InspectorTestSupport.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <algorithm>

namespace vexil::test {
namespace {

class InspectorLineAndDropLineTest : public InspectorFixture
{
};

TEST_F(InspectorLineAndDropLineTest, AVolumeColourGoesToTheLightSlotAndTheDropLinesFollow)
{
    CChartView& chart = MakeChart();
    CIndicatorIdentityRec identity;
    identity.typeCode = FourCharCode("Volu");
    chart.GetChart().InsertIndicator(CreateDefaultIndicator(identity, chart.GetEventTarget(), true), -1, -1, -1);
    chart.RebuildViews(-1, -1);
    const auto spec = chart.GetChart().panes.items.back()->axes.items[0]->indicators.items[0]->GetSpec();
    ASSERT_EQ(spec->GetTypeCode(), FourCharCode("Volu"));
    // A copy by value, so the dark colour from before the edit stays at hand for the comparison
    // below.
    const CChartDualRGBARec before = spec->lines.items[0].line.colors;
    const BRGBAColorRec white{1.0f, 1.0f, 1.0f, 1.0f};
    Inspector().SetSelection(chart.GetView(), 10000, uint32_t(spec->id), false, &white, spec.get(), true);
    Inspector().ShowWindow();
    Inspector().GetWindowRef()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Volume Plot Inspector"));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(2199))->text(), QString("Volume Display:"));

    // Return commits nothing in a pane without fields.
    QTest::keyClick(Inspector().GetWindowRef(), Qt::Key_Return);
    QApplication::sendPostedEvents();
    EXPECT_TRUE(mActions->codes.empty());

    BColorButton color;
    color.AttachByID(2010, Inspector().GetWindowRef());
    color.SetColorRGBA(BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f}, false);
    HitAndEdited(Control(2010));
    // The whole list is compared, so one edit must give exactly one code.
    ASSERT_EQ(mActions->codes, std::vector<std::string>{"PlEd"});
    const auto& edited = dynamic_cast<CChartInspectorPlotController&>(*Inspector().GetController()).GetSpec();
    const CIndicatorLineRec& line = edited.lines.items[0];
    EXPECT_EQ(line.line.colors.light, (BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(line.line.colors.dark, before.dark);
    // The opaque blue reaches the drop line as the same blue with alpha 0.5, and the dark slot has
    // that alpha too.
    EXPECT_EQ(line.dropLine.colors.light, (BRGBAColorRec{0.0f, 0.0f, 1.0f, 0.5f}));
    EXPECT_EQ(line.dropLine.colors.dark.alpha, 0.5f);
}

} // namespace
} // namespace vexil::test
