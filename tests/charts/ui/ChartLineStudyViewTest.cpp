// Line-study views in a pane 100 wide and 205 high on a 0..100 axis: drawing rows
// 201 - 2 v (height 204), hit rows on the full height. Ten bars 10 px apart from x 9.
#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartHorizontalLineStudyView.h"
#include "charts/ui/CChartSlopedLineStudyView.h"
#include "charts/ui/CChartVerticalLineStudyView.h"
#include "tests/charts/ui/ChartViewTestSupport.h"

namespace vexil::test {
namespace {

class ChartLineStudyViewTest : public ChartViewTest
{
protected:
    ChartLineStudyViewTest()
    {
        axis = std::make_shared<CChartYAxisRec>(2);
        axis->specs.maximum = BPrice::FromDouble(100);
        data.series = DailySeries(kSunday20001231, 10);
        data.first = 0;
        data.last = 9;
        for (int i = 0; i < 10; ++i)
            positions.items.push_back(float(9 + 10 * i));
    }
    CLineStudy Study(int32_t code, const std::vector<double>& derived, int32_t lines = 1)
    {
        CLineStudy study(nullptr);
        study.typeCode = code;
        for (int32_t i = 0; i < lines; ++i) {
            CIndicatorLineRec line;
            line.line.colors = kRedPair;
            study.lines.items.push_back(line);
        }
        for (double value : derived)
            study.derived.items.push_back(BPrice::FromDouble(value));
        return study;
    }
    template <class View>
    std::shared_ptr<View> Make(const CLineStudy& study, int32_t first = 0)
    {
        auto view = Place(std::make_shared<View>(), 0, 0, 100, 205);
        BVector<float>* list = &positions;
        if (first > 0) {
            shifted.items.assign(positions.items.begin(), positions.items.end() - first);
            list = &shifted;
        }
        view->Configure(data, list, first, 9, axis, 10, kWhite, 4);
        view->SetLineStudy(study);
        return view;
    }
    static QImage Draw(CChartLineStudyBaseView& view, int32_t flags = 0)
    {
        return Render(100, 205, Qt::white, [&](StCGContext& c) { view.Draw(c, flags); });
    }
    static bool Bluish(const QImage& image, int x, int y)
    {
        const QColor c = image.pixelColor(x, y);
        return c.blue() > 200 && c.red() < 180 && c.red() > 60;
    }

    std::shared_ptr<CChartYAxisRec> axis;
    CIndicatorData data;
    BVector<float> positions;
    BVector<float> shifted;
};

TEST_F(ChartLineStudyViewTest, FibonacciLevelsAndHandles)
{
    // Anchors 20 and 80; 50, 35 and 65; 5 and 95 (record 3); 100 and 0 (record 4, hidden).
    CLineStudy study = Study(kFibonacciLines, {20, 80, 50, 35, 65, 5, 95, 100, 0}, 5);
    study.lines.items[4].lineShown = 0;
    auto view = Make<CChartHorizontalLineStudyView>(study);
    const QImage image = Draw(*view);
    EXPECT_TRUE(IsColour(image, 5, 161, Qt::red));    // 20
    EXPECT_TRUE(IsColour(image, 90, 131, Qt::red));   // 35
    EXPECT_TRUE(IsColour(image, 90, 11, Qt::red));    // 95
    EXPECT_TRUE(IsColour(image, 90, 1, Qt::white));   // 100: its group is hidden

    // Levels hit within 10 px; the anchor levels' middles are handles only when selected.
    const float upper = 202.0f - 80.0f * 2.01f;
    EXPECT_EQ(view->HitTest(HIPoint{50, upper}), 1);
    view->SetSelected(true);
    EXPECT_EQ(view->HitTest(HIPoint{50, upper}), 3);
    EXPECT_EQ(view->HitTest(HIPoint{50, 202.0f - 20.0f * 2.01f}), 2);
    EXPECT_EQ(view->HitTest(HIPoint{80, upper}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{50, 0}), 0);   // only the hidden 100 is near
    EXPECT_TRUE(Bluish(Draw(*view), 50, 41));      // a selected study shows its handles
    EXPECT_FALSE(Bluish(Draw(*view, kChartDrawPrint), 50, 41));
}

TEST_F(ChartLineStudyViewTest, CycleHandlesAndVerticalLines)
{
    // Anchor at bar 2, period ending at bar 5, cycles at 2 (the anchor again), 8.
    auto cycle = Make<CChartVerticalLineStudyView>(Study(kCycleLines, {2, 5, 2, 8}));
    const QImage image = Draw(*cycle);
    EXPECT_TRUE(IsColour(image, 29, 20, Qt::red));
    EXPECT_TRUE(IsColour(image, 89, 20, Qt::red));
    EXPECT_TRUE(IsColour(image, 59, 20, Qt::white));   // the period line itself is a handle only
    EXPECT_LT(image.pixelColor(29, 102).lightness(), 90);   // the anchor handle: black
    EXPECT_TRUE(Bluish(image, 59, 102));                    // the period handle: blue
    EXPECT_EQ(cycle->HitTest(HIPoint{59, 102}), 2);
    EXPECT_EQ(cycle->HitTest(HIPoint{59, 20}), 0);
    EXPECT_EQ(cycle->HitTest(HIPoint{89, 20}), 1);

    // A vertical line at bar 1 with bar 3 first visible: neither drawn nor hit.
    auto off = Make<CChartVerticalLineStudyView>(Study(kVerticalLine, {1}), 3);
    const QImage none = Draw(*off);
    for (int x = 0; x < 100; ++x)
        EXPECT_TRUE(IsColour(none, x, 50, Qt::white)) << x;
    EXPECT_EQ(off->HitTest(HIPoint{9, 50}), 0);
}

TEST_F(ChartLineStudyViewTest, SlopedSameBarVerticalAndHandles)
{
    // Both anchors on bar 4 (x 49), at 30 and 70, extended: the full height of the range.
    CLineStudy study = Study(kTrendLine, {4, 4, 30, 70, 0, 30});
    study.flags.items = {1};
    study.dates.items = {kSunday20001231 + 4 * 86400u, kSunday20001231 + 4 * 86400u};
    auto view = Make<CChartSlopedLineStudyView>(study);
    EXPECT_EQ(view->HitTest(HIPoint{49, 100}), 0);   // not drawn yet
    const QImage image = Draw(*view);
    EXPECT_TRUE(IsColour(image, 49, 5, Qt::red));
    EXPECT_TRUE(IsColour(image, 49, 195, Qt::red));
    EXPECT_EQ(view->HitTest(HIPoint{49, 100}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{37, 133}), 2);   // 12 left of the handle at (49, 141), 8 above

    // Not extended: between the anchor prices only.
    study.flags.items = {0};
    view->SetLineStudy(study);
    const QImage between = Draw(*view);
    EXPECT_TRUE(IsColour(between, 49, 100, Qt::red));
    EXPECT_TRUE(IsColour(between, 49, 30, Qt::white));
}

TEST_F(ChartLineStudyViewTest, SelectedPictureKeptUntilTheStudyChanges)
{
    CLineStudy sloped = Study(kTrendLine, {2, 6, 30, 70, 10, 10});
    sloped.dates.items = {kSunday20001231 + 2 * 86400u, kSunday20001231 + 6 * 86400u};
    const std::vector<std::shared_ptr<CChartLineStudyBaseView>> views = {
        Make<CChartHorizontalLineStudyView>(Study(kFibonacciLines, {20, 80, 50, 35, 65, 5, 95, 100, 0}, 5)),
        Make<CChartVerticalLineStudyView>(Study(kCycleLines, {2, 5, 2, 8})),
        Make<CChartSlopedLineStudyView>(sloped),
    };
    for (size_t kind = 0; kind < views.size(); ++kind) {
        CChartLineStudyBaseView* view = views[kind].get();
        view->SetSelected(true);
        view->Hilite(1);
        const QImage first = Draw(*view);
        ASSERT_EQ(view->GetSelectionLayer().GetBuildCount(), 1) << kind;
        // Unchanged: the kept picture is painted again, pixel for pixel.
        EXPECT_EQ(Draw(*view), first) << kind;
        EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 1) << kind;
        // Bars laid out again in place are drawn afresh.
        positions.items[0] += 1;
        Draw(*view);
        EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 2) << kind;
        positions.items[0] -= 1;
        view->Hilite(0);
        Draw(*view);
        EXPECT_FALSE(view->GetSelectionLayer().IsKept()) << kind;
    }
}

TEST_F(ChartLineStudyViewTest, KeptPictureLeavesTheHitTestOfTheLastDraw)
{
    // Bar 2 at 30 to bar 6 at 70: (29, 141) to (69, 61) in the pane.
    CLineStudy study = Study(kTrendLine, {2, 6, 30, 70, 10, 10});
    study.dates.items = {kSunday20001231 + 2 * 86400u, kSunday20001231 + 6 * 86400u};
    auto view = Make<CChartSlopedLineStudyView>(study);
    view->SetSelected(true);
    view->Hilite(1);
    Draw(*view);
    Draw(*view);
    ASSERT_EQ(view->GetSelectionLayer().GetBuildCount(), 1);
    EXPECT_EQ(view->HitTest(HIPoint{49, 101}), 1);
    // Moved to bars 1..5: drawn afresh, and hit where it now is.
    study.derived.items[0] = BPrice::FromDouble(1);
    study.derived.items[1] = BPrice::FromDouble(5);
    view->SetLineStudy(study);
    Draw(*view);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 2);
    Draw(*view);
    EXPECT_EQ(view->GetSelectionLayer().GetBuildCount(), 2);
    EXPECT_EQ(view->HitTest(HIPoint{39, 101}), 1);
    EXPECT_EQ(view->HitTest(HIPoint{69, 61}), 0);
}

} // namespace
} // namespace vexil::test
