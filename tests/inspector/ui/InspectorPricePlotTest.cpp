/*
 * Checks that each control of the price plot's inspector writes its value into the right slot of
 * the specification. Select makes a new plot in a given style and hands it to the inspector; a
 * test then changes a control, reports the hit and compares the recorded change with what was
 * there before. The cases name the style as well as the control, because one id serves several
 * slots: 2010 writes colour 0 for "Bars" but colour 3 for "Cand".
 */
#include "inspector/ui/CChartInspectorPricePlotController.h"

#include "indicators/CPricePlotIndicatorSpec.h"
#include "tests/inspector/ui/RecordingInspector.h"
#include "ui/BColorButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>

#include <functional>

namespace vexil::test {
namespace {

class InspectorPricePlotTest : public RecordingInspectorFixture
{
protected:
    // The price plot in the style, selected on a chart of that background.
    void Select(int32_t style, const BRGBAColorRec& background)
    {
        // The chart is made once and reused, while the specification is new at each call. The plot
        // is never inserted into the chart; the inspector works from the pointer it is given.
        if (mChart == nullptr)
            mChart = &MakeChart();
        mSpec = std::make_shared<CPricePlotIndicatorSpec>(style);
        Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(mSpec->id), false, &background, mSpec.get(), true);
        Inspector().ShowWindow();
    }
    const CIndicatorSpec& Sent(size_t i) { return Changes().at(i).As<CIndicatorSpec>(); }

    static constexpr BRGBAColorRec kBlack{0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr BRGBAColorRec kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr BRGBAColorRec kChosen{0.0f, 1.0f, 0.0f, 1.0f};
    CChartView* mChart = nullptr;
    std::shared_ptr<CPricePlotIndicatorSpec> mSpec;
};

TEST_F(InspectorPricePlotTest, EachColourButtonStoresItsPairForTheBackground)
{
    using Pair = std::function<const CChartDualRGBARec&(const CIndicatorSpec&)>;
    // Returns a reader for one colour pair, so the same loop can look at a specification before
    // and after the edit. The reference return type is spelled out because a lambda would
    // otherwise return a copy, and the reference handed on by the std::function would dangle.
    const auto colour = [](size_t n) -> Pair {
        return [n](const CIndicatorSpec& s) -> const CChartDualRGBARec& { return s.colors.items[n]; };
    };
    const auto line = [](size_t n) -> Pair {
        return [n](const CIndicatorSpec& s) -> const CChartDualRGBARec& { return s.lines.items[n].line.colors; };
    };
    struct Case
    {
        int32_t style;
        int32_t id;
        Pair pair;
    };
    // The "PntF" style keeps its pairs with the lines and not in the colour list, hence the second
    // kind of reader.
    const Case cases[] = {
        {FourCharCode("Bars"), 2010, colour(0)}, {FourCharCode("Bars"), 2110, colour(1)}, {FourCharCode("Bars"), 2310, colour(2)},
        {FourCharCode("Cand"), 2010, colour(3)}, {FourCharCode("Cand"), 2110, colour(4)}, {FourCharCode("Cand"), 2210, colour(5)},
        {FourCharCode("Cand"), 2310, colour(6)}, {FourCharCode("PntF"), 2010, line(1)},   {FourCharCode("PntF"), 2110, line(2)},
    };
    for (const Case& c : cases) {
        for (const bool dark : {true, false}) {
            SCOPED_TRACE(std::to_string(c.id) + (dark ? " dark" : " light"));
            // Emptied in each round, so that Sent(0) is the change made by this very case.
            Recorder().changes.clear();
            Select(c.style, dark ? kBlack : kWhite);
            // Held by value, so an edit cannot alter what the result is compared with.
            const CChartDualRGBARec before = c.pair(*mSpec);
            BColorButton button;
            button.AttachByID(c.id, Inspector().GetWindowRef());
            button.SetColorRGBA(kChosen, false);
            HitAndEdited(Control(c.id));
            ASSERT_EQ(Changes().size(), 1u);
            const CChartDualRGBARec& after = c.pair(Sent(0));
            // No second colour is derived: the other background's slot stays as it was.
            EXPECT_EQ(after.dark, dark ? kChosen : before.dark);
            EXPECT_EQ(after.light, dark ? before.light : kChosen);
        }
    }
}

TEST_F(InspectorPricePlotTest, CheckBoxesStoreTheirDisplayFlags)
{
    struct Case
    {
        int32_t style;
        int32_t id;
        size_t flag;
    };
    for (const Case& c : {Case{FourCharCode("Bars"), 2200, 1}, Case{FourCharCode("Bars"), 2300, 0}, Case{FourCharCode("Cand"), 2200, 3}}) {
        SCOPED_TRACE(std::to_string(c.id));
        Recorder().changes.clear();
        Select(c.style, kBlack);
        auto* box = qobject_cast<QAbstractButton*>(Control(c.id));
        // Read before the box is touched. The test then inverts whatever the style starts with, so
        // it works from either default: a flag of 1 becomes 0, anything else becomes 1.
        const uint8_t before = mSpec->displayParams.flags.items[c.flag];
        EXPECT_EQ(box->isChecked(), before == 1);
        box->setChecked(!box->isChecked());
        HitAndEdited(box);
        ASSERT_EQ(Changes().size(), 1u);
        EXPECT_EQ(Sent(0).displayParams.flags.items[c.flag], before == 1 ? 0 : 1);
    }
}

TEST_F(InspectorPricePlotTest, PopUpsShowTheValuePlusOne)
{
    mChart = &MakeChart();
    // The bars' pattern: item 4 is "Higher Close", code 3.
    Select(FourCharCode("Bars"), kBlack);
    auto* bars = qobject_cast<QComboBox*>(Control(2120));
    // Indexes count from 0 and items from 1. For the bars the index equals the stored code, so
    // choosing index 3 stores 3.
    EXPECT_EQ(bars->currentIndex() + 1, mSpec->calcParams.longs.items[2] + 1);
    bars->setCurrentIndex(3);
    HitAndEdited(bars);
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0).calcParams.longs.items[2], 3);

    // The candlestick pattern: item = id + 1; "None" stores 0.
    Select(FourCharCode("Cand"), kBlack);
    mSpec->calcParams.longs.items[3] = 9;
    // The specification was changed after Select had filled the controls, so it is reported again;
    // the stored 9 then shows as item 10, which is index 9.
    Inspector().SetSelection(mChart->GetView(), 10000, uint32_t(mSpec->id), false, nullptr, mSpec.get(), true);
    auto* pattern = qobject_cast<QComboBox*>(Control(2320));
    EXPECT_EQ(pattern->currentIndex() + 1, 10);
    EXPECT_EQ(pattern->itemText(0), QString("None"));
    pattern->setCurrentIndex(0);
    HitAndEdited(pattern);
    // The recorder is not emptied between the halves, so this edit is the second change. The count
    // also shows that selecting the candlesticks sent nothing by itself.
    ASSERT_EQ(Changes().size(), 2u);
    EXPECT_EQ(Sent(1).calcParams.longs.items[3], 0);
}

} // namespace
} // namespace vexil::test
