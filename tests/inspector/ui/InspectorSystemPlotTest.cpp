/*
 * Tests the inspectors of equity lines and trading systems, whose controls are spread over tabs.
 * System makes a specification with up to five inputs, Select shows it, ChooseTab moves to another
 * tab, and the fixture's recorder keeps each specification sent. A tab switch sends one by itself,
 * so the expected counts include the switches made before an edit. Controls of a tab that has been
 * left are gone and not merely hidden, and have to be looked up again after a switch.
 */
#include "foundation/BPricePrefs.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "inspector/ui/CChartInspectorEquityLinePlotController.h"
#include "inspector/ui/CChartInspectorTradingSystemPlotController.h"
#include "tests/inspector/ui/InspectorPlotFixture.h"
#include "ui/BColorButton.h"
#include "ui/BNibRegistry.h"
#include "ui/QtStrings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>
#include <string>

namespace vexil::test {
namespace {

class InspectorSystemPlotTest : public InspectorPlotFixture
{
protected:
    // A system named "Breakout" with count inputs "In1:"... valued 10, 20, ...
    template <class Spec>
    static std::shared_ptr<CIndicatorSpec> System(int32_t count, const char* name = "Breakout")
    {
        auto spec = std::make_shared<Spec>();
        spec->displayParams.texts.items[0] = BCFString(name);
        spec->docData.longs.items[0] = count;
        // All five names and values are filled in whatever the count. With a count of 3 the fourth
        // input still has "In4" and 40, so a row wrongly shown would not be blank.
        for (int32_t i = 0; i < 5; ++i) {
            // Stored without the colon; the inspector adds it to the label.
            spec->docData.texts.items[size_t(i)] = BCFString(("In" + std::to_string(i + 1)).c_str());
            spec->calcParams.prices.items[size_t(i)] = BPrice::FromDouble(10.0 * (i + 1));
        }
        return spec;
    }
    // Tabs are numbered from 1 here and from 0 in the tab bar, so ChooseTab(2) sets index 1. The
    // hit is reported afterwards, when the bar already has its new index.
    void ChooseTab(int32_t tab)
    {
        auto* bar = qobject_cast<QTabBar*>(Control(9800));
        bar->setCurrentIndex(tab - 1);
        HitAndEdited(bar);
    }
    QString Label(int32_t id) { return qobject_cast<QLabel*>(Control(id))->text(); }
    // Inverts the box and reports the hit, so a second call brings back the first state.
    void Check(int32_t id)
    {
        auto* box = qobject_cast<QAbstractButton*>(Control(id));
        box->setChecked(!box->isChecked());
        HitAndEdited(box);
    }
    CChartInspectorEquityLinePlotController& EquityLine()
    {
        return dynamic_cast<CChartInspectorEquityLinePlotController&>(*Inspector().GetController());
    }
};

TEST_F(InspectorSystemPlotTest, ATabSwitchSendsOnceWithWhatWasTypedOnTheTabLeft)
{
    Select(System<CEquityLineIndicatorSpec>(3));
    qobject_cast<QLineEdit*>(Control(2110))->setText("7");   // typed, not committed
    ChooseTab(2);
    // An assertion that stops the test, because LastSent needs at least one specification to have
    // been sent.
    ASSERT_EQ(Sent(), 1u);
    // The second input's 20 was replaced by the 7 that had merely been set in the field: the
    // switch reads the fields before their pane goes away.
    EXPECT_EQ(LastSent().calcParams.prices.items[1], BPrice::FromDouble(7));
    EXPECT_NE(Control(3010), nullptr);
    EXPECT_EQ(Control(2110), nullptr);
    EXPECT_NE(Control(9800), nullptr);

    // Nothing changed: the switch still sends.
    ChooseTab(1);
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(LastSent().calcParams.prices.items[1], BPrice::FromDouble(7));
    EXPECT_EQ(Text(2110), QString("7"));
}

TEST_F(InspectorSystemPlotTest, ATabSwitchKeepsTheControllerAndBindsTheNewTab)
{
    Select(System<CEquityLineIndicatorSpec>(1));
    const CChartInspectorBaseWidgetsController* controller = Inspector().GetController();
    ChooseTab(2);
    ChooseTab(1);
    EXPECT_EQ(Inspector().GetController(), controller);
    // The colour button of the tab shown again commits through its new binding.
    BColorButton color;
    // Attached after the return to the first tab, since the button shown earlier went away with
    // its pane.
    color.AttachByID(2610, Inspector().GetWindowRef());
    color.SetColor(RGBColor{65535, 0, 0}, true);
    HitAndEdited(Control(2610));
    // The two switches sent one specification each, so the colour is the third.
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(LastSent().lines.items[0].line.colors.light.red, 1.0f);
    EXPECT_EQ(LastSent().lines.items[0].line.colors.light.green, 0.0f);
}

TEST_F(InspectorSystemPlotTest, ClickingATabWhileTypingSendsOnce)
{
    Select(System<CEquityLineIndicatorSpec>(3));
    auto* field = qobject_cast<QLineEdit*>(Control(2100));
    field->setFocus();
    QApplication::sendPostedEvents();
    field->setText("9");
    auto* bar = qobject_cast<QTabBar*>(Control(9800));
    // A real click gives two reasons to send, the field losing the focus and the tab switch. They
    // must end in a single specification that holds the 9.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // QTest reports its QTRY_ failures to a log GoogleTest never reads.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Control(3010) != nullptr; }));
    // The extra wait lets a late second send arrive, so a count of one means one in all and not
    // just one so far.
    QTest::qWait(20);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(LastSent().calcParams.prices.items[0], BPrice::FromDouble(9));
}

TEST_F(InspectorSystemPlotTest, EachClassKeepsItsLastTab)
{
    Select(System<CEquityLineIndicatorSpec>(2));
    ChooseTab(2);
    // The last tab is remembered for the class and not for the plot: a different equity line opens
    // on the second tab again, which is index 1.
    Select(System<CEquityLineIndicatorSpec>(1));
    EXPECT_NE(Control(3010), nullptr);
    EXPECT_EQ(qobject_cast<QTabBar*>(Control(9800))->currentIndex(), 1);
    Select(System<CTradingSystemIndicatorSpec>(2));
    EXPECT_NE(Control(2100), nullptr);
    // The shared parameters pane's equity-line rows are gone for the trading system.
    EXPECT_EQ(Control(2480), nullptr);
    EXPECT_EQ(Control(2610), nullptr);
    // Each class now has a different last tab, so going back and forth shows that neither
    // overwrites the other's.
    ChooseTab(3);
    Select(System<CEquityLineIndicatorSpec>(1));
    EXPECT_NE(Control(3010), nullptr);
    Select(System<CTradingSystemIndicatorSpec>(1));
    EXPECT_NE(Control(4010), nullptr);
}

TEST_F(InspectorSystemPlotTest, ParameterRowsAndTheDisplayGroupFollowTheInputCount)
{
    // The group's top in the form is 127; each missing row lifts it by 19.
    struct Case
    {
        int32_t count;
        int32_t groupTop;
    };
    // Three inputs leave two rows out: 127 - 2 * 19 = 89. One input leaves four out: 127 - 4 * 19
    // = 51. No inputs at all do not follow this rule, which would give 32; the group then sits at
    // 82.
    for (const Case& c : {Case{5, 127}, Case{3, 89}, Case{1, 51}, Case{0, 82}}) {
        SCOPED_TRACE(c.count);
        Select(System<CEquityLineIndicatorSpec>(c.count));
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Shown(2000 + 10 * i), i < c.count);
            EXPECT_EQ(Shown(2100 + 10 * i), i < c.count);
        }
        if (c.count > 0) {
            // Looks at the last row shown: for three inputs that is control 2020 with "In3:".
            EXPECT_EQ(Label(2000 + 10 * (c.count - 1)), QString("In%1:").arg(c.count));
        }
        EXPECT_EQ(Shown(2199), c.count > 0);
        EXPECT_TRUE(Shown(2198));
        EXPECT_EQ(EquityLine().GetDisplayGroupTop(), c.groupTop);
        // The first field is filled even when a count of 0 hides it.
        EXPECT_EQ(Text(2100), QString("10"));
    }
    // Without a system: the long name as the header, no display header.
    Select(System<CEquityLineIndicatorSpec>(0, ""));
    EXPECT_TRUE(Shown(2199));
    EXPECT_FALSE(Shown(2198));
    EXPECT_EQ(Label(2199), vexil::ToQString(EquityLine().GetSpec().GetName(false)));
    EXPECT_EQ(EquityLine().GetDisplayGroupTop(), 82);
}

TEST_F(InspectorSystemPlotTest, CurrencyLabelsMakeRoomForTheSymbol)
{
    struct Case
    {
        const char* symbol;
        const char* label3070;
        const char* label3040;
    };
    // The gap after the percent sign narrows as the symbol grows: five spaces for none, four for
    // one character, three for two and one for three.
    const Case cases[] = {
        {"", "%     Starting Equity ", ""},
        {"$", "%    Starting Equity $", "$"},
        {"kr", "%   Starting Equity kr", "kr"},
        {"EUR", "% Starting Equity EUR", "EUR"},
        {"CHFR", "%     Starting Equity $", "$"},   // too long: the pane's own texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Set before the accounting tab is opened, so that its labels are made with this symbol.
        BPricePrefs::Get().SetCurrencySymbol(c.symbol);
        Select(System<CEquityLineIndicatorSpec>(1));
        ChooseTab(2);
        EXPECT_EQ(Label(3070), QString(c.label3070));
        EXPECT_EQ(Label(3040), QString(c.label3040));
        EXPECT_EQ(qobject_cast<QComboBox*>(Control(3120))->itemText(1), QString(c.label3040));
        // The class remembers its tab, so going back lets the next round start from the first one.
        ChooseTab(1);
    }
}

TEST_F(InspectorSystemPlotTest, TheTradeSizeTypeShowsItsFields)
{
    // Every one of these is checked for each type, so a field shown without reason fails just as a
    // hidden one does.
    const int32_t sizeFields[] = {3020, 3030, 3050, 3040, 3090, 3070, 3080, 3310, 3300, 3320};
    // Which of sizeFields show for each type.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {1, {3020, 3030}},
        {2, {3050, 3040}},
        {3, {3090, 3070, 3080, 3310, 3300, 3320}},
        {9, {}},
    };
    for (const auto& [type, shown] : cases) {
        SCOPED_TRACE(type);
        auto spec = System<CEquityLineIndicatorSpec>(1);
        spec->calcParams.longs.items[1] = type;
        Select(spec);
        ChooseTab(2);
        for (int32_t id : sizeFields)
            EXPECT_EQ(Shown(id), std::find(shown.begin(), shown.end(), id) != shown.end()) << id;
        // These belong to no trade size type and stay visible throughout.
        for (int32_t id : {3110, 3120, 3130, 3210, 3220})
            EXPECT_TRUE(Shown(id)) << id;
        ChooseTab(1);
    }
}

TEST_F(InspectorSystemPlotTest, AccountingEdits)
{
    auto spec = System<CEquityLineIndicatorSpec>(1);
    // An unusual value that no control here edits; it has to come back untouched at the end.
    spec->calcParams.longs.items[0] = 41;   // the revision counter
    spec->calcParams.longs.items[1] = 1;
    spec->calcParams.prices.items[9] = BPrice::FromDouble(100);
    spec->calcParams.prices.items[7] = BPrice::FromDouble(12.5);
    Select(spec);
    ChooseTab(2);
    ASSERT_EQ(Sent(), 1u);
    // Filled although type 1 keeps this field hidden, so the value is ready when the type changes.
    EXPECT_EQ(Text(3090), QString("12.5"));

    // Equal in value to the 100 already held, so leaving the field sends nothing; the one send so
    // far is the tab switch.
    Leave(3110, "100.00");
    EXPECT_EQ(Sent(), 1u);
    Leave(3110, "7.5");
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(LastSent().calcParams.prices.items[9], BPrice::FromDouble(7.5));

    Check(3130);
    ASSERT_EQ(Sent(), 3u);
    EXPECT_EQ(LastSent().calcParams.flags.items[0], 1);
    Check(3130);
    ASSERT_EQ(Sent(), 4u);
    EXPECT_EQ(LastSent().calcParams.flags.items[0], 0);

    auto* type = qobject_cast<QComboBox*>(Control(3010));
    // Index 2 is type 3. The fields change over at once, without a tab switch, and the 12.5 typed
    // for no one yet survives the change.
    type->setCurrentIndex(2);
    HitAndEdited(type);
    ASSERT_EQ(Sent(), 5u);
    EXPECT_EQ(LastSent().calcParams.longs.items[1], 3);
    EXPECT_EQ(LastSent().calcParams.prices.items[7], BPrice::FromDouble(12.5));
    EXPECT_EQ(LastSent().calcParams.longs.items[0], 41);
    EXPECT_FALSE(Shown(3020));
    EXPECT_TRUE(Shown(3090));
    SaveShot("inspector-equity-line-accounting.png");
}

TEST_F(InspectorSystemPlotTest, TradingSystemTabsTouchOnlyTheirSettings)
{
    auto spec = System<CTradingSystemIndicatorSpec>(2);
    spec->calcParams.longs.items[0] = 41;
    spec->calcParams.prices.items[1] = BPrice::FromDouble(1234567.5);
    // Distinct values, 104, 105 and 107, so that a tab writing to a setting it does not own would
    // be noticed.
    for (int32_t i : {4, 5, 7})
        spec->displayParams.longs.items[size_t(i)] = 100 + i;
    spec->displayParams.longs.items[6] = 3;
    spec->displayParams.longs.items[0] = 4;
    Select(spec);
    // Shown whole with its markers, although longer than ten characters.
    EXPECT_EQ(Text(2110), QString("1,234,567.5"));

    ChooseTab(2);
    // The stored 4 is shown as the fourth item, index 3.
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(3020))->currentIndex(), 3);
    EXPECT_FALSE(qobject_cast<QComboBox*>(Control(3020))->itemIcon(0).isNull());
    SaveShot("inspector-trading-system-markers.png");
    const uint8_t markers = spec->displayParams.flags.items[0];
    Check(3000);
    // One send for the tab switch and one for the box.
    ASSERT_EQ(Sent(), 2u);
    EXPECT_EQ(LastSent().displayParams.flags.items[0], markers != 0 ? 0 : 1);

    ChooseTab(4);
    // Counted after the switch has sent its own, so what follows can be measured from here.
    const size_t before = Sent();
    // Shown as a remembered value: no hit reported.
    EXPECT_TRUE(Control(5100)->findChildren<QRadioButton*>()[2]->isChecked());
    QApplication::sendPostedEvents();
    EXPECT_EQ(Sent(), before);
    for (int32_t id : {5020, 5050}) {
        auto* popup = qobject_cast<QComboBox*>(Control(id));
        popup->setCurrentIndex(1);
        HitAndEdited(popup);
    }
    ASSERT_EQ(Sent(), before + 2);
    const CIndicatorSpec& last = LastSent();
    // Compared with the last specification sent before the two popups were changed: their edits
    // must leave all the display settings alone.
    EXPECT_TRUE(last.displayParams.IsEqual(mRecorder->sent[before - 1]->displayParams));
    EXPECT_EQ(last.displayParams.longs.items[6], 3);
    for (int32_t i : {4, 5, 7})
        EXPECT_EQ(last.displayParams.longs.items[size_t(i)], 100 + i);
    EXPECT_EQ(last.calcParams.longs.items[0], 41);
    EXPECT_EQ(last.calcParams.prices.items[1], BPrice::FromDouble(1234567.5));
}

TEST_F(InspectorSystemPlotTest, ATabThatCannotBeBuiltIsRebuiltAtTheNextReport)
{
    Select(System<CEquityLineIndicatorSpec>(1));
    // An accounting pane without its round-turn box.
    RegisterNibFile(BCFString("Chart Inspector"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("SysTest Accounting Farm"), [] {
            auto* pane = new QWidget(nullptr, Qt::Window);
            auto* type = new QComboBox(pane);
            type->setProperty("controlId", 3010);
            return pane;
        });
        return file;
    });
    // Drops the forms already loaded, so that the short pane registered above is the one used for
    // the next tab.
    BNib::DisposeAll();
    ChooseTab(2);
    // The failed build leaves the controller marked stale and no half-built pane behind: even the
    // type popup, which the short pane does have, cannot be found.
    EXPECT_TRUE(Inspector().GetController()->IsStale());
    EXPECT_EQ(Control(3010), nullptr);
    // A new chart background before the next report touches none of the gone controls.
    Inspector().GetController()->UpdateWidgets();

    // Puts the real form back and drops the short one, so the next report can build the tab.
    CChartInspectorWindow::RegisterForms();
    BNib::DisposeAll();
    // The same item is reported again. A controller in order would be kept for it; a stale one has
    // to be replaced.
    Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(mSpec->id), false, nullptr, mSpec.get(), false);
    // A controller once stale stays so, and the new one may take the old one's
    // address: not being stale is what shows the controller was made anew.
    EXPECT_FALSE(Inspector().GetController()->IsStale());
    // The short pane had no such control, so finding it shows that the full accounting tab was
    // built, still the remembered one.
    EXPECT_NE(Control(3130), nullptr);
}

} // namespace
} // namespace vexil::test
