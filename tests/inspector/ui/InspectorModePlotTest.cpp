/*
 * Tests inspector panes in which one choice decides what else shows or can be edited, such as a
 * display type, a draw style or a ticker's type. A test prepares a spec, hands it to Select, edits
 * through Choose or Leave and reads the spec sent last, while Sent() gives the number of changes
 * so far. Refresh comes after a choice where the test needs the pane to show the groups that
 * belong to it. What stands in a hidden or disabled control must not reach the spec.
 */
#include "foundation/AlertSeam.h"
#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "indicators/CPerformanceIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"
#include "indicators/CStdDevIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/inspector/ui/InspectorPlotFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>

namespace vexil::test {
namespace {

class InspectorModePlotTest : public InspectorPlotFixture
{
protected:
    QComboBox* Popup(int32_t id) { return qobject_cast<QComboBox*>(Control(id)); }
    // Items count from 1 and Qt's indexes from 0, so item 3 sets index 2. setCurrentIndex does not
    // emit activated(), so the user's hit is played after it.
    void Choose(int32_t id, int item)
    {
        Popup(id)->setCurrentIndex(item - 1);
        HitAndEdited(Control(id));
    }
};

TEST_F(InspectorModePlotTest, TheAverageGroupIsReadOnlyWhileItShows)
{
    const std::vector<std::shared_ptr<CIndicatorSpec>> kinds{std::make_shared<CPerformanceIndicatorSpec>(),
                                                             std::make_shared<CStdDevIndicatorSpec>()};
    for (const std::shared_ptr<CIndicatorSpec>& spec : kinds) {
        SCOPED_TRACE(spec->GetTypeCode());
        spec->calcParams.longs.items[2] = 1;
        spec->calcParams.longs.items[3] = 9;
        spec->calcParams.longs.items[4] = 2;
        Select(spec);
        // The count runs on over both kinds, so each round is measured from its own start.
        const size_t before = Sent();
        EXPECT_FALSE(Shown(2761));
        // The hidden group's texts are not the user's.
        qobject_cast<QLineEdit*>(Control(2761))->setText("50");
        // Like the 50, this index in the hidden popup must be ignored: the kind goes out as 2,
        // which shows as index 1 after the refresh.
        Popup(2770)->setCurrentIndex(0);
        Choose(2751, 3);
        ASSERT_EQ(Sent(), before + 1);
        EXPECT_EQ(LastSent().calcParams.longs.items[2], 3);
        EXPECT_EQ(LastSent().calcParams.longs.items[3], 9);
        EXPECT_EQ(LastSent().calcParams.longs.items[4], 2);
        Refresh();
        EXPECT_TRUE(Shown(2761));
        EXPECT_EQ(Text(2761), QString("9"));
        EXPECT_EQ(Popup(2770)->currentIndex(), 1);

        // Leaving the average reads the group once more, while it still shows.
        qobject_cast<QLineEdit*>(Control(2761))->setText("12");
        Choose(2751, 1);
        // One change carries both the new display type 1 and the 12 put into the field before it.
        ASSERT_EQ(Sent(), before + 2);
        EXPECT_EQ(LastSent().calcParams.longs.items[2], 1);
        EXPECT_EQ(LastSent().calcParams.longs.items[3], 12);
        Refresh();
        EXPECT_FALSE(Shown(2761));
    }
}

TEST_F(InspectorModePlotTest, AnotherSelectionDropsWhatWasBeingTyped)
{
    Select(std::make_shared<CZigZagIndicatorSpec>());
    auto* field = qobject_cast<QLineEdit*>(Control(2010));
    field->setFocus();
    // Lets the focus arrive before the text changes, so the field is in the middle of an edit when
    // the selection moves on.
    QApplication::sendPostedEvents();
    field->setText("3");
    // The focused field goes away with its pane; it must not commit to the next item.
    Select(std::make_shared<CStochasticsIndicatorSpec>());
    QApplication::sendPostedEvents();
    EXPECT_EQ(Sent(), 0u);
    // The new pane has a field with the same id, 2010. It must show its own 14 and not the 3 left
    // in the old one.
    EXPECT_EQ(Text(2010), QString("14"));
}

TEST_F(InspectorModePlotTest, TheStochasticOscillatorKeepsTheReferenceValue)
{
    auto spec = std::make_shared<CStochasticsIndicatorSpec>();
    // 4 is the oscillator: the value field then shows 0 and is disabled, while the spec keeps the
    // 80 set below.
    spec->calcParams.longs.items[4] = 4;
    spec->horzLines.items[0].level = BPrice::FromDouble(80);
    spec->horzLines.items[0].shown = 1;
    Select(spec);
    auto* value = qobject_cast<QLineEdit*>(Control(2710));
    EXPECT_EQ(value->text(), QString("0"));
    EXPECT_FALSE(value->isEnabled());
    auto* shown = qobject_cast<QAbstractButton*>(Control(2700));
    shown->setChecked(false);
    HitAndEdited(shown);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().horzLines.items[0].shown, 0);
    EXPECT_EQ(LastSent().horzLines.items[0].level, BPrice::FromDouble(80));

    // Below the oscillator the value is the user's again.
    Choose(2510, 3);
    Refresh();
    EXPECT_TRUE(qobject_cast<QLineEdit*>(Control(2710))->isEnabled());
    EXPECT_EQ(Text(2710), QString("80"));
    Leave(2710, "75");
    // Three changes in all: the check box, the display choice and the new value.
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(LastSent().horzLines.items[0].level, BPrice::FromDouble(75));
}

TEST_F(InspectorModePlotTest, AnOverlayTickerTakesTheTypeTheDatabaseListsItUnder)
{
    CVadovuRurozeRec fund;
    fund.InitFromTickerID(MakeTickerIDFromText(BCFString("VFIAX"), 2));
    auto spec = std::make_shared<CPriceOverlayIndicatorSpec>();
    // Starts at 1, so the 2 expected in the first change must come from the record in the
    // database.
    spec->calcParams.longs.items[0] = 1;
    Select(spec);
    // Added after the selection, so the type has to be looked up when the field is left, not when
    // the pane is filled.
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(fund);

    Leave(2791, "VFIAX");
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().calcParams.texts.items[0], BCFString("VFIAX"));
    EXPECT_EQ(LastSent().calcParams.longs.items[0], 2);
    // Type 2 is the popup's index 1, and it shows here without a Refresh.
    EXPECT_EQ(Popup(2792)->currentIndex(), 1);

    // An unknown ticker goes out as typed, with the type shown.
    Leave(2791, "QQZZ");
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(LastSent().calcParams.texts.items[0], BCFString("QQZZ"));
    // The database gave no type for this ticker, so the 2 left by VFIAX stays.
    EXPECT_EQ(LastSent().calcParams.longs.items[0], 2);
    Refresh();
    // A difference in case alone is no edit: qqzz matches the stored QQZZ, and the count stays at
    // 2.
    Leave(2791, "qqzz");
    EXPECT_EQ(Sent(), 2u);
}

// The overlay's From date typed past the last date the program keeps: the date alert,
// the field shows the date it had and nothing is sent; the last date itself is sent.
TEST_F(InspectorModePlotTest, AFromDatePastTheLastKeptIsRefused)
{
    RecordingAlertSeam alerts;
    // Routes alerts into the recorder, so a refusal can be counted and its message read.
    SetAlertSeam(&alerts);
    auto spec = std::make_shared<CPriceOverlayIndicatorSpec>();
    spec->calcParams.dates.items[0] = StringToDate(BCFString("1/2/2004"));
    Select(spec);
    const QString shown = Text(2782);
    // Both dates lie after the last one kept. The pane is not selected again between them, so the
    // second starts from the date that the first refusal put back.
    for (const char* typed : {"6/15/2050", "1/1/2100"})
    {
        SCOPED_TRACE(typed);
        const size_t before = alerts.GetAlerts().size();
        Leave(2782, QString::fromLatin1(typed));
        EXPECT_EQ(Sent(), 0u);
        ASSERT_EQ(alerts.GetAlerts().size(), before + 1);
        // The message must quote the date just as it was typed.
        EXPECT_NE(alerts.GetAlerts().back().message.ToUTF8().find(typed), std::string::npos);
        EXPECT_EQ(Text(2782), shown);
    }
    Leave(2782, QStringLiteral("12/31/39"));
    // A count of 1 also shows that neither refused date was sent after all.
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().calcParams.dates.items[0], vexil::kLastTypableDate);
    SetAlertSeam(nullptr);
}

TEST_F(InspectorModePlotTest, OverlayStyleAndPriceField)
{
    auto spec = std::make_shared<CPriceOverlayIndicatorSpec>();
    spec->calcParams.longs.items[2] = CPriceOverlayIndicatorSpec::kDrawLine;
    spec->calcParams.longs.items[4] = 11;
    spec->calcParams.dates.items[0] = StringToDate(BCFString("1/2/2004"));
    Select(spec);
    EXPECT_TRUE(Shown(2510));
    EXPECT_FALSE(Shown(2120));
    // A stored price field of 11 is item 9 here, and item 6 chosen below is stored as 8: in both
    // cases the stored value is 2 above the item number.
    EXPECT_EQ(Popup(2510)->currentIndex() + 1, 9);

    // The same date with leading zeros, so there is nothing to send.
    Leave(2782, "01/02/2004");
    EXPECT_EQ(Sent(), 0u);
    Choose(2510, 6);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().calcParams.longs.items[4], 8);

    // Switching to bars carries the line group's values, typed or not.
    qobject_cast<QLineEdit*>(Control(2810))->setText("3");
    auto buttons = Control(2700)->findChildren<QRadioButton*>();
    buttons[0]->setChecked(true);
    HitAndEdited(Control(2700));
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(LastSent().calcParams.longs.items[2], CPriceOverlayIndicatorSpec::kDrawBars);
    EXPECT_EQ(LastSent().shifts.items[0].barShift, 3);
    // The price field chosen in the first change must still stand in the second.
    EXPECT_EQ(LastSent().calcParams.longs.items[4], 8);
    Refresh();
    EXPECT_TRUE(Shown(2120));
    EXPECT_FALSE(Shown(2510));
}

TEST_F(InspectorModePlotTest, ZigZagFieldsAndChoices)
{
    auto spec = std::make_shared<CZigZagIndicatorSpec>();
    spec->calcParams.longs.items[0] = 1;
    spec->calcParams.longs.items[1] = 1;
    Select(spec);
    Leave(2010, "7.5");
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().calcParams.prices.items[0], BPrice::FromDouble(7.5));
    Choose(2210, 2);
    Choose(2110, 2);
    // One change for each popup on top of the first. The last spec holds both choices and the 7.5
    // together, so a later edit does not undo an earlier one.
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(LastSent().calcParams.longs.items[0], 2);
    EXPECT_EQ(LastSent().calcParams.longs.items[1], 2);
    EXPECT_EQ(LastSent().calcParams.prices.items[0], BPrice::FromDouble(7.5));
}

} // namespace
} // namespace vexil::test
