/*
 * Checks what a chart view writes to a stream and what it takes back, as a full chart image or as
 * a template. The views are never created on screen; a chart is built in memory, streamed out,
 * rewound and read into another view. A full image brings back indicators and selection, while a
 * template passes on its date axis and drawings only as its stored options say. Unreadable data is
 * handled in two ways: an image leaves an empty chart of the ticker, a template leaves the chart
 * as it was. The last test covers removing drawing actions from the undo list.
 */
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/LineStudyFactory.h"
#include "foundation/BAction.h"
#include "foundation/BVectorStream.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "tests/charts/ui/ChartViewFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexil::test {
namespace {

class ChartViewSourcesTest : public ChartViewFixture
{
protected:
    // A chart of the walk with Bars in pane 0 and an RSI pane, not shown.
    static std::shared_ptr<CChartView> MakeChart(const CTickerID& ticker)
    {
        // A view that is never created gets no default Bars plot, so Bars is inserted by hand
        // along with the RSI.
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        for (const int32_t code : {FourCharCode("Bars"), FourCharCode("RSIn")})
            view->GetChart().InsertIndicator(CreateDefaultIndicator(IdentityOf(code), nullptr, true), -1, -1, -1);
        return view;
    }

    // Lists the type codes by pane, then axis, then indicator. Equal lists mean the same
    // indicators in the same order, though not where one pane ends and the next begins.
    static std::vector<int32_t> Codes(const CChartView& view)
    {
        std::vector<int32_t> codes;
        for (const auto& pane : view.GetChart().panes)
            for (const auto& axis : pane->axes)
                for (const auto& indicator : axis->indicators)
                    codes.push_back(indicator->GetSpec()->identity.typeCode);
        return codes;
    }

    static int32_t StudyCount(const CChartView& view)
    {
        int32_t count = 0;
        for (const auto& pane : view.GetChart().panes)
            for (const auto& axis : pane->axes)
                count += axis->lineStudies.size();
        return count;
    }

    // Adds to the first axis of pane 0, so the view must already have an indicator there.
    static void AddTrendLine(CChartView& view)
    {
        view.GetChart().InsertLineStudy(CreateLineStudy(FourCharCode("TrdL"), nullptr, nullptr, nullptr, false), 0,
                                        0, -1);
    }
};

TEST_F(ChartViewSourcesTest, AChartImageComesBackWithItsSelection)
{
    const CTickerID ticker = AddWalk();
    const auto saved = MakeChart(ticker);
    saved->SetSelection(kChartSelectPane, 1, false);
    BVectorStream stream;
    saved->StreamOutChart(stream);

    auto read = std::make_shared<CChartView>();
    // Writing leaves the position at the end, so reading without this would find no data.
    stream.Rewind();
    EXPECT_TRUE(read->SetChartSourceFromImage(1, 5, stream, true, &ticker));
    EXPECT_EQ(Codes(*read), Codes(*saved));
    EXPECT_EQ(read->GetSelectionKind(), kChartSelectPane);
    EXPECT_EQ(read->GetSelectionId(), 1);
    // The image is read into a fresh view, so these quotes show that the ticker was loaded again
    // as well.
    EXPECT_GT(read->GetQuoteSeries().GetCount(), 2500);
}

// Four bytes that are no chart image. The call reports failure, yet the view is left usable: no
// panes, no selection and the ticker that was passed in.
TEST_F(ChartViewSourcesTest, AnUnreadableImageLeavesAnEmptyChartOfTheTicker)
{
    const CTickerID ticker = AddWalk();
    BVectorStream garbage;
    garbage.WriteLong(12345);
    garbage.Rewind();
    auto view = std::make_shared<CChartView>();
    EXPECT_FALSE(view->SetChartSourceFromImage(1, 5, garbage, true, &ticker));
    EXPECT_EQ(view->GetChart().panes.size(), 0);
    EXPECT_EQ(view->GetChart().ticker, ticker);
    EXPECT_EQ(view->GetSelectionKind(), 0);
}

// The options are set only on the source, so they must travel inside the template. The chart that
// receives it has its own spacing and number of lines, which shows whose values won.
TEST_F(ChartViewSourcesTest, TemplateOptionsChooseTheDateAxisAndTheDrawingsThatStay)
{
    const CTickerID ticker = AddWalk();
    struct Case
    {
        uint8_t options;
        int16_t spacing;   // the chart's 3 or the template's 7
        int32_t studies;   // the template's trend line, or the chart's own two
    };
    // The two options act independently. With 0 the chart keeps its spacing of 3 and its two
    // lines; with both set it takes the template's spacing of 7 and its single line.
    const Case cases[] = {{0, 3, 2}, {kTemplateKeepsDateAxis, 7, 2}, {kTemplateKeepsDrawings, 3, 1},
                          {kTemplateKeepsDateAxis | kTemplateKeepsDrawings, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.options));
        const auto source = MakeChart(ticker);
        source->GetChart().xAxis.barSpacing = 7;
        source->GetChart().specs.templateOptions = c.options;
        AddTrendLine(*source);
        BVectorStream image;
        source->StreamOutTemplate(image);

        const auto chart = MakeChart(ticker);
        chart->GetChart().xAxis.barSpacing = 3;
        // Two lines here against one in the template, so the count alone tells which drawings
        // stayed.
        AddTrendLine(*chart);
        AddTrendLine(*chart);
        image.Rewind();
        ASSERT_TRUE(chart->ApplyTemplateImage(image, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(chart->GetChart().xAxis.barSpacing, c.spacing);
        EXPECT_EQ(StudyCount(*chart), c.studies);
        EXPECT_EQ(chart->GetChart().ticker, ticker);
    }
}

// A template must be read completely before anything in the chart is replaced; otherwise the half
// that parses would already have changed the indicators or the selection.
TEST_F(ChartViewSourcesTest, AFailedTemplateLeavesTheChartIntact)
{
    const CTickerID ticker = AddWalk();
    const auto chart = MakeChart(ticker);
    chart->SetSelection(kChartSelectDateAxis, 0, false);
    const std::vector<int32_t> before = Codes(*chart);
    BVectorStream cut;
    chart->StreamOutTemplate(cut);
    BVectorStream broken;
    // Copies the first half of a valid template, so reading starts well and fails partway.
    broken.WriteBytes(cut.GetData().items.data(), int32_t(cut.GetData().items.size() / 2));
    broken.Rewind();
    EXPECT_FALSE(chart->ApplyTemplateImage(broken, true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(Codes(*chart), before);
    EXPECT_EQ(chart->GetSelectionKind(), kChartSelectDateAxis);
}

// The two true arguments leave out the drawings and the options, although the chart has both.
// Reading into a fresh view makes sure that anything found there came from the stream.
TEST_F(ChartViewSourcesTest, ATemplateWithoutDrawingsOrOptionsWritesNeither)
{
    const CTickerID ticker = AddWalk();
    const auto chart = MakeChart(ticker);
    chart->GetChart().specs.templateOptions = kTemplateKeepsDateAxis | kTemplateKeepsDrawings;
    AddTrendLine(*chart);
    BVectorStream plain;
    chart->StreamOutTemplate(plain, true, true);
    plain.Rewind();
    auto read = std::make_shared<CChartView>();
    ASSERT_TRUE(read->ApplyTemplateImage(plain, false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(read->GetChart().specs.templateOptions, 0);
    EXPECT_EQ(StudyCount(*read), 0);
    // The chart keeps its own options.
    EXPECT_EQ(chart->GetChart().specs.templateOptions, kTemplateKeepsDateAxis | kTemplateKeepsDrawings);
}

// An action that has only a type code, for tests that sort actions by it. The array of 5 accepts
// four characters and the terminator, so a literal of another length does not compile.
class CodedAction : public BAction
{
public:
    explicit CodedAction(const char (&code)[5]) : BAction(FourCharCode(code)) {}
    BCFString GetName() const override { return BCFString("x"); }
    void DoAction() override {}
    void UndoAction() override {}
};

// The drawing actions 'LSAd' and 'TxtA' stand between and after the others, so their removal has
// to close a gap. The current index counts from zero: two of the entries at or before 3 are
// dropped, and 3 - 2 = 1 is the place of 'PnSz'.
TEST_F(ChartViewSourcesTest, DroppingDrawingActionsKeepsTheOthersAndTheirPlace)
{
    auto view = std::make_shared<CChartView>();
    CChartFile& chart = view->GetChart();
    chart.GetActions().items = {new CodedAction("Body"), new CodedAction("LSAd"), new CodedAction("PnSz"),
                                new CodedAction("TxtA")};
    chart.SetCurrentIndex(3);
    view->DropDrawingActions();
    ASSERT_EQ(chart.GetActions().size(), 2);
    EXPECT_EQ(chart.GetActions().items[0]->GetTypeCode(), FourCharCode("Body"));
    EXPECT_EQ(chart.GetActions().items[1]->GetTypeCode(), FourCharCode("PnSz"));
    EXPECT_EQ(chart.GetCurrentIndex(), 1);
}

} // namespace
} // namespace vexil::test
