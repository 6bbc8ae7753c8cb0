// The date-axis and value-axis views drawn offscreen: positions they publish, ticks,
// separators, labels that fit or not, the pane button and its hit part.
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "tests/charts/ui/ChartViewTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"

namespace vexil::test {
namespace {

const CChartDualRGBARec kBlackPair{};

bool AnyDark(const QImage& image, int left, int top, int right, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

class ChartXAxisViewTest : public ChartViewTest
{
protected:
    // 60 days from Sunday 31 December 2000; bars 0..49 visible, 4 px apart from x 10.
    std::shared_ptr<CChartXAxisView> MakeAxis(int16_t labelFormat, int16_t gridChoice, const CChartDualRGBARec& frame)
    {
        auto axis = Place(std::make_shared<CChartXAxisView>(), 0, 0, 230, 30);
        axis->SetUp(kWhite, frame, kBlackPair, kRedPair, 4, kChartDaily, labelFormat, false, 10, 0, 49, gridChoice,
                    4, &positions, DailySeries(kSunday20001231, 60));
        return axis;
    }
    QImage Draw(CChartXAxisView& axis, int32_t flags)
    {
        return Render(230, 30, Qt::white, [&](StCGContext& c) { axis.Draw(c, flags); });
    }
    BVector<float> positions;
};

TEST_F(ChartXAxisViewTest, MonthAndDayLabelsEveryFifteenBars)
{
    auto axis = MakeAxis(1, 0, kBlackPair);
    const QImage image = Draw(*axis, 0);
    ASSERT_EQ(positions.items.size(), 50u);
    EXPECT_EQ(positions.items[0], 9.0f);
    EXPECT_EQ(positions.items[49], 205.0f);
    // Bar 5 (x 26) and bar 20 (x 86) carry a label tick below the rule; bar 4 has only
    // its bar tick above it.
    EXPECT_TRUE(IsColour(image, 26, 4, Qt::black));
    EXPECT_TRUE(IsColour(image, 86, 4, Qt::black));
    EXPECT_TRUE(IsColour(image, 22, 2, Qt::black));
    EXPECT_FALSE(IsColour(image, 22, 4, Qt::black));
    // The label of bar 5 would reach past the margin, so the first label (with the year
    // below it) is bar 20's.
    EXPECT_FALSE(AnyDark(image, 12, 7, 40, 29));
    EXPECT_TRUE(AnyDark(image, 70, 7, 102, 16));
    EXPECT_TRUE(AnyDark(image, 70, 17, 102, 29));
    EXPECT_FALSE(AnyDark(image, 130, 17, 162, 29));   // bar 35: no second year
}

TEST_F(ChartXAxisViewTest, SeparatorsWeekMarksAndGridMarks)
{
    auto axis = MakeAxis(2, 4, kBlackPair);
    EXPECT_EQ(axis->GetPreferredHeight(), 26);   // text 11 px high
    const QImage image = Draw(*axis, 0);
    // 1 February is bar 32 (x 138): the month boundary at 136 gets a separator between
    // the rules, a red grid mark above them, and a position at 135.
    EXPECT_TRUE(IsColour(image, 136, 8, Qt::black));
    EXPECT_FALSE(IsColour(image, 135, 8, Qt::black));
    EXPECT_TRUE(IsColour(image, 136, 0, Qt::red));
    EXPECT_EQ(axis->GetMonthPositions().items, std::vector<float>({11.0f, 135.0f}));
    EXPECT_EQ(axis->GetQuarterPositions().items, std::vector<float>({11.0f}));   // January only
    // The year changes at bar 1: a separator below the second rule at x 12.
    EXPECT_TRUE(IsColour(image, 12, 20, Qt::black));
    EXPECT_EQ(axis->GetYearPositions().items, std::vector<float>({11.0f}));
    // Saturday 6 January (bar 6, x 34) ends a week: a mark from the top.
    EXPECT_TRUE(IsColour(image, 34, 0, Qt::black));
    ASSERT_FALSE(axis->GetWeekPositions().items.empty());
    EXPECT_EQ(axis->GetWeekPositions().items[0], 33.0f);
}

TEST_F(ChartXAxisViewTest, BlackAndWhiteAndInvalidRange)
{
    auto axis = MakeAxis(2, 0, kBluePair);
    EXPECT_TRUE(IsColour(Draw(*axis, 0), 100, 3, Qt::blue));
    EXPECT_TRUE(IsColour(Draw(*axis, kChartDrawBlackAndWhite), 100, 3, Qt::black));

    axis->SetUp(kWhite, kBlackPair, kBlackPair, kRedPair, 4, kChartDaily, 2, false, 10, 0, 60, 0, 4, &positions,
                DailySeries(kSunday20001231, 60));
    const QImage image = Draw(*axis, 0);
    EXPECT_TRUE(positions.items.empty());
    EXPECT_TRUE(IsColour(image, 100, 3, Qt::black));   // the rules only
    EXPECT_FALSE(IsColour(image, 26, 2, Qt::black));
}

class ChartYAxisViewTest : public ChartViewTest
{
protected:
    std::shared_ptr<CChartYAxisView> MakeAxis(float x, float width, int16_t panes)
    {
        auto axis = Place(std::make_shared<CChartYAxisView>(), x, 0, width, 218, 300);
        axis->SetUp(BPrice(), BPrice::FromDouble(100), kWhite, kBlackPair, kBlackPair, 14, false, 2, panes, false, 7);
        return axis;
    }
    static QImage Draw(CChartYAxisView& axis, int width, int32_t flags)
    {
        return Render(width, 218, Qt::white, [&](StCGContext& c) { axis.Draw(c, flags); });
    }
};

TEST_F(ChartYAxisViewTest, TicksLabelsAndScale)
{
    auto axis = MakeAxis(0, 40, 1);
    const QImage image = Draw(*axis, 40, 0);
    // Span 200 and labels 22 px apart: a step of 25 with majors at 100, 75, 50, 25.
    EXPECT_EQ(axis->GetMajorTickPositions().items, std::vector<float>({1, 51, 101, 151}));
    EXPECT_TRUE(IsColour(image, 39, 100, Qt::black));
    EXPECT_TRUE(IsColour(image, 37, 65, Qt::black));
    EXPECT_TRUE(AnyDark(image, 5, 58, 35, 72));    // "75", right-aligned before the ticks
    EXPECT_FALSE(AnyDark(image, 0, 200, 35, 217));  // the minimum is never labelled
    EXPECT_EQ(axis->ValueToPixel(BPrice::FromDouble(50)), 115.0f);
    EXPECT_EQ(axis->HitTest(HIPoint{8, 5}), 1);     // no pane button with one pane
}

TEST_F(ChartYAxisViewTest, PaneButtonAndParts)
{
    auto axis = MakeAxis(0, 40, 2);
    const QImage screen = Draw(*axis, 40, 0);
    EXPECT_TRUE(IsColour(screen, 6, 3, Qt::black) && IsColour(screen, 10, 3, Qt::black));
    EXPECT_TRUE(IsColour(screen, 8, 5, Qt::black));
    EXPECT_FALSE(IsColour(screen, 7, 5, Qt::black));
    EXPECT_EQ(axis->HitTest(HIPoint{0, 5}), 2);
    EXPECT_EQ(axis->HitTest(HIPoint{8, 16}), 1);
    EXPECT_FALSE(IsColour(Draw(*axis, 40, kChartDrawPrint), 6, 3, Qt::black));   // not printed
    axis->Clear();
    EXPECT_EQ(axis->HitTest(HIPoint{20, 100}), 0);

    // A right column one pixel wide draws nothing.
    auto narrow = MakeAxis(100, 1, 2);
    EXPECT_TRUE(IsColour(Draw(*narrow, 1, 0), 0, 100, Qt::white));
}

TEST_F(ChartYAxisViewTest, LabelDecimalsShrinkWithMagnitude)
{
    auto axis = MakeAxis(0, 40, 1);
    axis->SetRangeAndFormat(BPrice(), BPrice::FromDouble(1500000), false, 2);
    EXPECT_EQ(axis->GetEffectiveDecimals(), 1);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

using ChartViewLayoutTest = ChartViewTest;

TEST_F(ChartViewLayoutTest, ViewsFollowThePane)
{
    auto plot = Place(std::make_shared<CChartYAxisView>(), 0, 0, 40, 100, 300);
    auto right = Place(std::make_shared<CChartYAxisView>(), 260, 0, 40, 100, 300);
    auto dates = Place(std::make_shared<CChartXAxisView>(), 40, 100, 220, 26, 300);
    plot->FinishSetUp();
    right->FinishSetUp();
    dates->FinishSetUp();
    mParent.show();
    // Resized once framed, and read once the window manager has answered the resize:
    // until then the views follow the size its answer to the first showing reports.
    ASSERT_TRUE(WaitUntilFramed({&mParent}));
    mParent.resize(400, 226);
    EXPECT_WAIT(AgreesWithServer(&mParent) && mParent.size() == QSize(400, 226));
    QCoreApplication::processEvents();
    EXPECT_EQ(plot->GetFrame().origin.x, 0);            // the left column stays
    EXPECT_EQ(right->GetFrame().origin.x, 360);         // the right one keeps to the right edge
    EXPECT_EQ(right->GetFrame().size.height, 200);
    EXPECT_EQ(dates->GetFrame().size.width, 320);       // the date axis widens, keeps its height
    EXPECT_EQ(dates->GetFrame().size.height, 26);
}

} // namespace
} // namespace vexil::test
