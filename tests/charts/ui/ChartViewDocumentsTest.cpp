// A system-test chart following its trading-system document: a save recalculates the
// system's plots, a rename only renames them.
#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "foundation/AliasRecord.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// A saved document of a window kind, without its window.
class SavedDocument : public BDocument
{
public:
    explicit SavedDocument(OSType kind) : mKind(kind) {}
    OSType GetKind() override { return mKind; }

private:
    OSType mKind;
};

class ChartViewDocumentsTest : public ChartViewFixture
{
protected:
    // A system-test chart of the walk on the document "Crossover".
    CChartView& MakeSystemChart()
    {
        mDocument = mEnvironment.Root() / "Crossover";
        std::ofstream(mDocument) << "system";
        const StHandle alias(vexil::NewAliasRecordHandle(mDocument), false);
        const CTickerID ticker = AddWalk();
        BVector<BPrice> values;
        CSystemTestAcctgRec equity;
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, &alias, &values, &equity);
        CChartView& chart = Create(view, 600, 400);
        // Drawing waits for the systems' first runs, which would otherwise take their
        // results (and the document's name) over while a test looks.
        Render(600, 400, Qt::white, [&chart](StCGContext& context) { chart.DrawIntoContext(context, 0); });
        return chart;
    }

    // The system plot, then the equity line.
    static std::vector<std::shared_ptr<CIndicatorSpec>> SystemSpecs(const CChartView& chart)
    {
        const auto& panes = chart.GetChart().panes.items;
        return {panes[0]->axes.items[0]->indicators.items[1]->GetSpec(),
                panes[1]->axes.items[0]->indicators.items[0]->GetSpec()};
    }

    static void Send(CChartView& chart, OSType kind, fs::path file, BDocument* document)
    {
        BCarbonEvent event(kEventClassCRVN, kind);
        event.SetPtrParam(kEventParamDirectObject, &file);
        if (document != nullptr)
            event.SetPtrParam(kEventParamDocument, document);
        EXPECT_EQ(chart.DoApplicationEvent(event, kind), kEventNotHandledErr);
    }

    fs::path mDocument;
};

TEST_F(ChartViewDocumentsTest, ASavedSystemRecalculatesEveryPlotOfIt)
{
    CChartView& chart = MakeSystemChart();
    const auto before = SystemSpecs(chart);
    SavedDocument other(FourCharCode("Othr"));
    Send(chart, kEventDocumentSaved, mDocument, &other);
    for (size_t i = 0; i < 2; ++i)   // not a formula document: untouched
        EXPECT_FALSE(SystemSpecs(chart)[i]->CalcParamsDiffer(*before[i])) << i;

    SavedDocument system(FourCharCode("TrSy"));
    Send(chart, kEventDocumentSaved, mDocument, &system);
    const auto after = SystemSpecs(chart);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(after[i]->CalcParamsDiffer(*before[i])) << i;
        EXPECT_EQ(after[i]->calcParams.longs[0], before[i]->calcParams.longs[0] + 1) << i;
    }
}

TEST_F(ChartViewDocumentsTest, ARenamedSystemIsRenamedWithoutRecalculating)
{
    CChartView& chart = MakeSystemChart();
    const auto before = SystemSpecs(chart);
    const fs::path renamed = mDocument.parent_path() / "Breakout";
    fs::rename(mDocument, renamed);
    Send(chart, FourCharCode("FBRn"), renamed, nullptr);
    const auto after = SystemSpecs(chart);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i]->displayParams.texts[0], BCFString("Breakout")) << i;
        EXPECT_FALSE(after[i]->CalcParamsDiffer(*before[i])) << i;
    }
    EXPECT_EQ(ResolveAliasToFSRef(after[0]->identity.fileRef.Get()), renamed);
}

} // namespace
} // namespace vexil::test
