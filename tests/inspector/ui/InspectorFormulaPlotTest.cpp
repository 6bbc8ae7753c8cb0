/*
 * Checks the inspector pane shared by the formula indicators, where the document decides how many
 * parameter and line rows show. Describe() writes counts, names and values into a spec, Show()
 * selects it, and the tests read visibility, text and position from the controls by id. The group
 * below the parameters moves up when rows are missing. The later tests edit a control and check
 * the spec that was sent, in which values that were not edited must come back unchanged.
 */
#include "inspector/ui/CChartInspectorCustomIndicatorPlotController.h"

#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "tests/inspector/ui/RecordingInspector.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace vexil::test {
namespace {

class InspectorFormulaPlotTest : public RecordingInspectorFixture
{
protected:
    // Sets the document's counts and names as a document would: parameters P1.. with
    // values 1.5, 2.5, ..., lines named L1.. (line 0 left unnamed).
    static void Describe(CIndicatorSpec& spec, bool named, int32_t params, int32_t lines)
    {
        spec.displayParams.texts.items[0] = named ? BCFString("Breadth") : BCFString();
        spec.docData.longs.items[0] = params;
        // Written only where the spec has an entry for a line count; otherwise the argument is
        // ignored.
        if (spec.docData.longs.items.size() > 1)
            spec.docData.longs.items[1] = lines;
        // All five are filled whatever the count, so hidden rows hold values too: k = 4 gives 5.5.
        for (size_t k = 0; k < 5; ++k) {
            spec.docData.texts.items[k] = BCFString(("P" + std::to_string(k + 1)).c_str());
            spec.calcParams.prices.items[k] = BPrice::FromDouble(1.5 + double(k));
        }
        // The line names follow the five parameter names, line m at 5 + m, as far as the spec has
        // entries.
        for (size_t m = 1; m < 5 && spec.docData.texts.items.size() > 5 + m; ++m)
            spec.docData.texts.items[5 + m] = BCFString(("L" + std::to_string(m)).c_str());
    }
    // Selects spec (or reports it again when it is selected already).
    void Show(CIndicatorSpec& spec)
    {
        if (mChart == nullptr)
            mChart = &MakeChart();
        // On this black background a picked colour goes to the dark variant. A second call with
        // the same spec acts as a refresh.
        Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(spec.id), false, &kBlack, &spec, true);
        if (!Inspector().IsShown()) {
            // Fields take the keyboard focus only in the active window.
            Inspector().ShowWindow();
            Inspector().GetWindowRef()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Inspector().GetWindowRef()));
        }
    }
    bool Shown(int32_t id) { return Control(id)->isVisibleTo(Inspector().GetWindowRef()); }
    // For labels and line edits only; another kind of control would give a null pointer here.
    QString Text(int32_t id)
    {
        if (auto* label = qobject_cast<QLabel*>(Control(id)))
            return label->text();
        return qobject_cast<QLineEdit*>(Control(id))->text();
    }
    // The group's top from the top of the pane.
    int GroupTop() { return Control(2480)->y() - CChartInspectorWindow::GetPaneTop(); }

    static constexpr BRGBAColorRec kBlack{0.0f, 0.0f, 0.0f, 1.0f};
    CChartView* mChart = nullptr;
};

// The group's top by parameter count, 19 per missing row up from where the pane puts it.
constexpr int kGroupTops[] = {57, 76, 95, 114, 133, 152};

// Runs 24 cases: two kinds of spec, named or not, with 0 to 5 parameters. They share one window,
// so rows hidden in one case have to come back in a later one.
TEST_F(InspectorFormulaPlotTest, ParameterRowsFollowTheDocument)
{
    CBinaryWaveIndicatorSpec wave;
    CCustomIndicatorSpec formula;
    for (CIndicatorSpec* spec : {static_cast<CIndicatorSpec*>(&wave), static_cast<CIndicatorSpec*>(&formula)}) {
        const bool isWave = spec == &wave;
        for (const bool named : {true, false}) {
            for (int32_t c = 0; c <= 5; ++c) {
                SCOPED_TRACE(std::string(isWave ? "wave" : "formula") + (named ? " named " : " unnamed ") +
                             std::to_string(c));
                Describe(*spec, named, c, 1);
                Show(*spec);
                ASSERT_NE(dynamic_cast<CChartInspectorFormulaPlotController*>(Inspector().GetController()), nullptr)
                    << Inspector().GetWindowRef()->windowTitle().toStdString();
                const QString title = named ? "Breadth" : isWave ? "Trading System File Not Found"
                                                                 : "Custom Indicator File Not Found";
                EXPECT_EQ(Text(2199), named ? title + " Parameters:" : title);
                // Without a name this label carries the not-found message, so it shows even with
                // no parameters.
                EXPECT_EQ(Shown(2199), c > 0 || !named);
                EXPECT_EQ(Shown(2198), isWave ? named : true);
                EXPECT_EQ(Text(2198), title + " Display:");
                for (int32_t k = 0; k < 5; ++k) {
                    EXPECT_EQ(Shown(2000 + 10 * k), k < c) << k;
                    EXPECT_EQ(Shown(2100 + 10 * k), k < c) << k;
                    if (k < c) {
                        EXPECT_EQ(Text(2000 + 10 * k), QString("P%1:").arg(k + 1));
                    }
                }
                // With 3 parameters two rows are missing: 152 - 2 * 19 = 114.
                EXPECT_EQ(GroupTop(), kGroupTops[c]);
            }
        }
    }
    // Selecting and showing a spec must not send anything.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(InspectorFormulaPlotTest, LineRowsListTheLinesLastFirst)
{
    CCustomIndicatorSpec formula;
    // Row -> line shown, by line count; rows not listed are hidden.
    const std::map<int, int> rows[] = {
        {},
        {{2, 0}},
        {{2, 1}, {3, 0}},
        {{2, 2}, {3, 1}, {4, 0}},
        {{2, 3}, {3, 2}, {4, 1}, {5, 0}},
        {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 0}},
    };
    for (int32_t n = 0; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Describe(formula, true, 2, n);
        Show(formula);
        EXPECT_EQ(Shown(2198), n < 5);
        for (int row = 1; row <= 5; ++row) {
            const auto found = rows[n].find(row);
            const bool shown = found != rows[n].end();
            // The controls of a row are a hundred ids apart: row 2 has 2510, 2610 and 2710.
            EXPECT_EQ(Shown(2490 + 10 * row), shown) << row;
            EXPECT_EQ(Shown(2590 + 10 * row), shown) << row;
            EXPECT_EQ(Shown(2690 + 10 * row), shown) << row;
            EXPECT_EQ(CChartInspectorCustomIndicatorPlotController::GetLineOfRow(row, n), shown ? found->second : -1);
            if (shown) {
                EXPECT_EQ(Text(2490 + 10 * row),
                          found->second == 0 ? QString("Breadth:") : QString("L%1:").arg(found->second));
            }
        }
        // The parameters are laid out whatever the lines.
        EXPECT_TRUE(Shown(2010));
        EXPECT_EQ(GroupTop(), kGroupTops[2]);
    }
}

// A refresh meets a pane that is already laid out. If the shift for the two missing rows were
// applied again, the group would rise by another 38 each time. The same pointer shows that the
// field was not rebuilt.
TEST_F(InspectorFormulaPlotTest, RefreshesKeepTheControlsAndTheGroup)
{
    CCustomIndicatorSpec formula;
    Describe(formula, true, 3, 2);
    Show(formula);
    QWidget* field = Control(2100);
    const int top = GroupTop();
    for (int i = 0; i < 3; ++i)
        Show(formula);
    EXPECT_EQ(Control(2100), field);
    EXPECT_EQ(GroupTop(), top);
    EXPECT_EQ(top, kGroupTops[3]);
}

TEST_F(InspectorFormulaPlotTest, AColourInRowTwoOfTwoLinesChangesLineOne)
{
    CCustomIndicatorSpec formula;
    Describe(formula, true, 2, 2);
    Show(formula);
    BColorButton button;
    button.AttachByID(2610, Inspector().GetWindowRef());
    const BRGBAColorRec chosen{1.0f, 0.0f, 0.0f, 1.0f};
    button.SetColorRGBA(chosen, false);
    HitAndEdited(Control(2610));
    ASSERT_EQ(Changes().size(), 1u);
    const CIndicatorSpec& sent = Changes()[0].As<CIndicatorSpec>();
    EXPECT_EQ(sent.lines.items[1].line.colors.dark, chosen);
    for (const size_t other : {0, 2, 3, 4})
        EXPECT_TRUE(sent.lines.items[other].IsEqual(formula.lines.items[other])) << other;
}

// Field 2110 holds the second parameter, 1.5 + 1. Texts are compared as prices, so "2.50" is no
// change.
TEST_F(InspectorFormulaPlotTest, ParametersCommitByValue)
{
    CBinaryWaveIndicatorSpec wave;
    Describe(wave, true, 2, 0);
    Show(wave);
    EXPECT_EQ(Text(2110), QString("2.5"));
    TypeAndReturn(2110, "2.50");
    EXPECT_TRUE(Changes().empty());
    TypeAndReturn(2110, "3");
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].As<CIndicatorSpec>().calcParams.prices.items[1], BPrice::FromDouble(3));
    // Hidden fields are read back as they were shown.
    EXPECT_EQ(Changes()[0].As<CIndicatorSpec>().calcParams.prices.items[4], BPrice::FromDouble(5.5));
}

// A hit on a colour button reads the parameter fields back as well, so a text cut to 10 characters
// would change the price without an edit.
TEST_F(InspectorFormulaPlotTest, AValueLongerThanItsFieldIsNeitherCutNorChanged)
{
    CBinaryWaveIndicatorSpec wave;
    Describe(wave, true, 1, 0);
    wave.calcParams.prices.items[0] = BPrice::FromDouble(1234567.125);
    Show(wave);
    EXPECT_EQ(Text(2100).size(), 13);   // "1,234,567.125" in a field typed to 10 characters
    BColorButton button;
    button.AttachByID(2610, Inspector().GetWindowRef());
    button.SetColorRGBA(BRGBAColorRec{0.0f, 0.0f, 1.0f, 1.0f}, false);
    HitAndEdited(Control(2610));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].As<CIndicatorSpec>().calcParams.prices.items[0], BPrice::FromDouble(1234567.125));
}

// Three of each leaves some rows hidden, so the picture includes the moved group. Only the title
// is compared.
TEST_F(InspectorFormulaPlotTest, TheCustomIndicatorPane)
{
    CCustomIndicatorSpec formula;
    Describe(formula, true, 3, 3);
    Show(formula);
    EXPECT_EQ(Inspector().GetWindowRef()->windowTitle(), QString("Breadth Plot Inspector"));
    SaveShot("inspector-custom-indicator.png");
}

} // namespace
} // namespace vexil::test
