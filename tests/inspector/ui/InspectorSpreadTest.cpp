/*
 * Edits a spread plot through the inspector and checks the price field, ticker and From date that
 * result. SelectSpread inserts the plot into a chart, gives it known settings and waits for an
 * active window, because the text fields commit when they lose the focus. The tests count the
 * "PlEd" actions to see whether an edit was sent, then read the outcome from the controller
 * through Edited.
 */
#include "inspector/ui/CChartInspectorSpreadController.h"

#include "charts/CChartYAxisRec.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "indicators/engine/CIndicator.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/inspector/ui/InspectorTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

namespace vexil::test {
namespace {

class InspectorSpreadTest : public InspectorFixture
{
protected:
    // A spread against "IBM" (a stock) on median prices, selected in the active inspector.
    void SelectSpread()
    {
        CChartView& chart = MakeChart();
        CIndicatorIdentityRec identity;
        identity.typeCode = FourCharCode("Sprd");
        chart.GetChart().InsertIndicator(CreateDefaultIndicator(identity, chart.GetEventTarget(), true), -1, -1, -1);
        chart.RebuildViews(-1, -1);
        // Taken as the first indicator on the first axis of the last pane; the type check below
        // stops the test if the spread landed elsewhere.
        mSpec = chart.GetChart().panes.items.back()->axes.items[0]->indicators.items[0]->GetSpec();
        ASSERT_EQ(mSpec->GetTypeCode(), FourCharCode("Sprd"));
        // Set before the selection is reported, so the controls come up with these values.
        mSpec->calcParams.texts.items[0] = BCFString("IBM");
        mSpec->calcParams.longs.items[0] = 1;
        mSpec->calcParams.longs.items[2] = 8;
        Inspector().SetSelection(chart.GetView(), 10000, uint32_t(mSpec->id), false, nullptr, mSpec.get(), true);
        Inspector().ShowWindow();
        Inspector().GetWindowRef()->activateWindow();
        // Focus changes take effect in an active window only, and the tests commit text by
        // dropping the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
    }
    const CIndicatorSpec& Edited()
    {
        // Casting to a reference throws if another kind of controller is shown, so a wrong one
        // cannot be read by mistake.
        return dynamic_cast<CChartInspectorPlotController&>(*Inspector().GetController()).GetSpec();
    }
    // Counts plot edits alone; other actions made through the same factory do not disturb the
    // numbers.
    int32_t PlotEdits() const { return int32_t(std::count(mActions->codes.begin(), mActions->codes.end(), "PlEd")); }

    std::shared_ptr<CIndicatorSpec> mSpec;
};

TEST_F(InspectorSpreadTest, PriceFieldsAboveCloseSitTwoItemsEarlier)
{
    SelectSpread();
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Spread Plot Inspector"));
    auto* field = qobject_cast<QComboBox*>(Control(2510));
    ASSERT_NE(field, nullptr);
    // Code 8 shows as item 6, and item 9 is stored as 11: for these fields the code is the item
    // number plus two.
    EXPECT_EQ(field->currentIndex() + 1, 6);   // median price, code 8
    field->setCurrentIndex(8);                 // item 9: weighted close
    HitAndEdited(field);
    ASSERT_EQ(PlotEdits(), 1);
    EXPECT_EQ(Edited().calcParams.longs.items[2], 11);
}

TEST_F(InspectorSpreadTest, ATickerListedOnlyAsAnIndexTakesThatType)
{
    CVadovuRurozeRec index;
    index.InitFromTickerID(MakeTickerIDFromText(BCFString("SPX"), 3));
    SelectSpread();
    // The ticker is entered under type 3 alone, so a look-up by its text can find no other type.
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(index);
    auto* ticker = qobject_cast<QLineEdit*>(Control(2791));
    ticker->setFocus();
    QApplication::sendPostedEvents();
    ticker->setText("ibm");   // only the case differs
    ticker->clearFocus();
    QApplication::sendPostedEvents();
    // Tickers are compared without regard to case, so leaving the field with "ibm" is no edit.
    EXPECT_EQ(PlotEdits(), 0);

    ticker->setFocus();
    ticker->setText("SPX");
    ticker->clearFocus();
    QApplication::sendPostedEvents();
    ASSERT_EQ(PlotEdits(), 1);
    EXPECT_EQ(Edited().calcParams.texts.items[0], BCFString("SPX"));
    // The type moves from the stock's 1 to 3 although only the ticker was typed.
    EXPECT_EQ(Edited().calcParams.longs.items[0], 3);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// The spread's From date typed past the last date the program keeps: the date alert,
// the field shows the date it had, nothing is sent; the last date itself is sent.
TEST_F(InspectorSpreadTest, AFromDatePastTheLastKeptIsRefused)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    SelectSpread();
    auto* date = qobject_cast<QLineEdit*>(Control(2782));
    ASSERT_NE(date, nullptr);
    const QString shown = date->text();
    // Types key by key over the selected text, so the date passes through the field's own key
    // handling, then leaves the field to commit it.
    const auto leave = [&](const char* typed) {
        date->setFocus();
        QApplication::sendPostedEvents();
        date->selectAll();
        QTest::keyClicks(date, QString::fromLatin1(typed));
        date->clearFocus();
        QApplication::sendPostedEvents();
    };
    for (const char* typed : {"6/15/2050", "1/1/2100"})
    {
        SCOPED_TRACE(typed);
        // Counted in each round, so every refused date must raise exactly one alert of its own,
        // with the typed text quoted in its message.
        const size_t before = alerts.GetAlerts().size();
        leave(typed);
        EXPECT_EQ(PlotEdits(), 0);
        ASSERT_EQ(alerts.GetAlerts().size(), before + 1);
        EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find(typed), std::string::npos);
        EXPECT_EQ(date->text(), shown);
    }
    // The limit is inclusive, and a year of two digits is understood: this is the last date
    // itself, and it is sent.
    leave("12/31/39");
    ASSERT_EQ(PlotEdits(), 1);
    EXPECT_EQ(Edited().calcParams.dates.items[0], vexil::kLastTypableDate);
    SetAlertSeam(nullptr);
}

} // namespace
} // namespace vexil::test
