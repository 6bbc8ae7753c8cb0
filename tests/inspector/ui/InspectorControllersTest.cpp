/*
 * Drives the inspector window on real charts and checks what it sends. MakeBodyChart() fills the
 * chart's specs, selects the body and activates the window; heading tests select a pane
 * themselves. The tests change a control by a direct hit or by Qt mouse and key events, then
 * compare the records in mActions with the chart's own state. Text fields commit when the focus
 * leaves them, so those tests depend on an active window and on delivered focus events. The last
 * test checks the tables that lead from an indicator code to its controller.
 */
#include "inspector/ui/CChartInspectorBodyController.h"
#include "inspector/ui/CChartInspectorPaneHeadController.h"
#include "inspector/ui/InspectorControllerTable.h"

#include "tests/charts/ui/ChartViewTestSupport.h"
#include "tests/inspector/ui/InspectorTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include <set>

namespace vexil::test {
namespace {

constexpr BRGBAColorRec kBlack{0.0f, 0.0f, 0.0f, 1.0f};

class InspectorControllersTest : public InspectorFixture
{
protected:
    // A chart body on white whose three pairs differ in each variant.
    CChartView& MakeBodyChart()
    {
        // The specs are filled before SelectBody(), so the pane opens with them. A test that
        // alters them later has to select again, as the switch test does.
        CChartView& chart = MakeChart();
        CChartSpecsRec& specs = chart.GetChart().specs;
        specs.background = kWhite;
        // The dark variant comes first, the light one second: on white the grid shows 0.8, on
        // black 0.2.
        specs.gridColor = CChartDualRGBARec({0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
        specs.frameColor = CChartDualRGBARec({0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.4f, 0.0f, 1.0f});
        specs.textColor = CChartDualRGBARec(kWhite, kBlack);
        specs.headingSwitches = 0x3F;
        specs.text = BCFString("Weekly");
        SelectBody(chart);
        Activate();
        return chart;
    }

    static RGBColor Swatch(QWidget* button)
    {
        BColorButton wrapper;
        wrapper.AttachByID(button->property("controlId").toInt(), button->window());
        return wrapper.GetColor();
    }
    static void Pick(QWidget* button, const BRGBAColorRec& color)
    {
        BColorButton wrapper;
        wrapper.AttachByID(button->property("controlId").toInt(), button->window());
        wrapper.SetColorRGBA(color, false);
        HitAndEdited(button);
    }
    // The inspector shown and active, so its fields can take the keyboard focus. On a
    // desktop the window manager activates it, once the windows shown before it are
    // mapped (mapped later, they would take the activation from it).
    void Activate()
    {
        WindowRef window = Inspector().GetWindowRef();
        Inspector().ShowWindow();
        // A failed ASSERT leaves only this function; the calling test runs on.
        ASSERT_TRUE(BringToFront(window));
    }
    static void Focus(QLineEdit* field)
    {
        field->setFocus();
        QApplication::sendPostedEvents();
    }
    // Moves the focus off the field, as tabbing out does.
    static void LeaveField(QLineEdit* field)
    {
        // The field must have the focus first: clearFocus() on a field without it does nothing,
        // and no focus-out would reach the inspector.
        Focus(field);
        field->clearFocus();
        QApplication::sendPostedEvents();
    }
    // Typing 51 characters leaves 50.
    static void ExpectFiftyAtMost(QLineEdit* field)
    {
        Focus(field);
        field->selectAll();
        // The old text is selected, so the first key replaces it and the 50 characters left are
        // typed ones.
        QTest::keyClicks(field, QString(51, QChar('x')));
        EXPECT_EQ(field->text().size(), 50);
    }
};

// Going from white to black changes which variant the swatches show, but the pairs must stay as
// they are. If a swatch still showing its light variant were read for the new background, that
// colour would overwrite the dark one.
TEST_F(InspectorControllersTest, ABackgroundAcrossTheThresholdSwapsTheVariantsAndSendsOnce)
{
    CChartView& chart = MakeBodyChart();
    // On white the swatches show the light variants, truncated to 16 bits.
    EXPECT_EQ(Swatch(Control(2010)).red, uint16_t(0.8f * 65535.0f));
    EXPECT_EQ(Swatch(Control(2030)).red, 0);

    Pick(Control(2000), kBlack);
    // Comparing the whole list, not just its last entry, rules out a second send.
    ASSERT_EQ(mActions->codes, std::vector<std::string>{"Body"});
    const CChartSpecsRec& sent = mActions->bodies.back();
    EXPECT_EQ(sent.background, kBlack);
    EXPECT_EQ(sent.paneBackground, kBlack);
    // The swatches now show the dark variants, and the pairs kept both of theirs.
    EXPECT_EQ(Swatch(Control(2010)).red, uint16_t(0.2f * 65535.0f));
    EXPECT_EQ(Swatch(Control(2030)).red, 65535);
    // The tolerance allows for a channel that has passed through 16 bits, where one step is about
    // 0.000015. The values 0 and 1 survive that exactly, so the text pair is compared for
    // equality.
    EXPECT_NEAR(sent.gridColor.light.red, 0.8f, 1e-4);
    EXPECT_NEAR(sent.gridColor.dark.red, 0.2f, 1e-4);
    EXPECT_EQ(sent.textColor.dark, kWhite);
    EXPECT_EQ(sent.textColor.light, kBlack);

    // The chart took it as one undo step, and undo brings white back.
    EXPECT_EQ(chart.GetChart().specs.background, kBlack);
    chart.GetChart().Undo(true);
    EXPECT_EQ(chart.GetChart().specs.background, kWhite);
}

TEST_F(InspectorControllersTest, ScreenshotOfTheChartBodyPane)
{
    MakeBodyChart();
    WindowRef window = Inspector().GetWindowRef();
    EXPECT_EQ(window->windowTitle(), QString("Chart Body Inspector"));
    const QImage shot = SaveShot("inspector-chart-body.png");
    // The text swatch shows the light background's black, the grid swatch its grey.
    const auto centre = [&](int32_t id) {
        const QWidget* button = Control(id);
        // geometry() is in the parent's coordinates. They match the picture's as long as the
        // button sits directly in the window and the shot is not scaled.
        return shot.pixelColor(button->geometry().center());
    };
    EXPECT_EQ(centre(2030), QColor(Qt::black));
    // 0.8 of 255 is 204.
    EXPECT_EQ(centre(2010).red(), 204);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Control(2165))->text(), QString("Weekly"));
}

// What is sent is more than the old value with one bit added. 0xB7 has bits 0, 1, 2, 4, 5 and 7;
// switching bit 3 on gives 0x3F, which is bits 0 to 5, so bit 7 has been dropped.
TEST_F(InspectorControllersTest, SwitchesNeverSetTheHighBit)
{
    CChartView& chart = MakeBodyChart();
    // Bit 3 clear, bit 7 set in what the chart holds.
    chart.GetChart().specs.headingSwitches = 0xB7;
    // The specs were changed directly in the chart, so the selection is reported again to show
    // them.
    SelectBody(chart);
    auto* fourth = qobject_cast<QAbstractButton*>(Control(2130));
    ASSERT_NE(fourth, nullptr);
    EXPECT_FALSE(fourth->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Control(2100))->isChecked());
    fourth->setChecked(true);
    HitAndEdited(fourth);
    ASSERT_EQ(mActions->bodies.size(), 1u);
    EXPECT_EQ(mActions->bodies.back().headingSwitches, 0x3F);
}

// The comparison made on leaving ignores case, so turning "Weekly" into "WEEKLY" sends nothing and
// the chart keeps its spelling. The empty list below covers both the hit and the leaving.
TEST_F(InspectorControllersTest, TextCommitsWhenLeftChangedOtherThanInCase)
{
    MakeBodyChart();
    auto* field = qobject_cast<QLineEdit*>(Control(2165));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QString("Weekly"));

    // Typing alone sends nothing; leaving with only the case changed sends nothing.
    field->setText("WEEKLY");
    HitAndEdited(field);
    LeaveField(field);
    EXPECT_TRUE(mActions->codes.empty());

    // Another letter is a change.
    field->setText("Weekly!");
    LeaveField(field);
    ASSERT_EQ(mActions->bodies.size(), 1u);
    EXPECT_EQ(mActions->bodies.back().text, BCFString("Weekly!"));

    ExpectFiftyAtMost(field);
}

// Escape has to put the old text back before the field loses the focus, or leaving it would commit
// what was typed.
TEST_F(InspectorControllersTest, ReturnCommitsAndEscapeRestores)
{
    CChartView& chart = MakeChart();
    CChartInspectorWindow& inspector = Inspector();
    // A reference into the chart, so the check of heading.customText after Return sees the commit
    // arrive in the chart itself.
    CChartPaneHeadRec& heading = chart.GetChart().panes.items[1]->heading;
    heading.customText = BCFString("RSI");
    inspector.SetSelection(chart.GetView(), 1000, 1, false, nullptr, &heading, true);
    Activate();
    auto* field = qobject_cast<QLineEdit*>(Control(2020));
    ASSERT_NE(field, nullptr);

    Focus(field);
    field->setText("Momentum");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString("RSI"));
    EXPECT_TRUE(mActions->codes.empty());

    Focus(field);
    field->setText("Momentum");
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::sendPostedEvents();
    // One send in all: the events delivered after Return must not add a second.
    ASSERT_EQ(mActions->heads.size(), 1u);
    EXPECT_EQ(mActions->heads.back().customText, BCFString("Momentum"));
    EXPECT_EQ(heading.customText, BCFString("Momentum"));

    ExpectFiftyAtMost(field);
}

TEST_F(InspectorControllersTest, ClicksAndCommitKeysGiveTheFocusBackToTheChart)
{
    CChartView& chart = MakeBodyChart();
    QWidget* chartWindow = chart.GetView()->window();
    // The chart window has to be on screen before it can be activated. Showing it may take the
    // activation from the inspector, hence the new Activate() below.
    chartWindow->show();
    WindowRef inspector = Inspector().GetWindowRef();
    auto* field = qobject_cast<QLineEdit*>(Control(2165));
    ASSERT_NE(field, nullptr);

    // A click in a text field keeps the focus there.
    Activate();
    QTest::mouseClick(field, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), inspector);

    // A click on a switch commits the typed text and hands the focus to the chart.
    Focus(field);
    field->setText("Daily");
    QTest::mouseClick(Control(2130), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(QTest::qWaitForWindowActive(chartWindow));
    ASSERT_FALSE(mActions->bodies.empty());
    // The first record, since the switch may send another after it: the typed text must already be
    // in the earliest.
    EXPECT_EQ(mActions->bodies.front().text, BCFString("Daily"));

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // The previous step left the chart active. Nothing is typed in this loop, so the keys must
        // give the focus back even with nothing to commit.
        Activate();
        Focus(field);
        QTest::keyClick(field, key);
        EXPECT_TRUE(QTest::qWaitForWindowActive(chartWindow));
    }
}

// Popup values are one-based: display type 5 is index 4, and index 2 is stored as alignment 3.
// Unlike text, a choice is sent on the hit itself, and the untouched popup keeps its value in the
// record sent.
TEST_F(InspectorControllersTest, PaneHeadPopupsCommitAtOnce)
{
    CChartView& chart = MakeChart();
    CChartPaneHeadRec& heading = chart.GetChart().panes.items[0]->heading;
    heading.alignment = 1;
    heading.displayType = 5;
    Inspector().SetSelection(chart.GetView(), 1000, 0, false, nullptr, &heading, true);
    auto* display = qobject_cast<QComboBox*>(Control(2010));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->currentIndex(), 4);

    auto* alignment = qobject_cast<QComboBox*>(Control(2000));
    alignment->setCurrentIndex(2);   // the third item: centred
    HitAndEdited(alignment);
    ASSERT_EQ(mActions->heads.size(), 1u);
    EXPECT_EQ(mActions->heads.back().alignment, 3);
    EXPECT_EQ(mActions->heads.back().displayType, 5);
}

TEST_F(InspectorControllersTest, ControlsOutsideThePaneRangeAreNeitherRoutedNorDisposed)
{
    CChartView& chart = MakeBodyChart();
    WindowRef window = Inspector().GetWindowRef();
    for (const int32_t id : {1999, 10000}) {
        // Owned by the window, so it survives the change of pane unless the inspector deletes it.
        auto* stray = new QCheckBox(window);
        stray->setProperty("controlId", id);
        HitAndEdited(stray);
    }
    EXPECT_TRUE(mActions->codes.empty());
    // A new pane disposes the body's controls and leaves the two alone.
    Inspector().SetSelection(chart.GetView(), 1000, 0, false, nullptr, &chart.GetChart().panes.items[0]->heading, true);
    EXPECT_EQ(Control(2165), nullptr);
    EXPECT_NE(Control(1999), nullptr);
    EXPECT_NE(Control(10000), nullptr);
}

// The checks work together: the set drops repeats, so equal sizes mean that no code has two rows,
// and the loop then makes sure that each registered indicator finds one.
TEST_F(InspectorControllersTest, EveryIndicatorKindHasOneControllerRow)
{
    const auto& table = GetPlotControllerTable();
    EXPECT_EQ(table.size(), 52u);
    std::set<int32_t> codes;
    for (const InspectorControllerRow& row : table)
        codes.insert(row.typeCode);
    EXPECT_EQ(codes.size(), table.size());
    for (const int32_t code : GetRegisteredIndicatorCodes())
        EXPECT_NE(FindControllerRow(table, code), nullptr) << code;

    // One row of each family, its arguments in the family's order.
    const InspectorControllerRow* rsi = FindControllerRow(table, FourCharCode("RSIn"));
    ASSERT_NE(rsi, nullptr);
    EXPECT_STREQ(rsi->controller, "CChartInspectorMAAddOnPlotController<CRSIIndicatorSpec>");
    EXPECT_STREQ(rsi->pane, "MAAddOn OBOS Plot");
    EXPECT_EQ(rsi->flags, (std::vector<int32_t>{1, 0, 1}));
    const InspectorControllerRow* chaikin = FindControllerRow(table, FourCharCode("ChOs"));
    EXPECT_STREQ(chaikin->label1, "Long Period:");
    EXPECT_STREQ(chaikin->label2, "Short Period:");
    EXPECT_TRUE(chaikin->localisedLabels);
    EXPECT_EQ(chaikin->flags, (std::vector<int32_t>{2, 0, 0}));
    const InspectorControllerRow* trin = FindControllerRow(table, FourCharCode("TRIN"));
    EXPECT_STREQ(trin->pane, "NewHighLow Plot");
    EXPECT_STREQ(trin->label1, "A/D and VOL");
    // Four flags here, against three in the two rows above: the number depends on the family.
    EXPECT_EQ(trin->flags, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_STREQ(FindControllerRow(table, FourCharCode("Volu"))->controller,
                 "CChartInspectorLineAndDropLinePlotController<CVolumeIndicatorSpec>");
    EXPECT_STREQ(FindControllerRow(table, FourCharCode("BulP"))->controller,
                 "CChartInspector1EFPlotController<CBullPowerIndicatorSpec>");
    EXPECT_STREQ(FindControllerRow(table, FourCharCode("Sprd"))->controller,
                 "CChartInspectorSpreadPlotController<CSpreadIndicatorSpec>");
    // An unknown code gives null, so callers have to test the result.
    EXPECT_EQ(FindControllerRow(table, FourCharCode("Zzzz")), nullptr);

    // Line studies have a table of their own, searched with the same function.
    EXPECT_EQ(GetLineStudyControllerTable().size(), 6u);
    EXPECT_STREQ(FindControllerRow(GetLineStudyControllerTable(), FourCharCode("TrdL"))->controller,
                 "CChartInspectorTrendLineStudyController");
}

} // namespace
} // namespace vexil::test
