// A pane heading's long and short texts by display type, with where each legend lies.
#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartPaneRec.h"
#include "charts/CChartYAxisRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "charts/ChartPaneHeadingText.h"
#include "foundation/TextMeasurer.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using ChartPaneHeadingTextTest = TestEnvironment;

// Grey is passed to the builder for text outside the legends, and red colours the legends
// themselves. The two must differ, or the run checks below could not tell a gap from a legend.
const BRGBAColorRec kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const BRGBAColorRec kRed{1.0f, 0.0f, 0.0f, 1.0f};

ChartHeadingLegend Legend(int32_t id, const char* longName, const char* shortName, bool busy)
{
    ChartHeadingLegend legend;
    legend.specId = id;
    legend.longLegend = BColorString(BCFString(longName), kRed);
    legend.shortLegend = BColorString(BCFString(shortName), kRed);
    legend.busy = busy;
    return legend;
}

// The custom text "Px" is set for each type, so types 1 and 7 also prove that it is left out where
// it does not belong.
ChartPaneHeadingTexts Build(int16_t displayType, const std::vector<std::vector<ChartHeadingLegend>>& axes)
{
    CChartPaneHeadRec heading;
    heading.displayType = displayType;
    heading.customText = BCFString("Px");
    // The fixed character width turns each expected position into a character count times 6.6,
    // independent of installed fonts.
    FixedTextMeasurer measurer;   // 6.6 px per character at 11 points
    FontSpec font;
    font.family = BCFString("Helvetica");
    font.size = 11.0f;
    return BuildChartPaneHeadingTexts(heading, axes, kGrey, measurer, font);
}

TEST_F(ChartPaneHeadingTextTest, TextsByDisplayType)
{
    const std::vector<std::vector<ChartHeadingLegend>> axes = {{Legend(11, "Moving Avg 10", "MA 10", false)},
                                                               {Legend(12, "RSI 14", "RSI", true)}};
    // The element count is separate from the text: type 5 shows a heading but has no legend to
    // locate, so it expects 0.
    struct Case { int16_t type; const char* longText; const char* shortText; size_t elements; };
    const Case cases[] = {
        {1, "Moving Avg 10     RSI 14", "MA 10  RSI", 2},
        {3, "Px  Moving Avg 10     RSI 14", "Px  MA 10  RSI", 2},
        {4, "Moving Avg 10     RSI 14  Px", "MA 10  RSI  Px", 2},
        {5, "Px", "Px", 0},
        {7, "", "", 0},
    };
    for (const Case& c : cases)
    {
        const ChartPaneHeadingTexts t = Build(c.type, axes);
        EXPECT_EQ(t.longHeading.GetText(), BCFString(c.longText)) << c.type;
        EXPECT_EQ(t.shortHeading.GetText(), BCFString(c.shortText)) << c.type;
        EXPECT_EQ(t.elements.size(), c.elements) << c.type;
    }

    const ChartPaneHeadingTexts plain = Build(1, axes);
    ASSERT_EQ(plain.elements.size(), 2u);
    const CChartPaneHeadElementInfo& rsi = plain.elements[1];
    EXPECT_EQ(rsi.specId, 12);
    EXPECT_EQ(rsi.busy, 1);
    EXPECT_EQ(plain.elements[0].busy, 0);
    // "Moving Avg 10" has 13 characters and the long gap has 5, so the second legend starts at
    // character 18. "RSI 14" adds 6 and ends at 24.
    EXPECT_NEAR(rsi.longStart, 18 * 6.6f, 1e-3f);
    EXPECT_NEAR(rsi.longEnd, 24 * 6.6f, 1e-3f);
    // The short form has a gap of 2: "MA 10" is 5 characters, so "RSI" runs from 7 to 10.
    EXPECT_NEAR(rsi.shortStart, 7 * 6.6f, 1e-3f);
    EXPECT_NEAR(rsi.shortEnd, 10 * 6.6f, 1e-3f);
    // The runs are legend, gap, legend, so the last one must carry the legend's own red.
    EXPECT_EQ(plain.longHeading.GetRuns().back().color, kRed);
    EXPECT_EQ(plain.longHeading.GetRuns()[1].color, kGrey);   // the gap between legends

    const ChartPaneHeadingTexts typed = Build(3, axes);
    // Type 3 puts "Px" and two spaces before the legends, which shifts the first one by 4
    // characters.
    EXPECT_NEAR(typed.elements[0].longStart, 4 * 6.6f, 1e-3f);
}

TEST_F(ChartPaneHeadingTextTest, EmptyFirstAxisLeavesTheGap)
{
    // An axis without legends still counts when the texts are joined, so the gap stays in front:
    // five spaces in the long text, two in the short.
    const ChartPaneHeadingTexts t = Build(1, {{}, {Legend(12, "RSI 14", "RSI", false)}});
    EXPECT_EQ(t.longHeading.GetText(), BCFString("     RSI 14"));
    EXPECT_EQ(t.shortHeading.GetText(), BCFString("  RSI"));
}

TEST_F(ChartPaneHeadingTextTest, LegendsComeFromEveryAxisInOrder)
{
    RegisterChartTestKinds();
    CChartPaneRec pane(1.0f);
    // This first axis holds no indicators. It must still yield an empty inner list, so that list
    // positions keep matching axis positions.
    pane.axes.Insert(std::make_shared<CChartYAxisRec>());
    auto second = std::make_shared<CChartYAxisRec>();
    const std::shared_ptr<CIndicator> a = MakeScaleGroupIndicator(1);
    const std::shared_ptr<CIndicator> b = MakeScaleGroupIndicator(2);
    second->indicators.Insert(a);
    second->indicators.Insert(b);
    pane.axes.Insert(second);

    const auto axes = CollectChartHeadingLegends(pane, BRGBAColorRec{1, 1, 1, 1}, CChartDualRGBARec());
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_TRUE(axes[0].empty());
    ASSERT_EQ(axes[1].size(), 2u);
    EXPECT_EQ(axes[1][0].specId, a->GetSpec()->id);
    EXPECT_EQ(axes[1][1].specId, b->GetSpec()->id);
    // Passing false as the last argument asks for the long legend. The colours must be the same as
    // in the collecting call, since the coloured strings are compared whole.
    EXPECT_EQ(axes[1][0].longLegend, a->GetLegendText(BRGBAColorRec{1, 1, 1, 1}, CChartDualRGBARec(), false));
    // Busy means any state other than computed, so the expectation is derived from the indicator
    // and not fixed.
    EXPECT_EQ(axes[1][1].busy, b->GetState() != kIndicatorComputed);
}

} // namespace
} // namespace vexil::test
