// Charts following the formula documents their indicators use: a saved or renamed
// document keeps the chart's own settings, and every indicator whose formula calls
// documents is calculated again. Values are worked out by hand from the closes below.
#include "charts/ui/CChartView.h"

#include "bench/QuoteTreeGenerator.h"
#include "formula/FormulaDocuments.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartViewFixture.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Ten weekdays whose closes grow by 1, 2, 3, ... 9.
const std::vector<double> kStepCloses{10, 11, 13, 16, 20, 25, 31, 38, 46, 55};

class SavedIndicatorDocument : public BDocument
{
public:
    OSType GetKind() override { return FourCharCode("CstI"); }
};

class ChartViewFormulaDocumentsTest : public ChartViewFixture
{
protected:
    ChartViewFormulaDocumentsTest() { RegisterFormulaDocuments(); }
    ~ChartViewFormulaDocumentsTest() override
    {
        mView.reset();
        mSecond.reset();
        SetCustomIndicatorDocumentLoader(nullptr);
        SetFormulaDocumentReader(nullptr);
    }

    static CTickerID AddSteps()
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString("STEP"), 1);
        CQuoteFile file;
        file.spec.ticker = ticker;
        BDate day;
        day.SetDate(2024, 12, 2);   // a Monday
        for (size_t i = 0; i < kStepCloses.size(); ++i) {
            while (day.IsWeekend())
                day = BDate(day.GetSeconds() + BDate::kSecondsPerDay);
            CQuoteLineRec line;
            line.date = day.GetSeconds();
            line.open = line.high = line.low = line.close = BPrice::FromDouble(kStepCloses[i]);
            line.volume = BPrice::FromDouble(1000);
            file.lines.GetLines().items.push_back(line);
            day = BDate(day.GetSeconds() + BDate::kSecondsPerDay);
        }
        bench::AddListedQuoteFile(file);
        return ticker;
    }

    static fs::path SaveIndicator(const char* name, const char* formula)
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString::FromUTF8(formula));
        spec.SetDocumentName(BCFString::FromUTF8(name));
        BFile file(GetDataFolders().customIndicators, BCFString::FromUTF8(name));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
        return GetDataFolders().customIndicators / name;
    }

    // A chart of STEP with nothing but its price plot.
    std::shared_ptr<CChartView> NewChart(const CTickerID& ticker)
    {
        auto view = std::make_shared<CChartView>();
        view->SetChartSource(1, 5, &ticker, true, nullptr, nullptr, nullptr, nullptr);
        view->CreateAtFrame(HIRect{{0, 0}, {600, 400}}, &mParent, nullptr, 0, false, true, true);
        view->ApplySettingsToViews();
        return view;
    }

    // The indicator of the document, charted in a pane of its own, its inputs set as
    // the inspector sets them.
    static std::shared_ptr<CIndicator> Chart(CChartView& chart, OSType kind, const fs::path& document,
                                             const std::vector<double>& inputs)
    {
        CIndicatorIdentityRec identity;
        identity.typeCode = int32_t(kind);
        identity.folderSelector = kind == FourCharCode("CstI") ? kFolderCustomIndicator : kFolderTradingSystem;
        identity.fileRef.Adopt(NewAliasRecordHandle(document));
        bool ownTask = true;
        const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, &ownTask, nullptr);
        spec->RefreshFromFile();
        auto indicator = std::make_shared<CIndicator>(spec, ownTask, nullptr, chart.GetEventTarget(), true, false);
        chart.GetChart().AddIndicator(chart.GetQuoteSeries(), indicator, -1, -1, -1);
        chart.RebuildViews(-1, -1);
        chart.ApplySettingsToViews();
        // The first calculation takes the formula's inputs over; the inspector then
        // changes their values.
        WaitUntilCalculated(*indicator);
        if (!inputs.empty()) {
            const std::shared_ptr<CIndicatorSpec> edited = indicator->GetSpec()->Clone();
            for (size_t i = 0; i < inputs.size(); ++i)
                edited->calcParams.prices[int32_t(i)] = BPrice::FromDouble(inputs[i]);
            indicator->SetSpec(edited);
        }
        return indicator;
    }

    static void WaitUntilCalculated(const CIndicator& indicator)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.GetState() == kIndicatorComputed; }, 10000));
    }

    // The custom indicator's values at the last three bars.
    static std::vector<double> LastThree(const CIndicator& indicator)
    {
        WaitUntilCalculated(indicator);
        const CIndicatorData data = indicator.GetResultData(-1);
        std::vector<double> values;
        for (int32_t bar = data.GetCount() - 3; bar >= 0 && bar < data.GetCount(); ++bar)
            values.push_back(data.series[bar].GetField(32).Nearest());
        return values;
    }

    static std::vector<double> Units(const std::vector<double>& plain)
    {
        std::vector<double> units;
        for (double value : plain)
            units.push_back(BPrice::FromDouble(value).Nearest());
        return units;
    }

    // The bars on which the system holds a position.
    static int32_t BarsInTrade(const CIndicator& system)
    {
        WaitUntilCalculated(system);
        const CIndicatorData data = system.GetResultData(-1);
        int32_t bars = 0;
        for (int32_t bar = data.first; bar >= 0 && bar <= data.last; ++bar)
            bars += data.series[bar].close != 0.0 ? 1 : 0;
        return bars;
    }

    static double Input(const CIndicator& indicator, int32_t i)
    {
        return indicator.GetSpec()->calcParams.prices[i].GetDouble();
    }

    // As the application announces a saved custom indicator: its own save, then the
    // change of its database.
    static void AnnounceSaved(CChartView& chart, fs::path file)
    {
        SavedIndicatorDocument document;
        BCarbonEvent saved(kEventClassCRVN, kEventDocumentSaved);
        saved.SetPtrParam(kEventParamDirectObject, &file);
        saved.SetPtrParam(kEventParamDocument, &document);
        chart.DoApplicationEvent(saved, kEventDocumentSaved);
        AnnounceDatabase(chart, FourCharCode("InDB"));
    }

    // As the database window announces a rename: the new path, then the database.
    static void AnnounceRenamed(CChartView& chart, fs::path file)
    {
        BCarbonEvent renamed(kEventClassCRVN, FourCharCode("FBRn"));
        renamed.SetPtrParam(kEventParamDirectObject, &file);
        chart.DoApplicationEvent(renamed, FourCharCode("FBRn"));
        AnnounceDatabase(chart, FourCharCode("InDB"));
    }

    static void AnnounceDatabase(CChartView& chart, OSType kind)
    {
        BCarbonEvent event(kEventClassCRVN, kind);
        chart.DoApplicationEvent(event, kind);
    }

    std::shared_ptr<CChartView> mSecond;
};

TEST_F(ChartViewFormulaDocumentsTest, SavesAndRenamesKeepTheChartsInputsAndReachEveryCaller)
{
    const CTickerID ticker = AddSteps();
    const fs::path smMom = SaveIndicator("SmMom", "Len : 3; Dv : 2; Sum(C, Len) / Dv");
    const fs::path twiceX = SaveIndicator("TwiceX", "Lk : 3; Base := CustInd(\"SmMom\", Lk, 2); Base * 2");
    const fs::path upWhen = SaveIndicator("UpWhen", "C > 12");
    CTradingSystemRec rules;
    rules.SetRuleFormula(1, BCFString("CustInd(\"SmMom\", 2, 2) > 4000"));
    rules.SetRuleFormula(2, BCFString("C < 0"));
    rules.SetRuleType(3, kRuleNotUsed);
    rules.SetRuleType(4, kRuleNotUsed);
    BFile systemFile(GetDataFolders().tradingSystems, BCFString("Climb"));
    SaveTradingSystemDocument(systemFile, rules, CTradingSystemWindowStateRec());
    const fs::path system = GetDataFolders().tradingSystems / "Climb";

    mView = NewChart(ticker);
    CChartView& chart = *mView;
    const auto mom = Chart(chart, FourCharCode("CstI"), smMom, {2, 2});
    const auto twice = Chart(chart, FourCharCode("CstI"), twiceX, {2});
    const auto trades = Chart(chart, FourCharCode("TSPl"), system, {});
    // Sums of the last two closes, halved: (31 + 38) / 2, (38 + 46) / 2, (46 + 55) / 2.
    EXPECT_EQ(LastThree(*mom), Units({34.5, 42, 50.5}));
    EXPECT_EQ(LastThree(*twice), Units({69, 84, 101}));
    EXPECT_EQ(BarsInTrade(*trades), 0);

    // Another document saved: nothing of the chart's changes.
    AnnounceSaved(chart, upWhen);
    EXPECT_EQ(Input(*mom, 0), 2);
    EXPECT_EQ(Input(*twice, 0), 2);
    EXPECT_EQ(LastThree(*mom), Units({34.5, 42, 50.5}));

    // SmMom saved with a new formula: its inputs stay, it and its callers follow.
    SaveIndicator("SmMom", "Len : 3; Dv : 2; Sum(C, Len) * 100 / Dv");
    AnnounceSaved(chart, smMom);
    EXPECT_EQ(Input(*mom, 0), 2);
    EXPECT_EQ(Input(*mom, 1), 2);
    EXPECT_EQ(Input(*twice, 0), 2);
    EXPECT_EQ(LastThree(*mom), Units({3450, 4200, 5050}));
    EXPECT_EQ(LastThree(*twice), Units({6900, 8400, 10100}));
    // Over 4000 from the ninth bar on: in the market at its close and the tenth's.
    EXPECT_EQ(BarsInTrade(*trades), 2);

    // Renamed: SmMom keeps its values under the new name; callers of the old name get
    // zeros, on this chart and on a new one.
    const fs::path renamed = smMom.parent_path() / "SmoothMomentum";
    fs::rename(smMom, renamed);
    AnnounceRenamed(chart, renamed);
    EXPECT_EQ(mom->GetSpec()->displayParams.texts[0], BCFString("SmoothMomentum"));
    EXPECT_EQ(Input(*mom, 0), 2);
    EXPECT_EQ(LastThree(*mom), Units({3450, 4200, 5050}));
    EXPECT_EQ(LastThree(*twice), Units({0, 0, 0}));
    EXPECT_EQ(BarsInTrade(*trades), 0);
    mSecond = NewChart(ticker);
    EXPECT_EQ(BarsInTrade(*Chart(*mSecond, FourCharCode("TSPl"), system, {})), 0);
}

TEST_F(ChartViewFormulaDocumentsTest, AnIndicatorWhoseDocumentIsGoneKeepsItsOwnCopy)
{
    const CTickerID ticker = AddSteps();
    const fs::path smMom = SaveIndicator("SmMom", "Len : 3; Dv : 2; Sum(C, Len) / Dv");
    mView = NewChart(ticker);
    const auto mom = Chart(*mView, FourCharCode("CstI"), smMom, {2, 2});
    const std::vector<double> before = LastThree(*mom);
    const std::shared_ptr<CIndicatorSpec> spec = mom->GetSpec();

    // Deleted, and a document of the same name made anew elsewhere in the tree.
    fs::remove(smMom);
    fs::create_directories(smMom.parent_path() / "Other");
    CCustomIndicatorSpec other;
    other.SetFormulaText(BCFString("C * 1000"));
    other.SetDocumentName(BCFString("SmMom"));
    BFile file(smMom.parent_path() / "Other", BCFString("SmMom"));
    SaveCustomIndicatorDocument(file, other, CCustomIndicatorWindowStateRec());
    AnnounceDatabase(*mView, FourCharCode("InDB"));

    // Nothing new installed (a spec on a deleted file never compares equal, even to itself).
    EXPECT_EQ(mom->GetSpec(), spec);
    EXPECT_EQ(LastThree(*mom), before);
}

} // namespace
} // namespace vexil::test
