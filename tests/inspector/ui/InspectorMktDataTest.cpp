/*
 * Tests the inspector pane of two market indicators, TRIN and the advance-decline line. Select
 * inserts the kind in a pane of its own, sets its market and selects it; the tests then work the
 * market field, the check box and the mode popup, count the PlEd codes and read the edited spec.
 * The kind decides whether there is a mode popup and what the check box says.
 */
#include "inspector/ui/CChartInspectorMktDataController.h"

#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicator.h"
#include "tests/inspector/ui/InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace vexil::test {
namespace {

class InspectorMktDataTest : public InspectorFixture
{
protected:
    // The kind in a pane of its own, market "NYSE", selected in the active inspector.
    void Select(OSType code)
    {
        // The first call makes the chart, and a later one in the same test would add to it.
        CChartView& chart = mChart != nullptr ? *mChart : MakeChart();
        mChart = &chart;
        CIndicatorIdentityRec identity;
        identity.typeCode = int32_t(code);
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(identity, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        // The new indicator is looked up in the last pane; the type check below fails if it ended
        // up elsewhere.
        mSpec = chart.GetChart().panes.items.back()->axes.items[0]->indicators.items[0]->GetSpec();
        ASSERT_EQ(mSpec->GetTypeCode(), int32_t(code));
        // Set before SetSelection, so the pane starts with NYSE and later edits are compared with
        // it.
        mSpec->calcParams.texts.items[0] = BCFString("NYSE");
        Inspector().SetSelection(chart.GetView(), 10000, uint32_t(mSpec->id), false, nullptr, mSpec.get(), true);
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    int32_t PlotEdits() const { return int32_t(std::count(mActions->codes.begin(), mActions->codes.end(), "PlEd")); }
    const CIndicatorSpec& Edited()
    {
        // Cast to the base plot controller, so it serves both kinds; the reference form throws
        // std::bad_cast if some other controller is active.
        return dynamic_cast<CChartInspectorPlotController&>(*Inspector().GetController()).GetSpec();
    }

    CChartView* mChart = nullptr;
    std::shared_ptr<CIndicatorSpec> mSpec;
};

TEST_F(InspectorMktDataTest, TRINInvertsAndItsMarketComparesIgnoringCase)
{
    Select(FourCharCode("TRIN"));
    WindowRef window = Inspector().GetWindowRef();
    EXPECT_EQ(window->windowTitle(), QString("TRIN (Arms Index) Plot Inspector"));
    EXPECT_EQ(qobject_cast<QLabel*>(Control(2120))->text(), QString("A/D and VOL"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(2310))->text(), QString("Invert Plot"));
    EXPECT_EQ(Control(2220), nullptr);   // no mode for TRIN
    SaveShot("inspector-trin.png");

    auto* market = qobject_cast<QLineEdit*>(Control(2110));
    market->setFocus();
    market->selectAll();
    QTest::keyClicks(market, "nyse");
    EXPECT_EQ(market->text(), QString("NYSE"));   // typed in capitals
    // setText sends no key events, so this puts the lower-case text in directly. Leaving the field
    // then compares it with the stored NYSE, and a difference in case alone is no edit.
    market->setText("nyse");
    market->clearFocus();
    QApplication::sendPostedEvents();
    EXPECT_EQ(PlotEdits(), 0);

    market->setFocus();
    market->setText("AMEX");
    market->clearFocus();
    QApplication::sendPostedEvents();
    ASSERT_EQ(PlotEdits(), 1);
    EXPECT_EQ(Edited().calcParams.texts.items[0], BCFString("AMEX"));

    auto* invert = qobject_cast<QAbstractButton*>(Control(2310));
    invert->setChecked(true);
    HitAndEdited(invert);
    ASSERT_EQ(PlotEdits(), 2);
    EXPECT_EQ(Edited().calcParams.flags.items[0], 1);
}

TEST_F(InspectorMktDataTest, TheAdvanceDeclineLineChoosesItsMode)
{
    Select(FourCharCode("ADLi"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(Control(2310))->text(), QString("Running Sum"));
    auto* mode = qobject_cast<QComboBox*>(Control(2220));
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->itemText(1), QString("(A-D)/U"));
    mode->setCurrentIndex(2);
    HitAndEdited(mode);
    ASSERT_EQ(PlotEdits(), 1);
    // Popup index 2 is stored as mode 3, one more than the index.
    EXPECT_EQ(Edited().calcParams.longs.items[1], 3);
}

} // namespace
} // namespace vexil::test
