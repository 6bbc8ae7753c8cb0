// Headless runs that bring old saved charts, templates and suites into the
// current tree, read back with the chart documents' own readers.

#include "charts/CChartFile.h"
#include "charts/CChartSuiteDocRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/upgrade/UpgradeFixture.h"
#include "upgrade/CUpgradeRequestRec.h"

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// One old chart record, field by field at its record offsets: a raw reference with
// the ticker, the window (by default top 40, left 50, bottom 140, right 150), a white
// background, the panes given as (top, bottom), and the plots (pane, axis, old id,
// data bytes) with one trend line on the first pane.
struct OldPlot
{
    int16_t pane;
    int16_t id;
    std::vector<uint8_t> data;
};

ClassicBytes OldChartRecord(const std::string& ticker, const std::vector<std::pair<int16_t, int16_t>>& panes,
                            const std::vector<OldPlot>& plots, bool trendLine,
                            std::array<int16_t, 4> window = {40, 50, 140, 150})
{
    std::vector<uint8_t> fixed(7012, 0);   // record offsets 20..7031
    const auto poke = [&](int offset, int32_t v, int width) {
        for (int i = 0; i < width; ++i)
            fixed[size_t(offset - 20 + i)] = uint8_t(uint32_t(v) >> (8 * (width - 1 - i)));
    };
    poke(20, 1, 2);                                  // security type: stock
    for (int k = 0; k < 4; ++k)
        poke(22 + 2 * k, window[size_t(k)], 2);      // window top, left, bottom, right
    for (int k = 0; k < 3; ++k)
        poke(38 + 2 * k, 0xFFFF, 2);                 // background white
    poke(398, 1, 2);                                 // periodicity daily
    poke(480, int32_t(panes.size()), 2);             // pane count
    poke(482, int32_t(plots.size()), 2);             // plot count
    poke(486, trendLine ? 1 : 0, 2);                 // trend-line count
    for (size_t i = 0; i < panes.size(); ++i)
    {
        const int pane = 488 + 540 * int(i);
        poke(pane, panes[i].first, 2);
        poke(pane + 2, panes[i].second, 2);
        poke(pane + 304, 100, 4);                    // first axis: price multiplier 100
        poke(pane + 384, 100, 4);                    // second axis likewise
    }
    ClassicBytes f;
    f.Start('c').I16(-int16_t(ticker.size() + 1)).Str(ticker, ticker.size() + 1);
    f.b.insert(f.b.end(), fixed.begin(), fixed.end());
    for (const OldPlot& p : plots)
        f.I16(p.pane).I16(1).I16(p.id).I32(0).I32(0).Zeros(21);   // plot placement, axis 1
    if (trendLine)   // a trend line on pane 1, axis 1, from 12.50 to 13.00
        f.I16(1).I16(1).I16(1000).I16(0).I16(0).I16(0).I16(0).I16(0).I32(kDay1).I32(kDay2).Zeros(8)
            .I32(1250).I32(1300).Zeros(88);
    for (const OldPlot& p : plots)
        f.b.insert(f.b.end(), p.data.begin(), p.data.end());
    return f;
}

ClassicBytes OldSuite(const std::vector<ClassicBytes>& charts)
{
    ClassicBytes f;
    f.Start('s').I16(int16_t(charts.size()));
    for (size_t i = 0; i < charts.size(); ++i)
        f.I32(0);
    for (const ClassicBytes& chart : charts)
        f.b.insert(f.b.end(), chart.b.begin(), chart.b.end());
    return f;
}

class UpgradeChartTest : public UpgradeTest
{
protected:
    void SetUp() override
    {
        UpgradeTest::SetUp();
        RegisterAllIndicatorKinds();
    }

    fs::path SavedCharts() const { return Data() / "Vexil™ Saved Charts"; }

    static BVectorStream FileStream(const fs::path& path)
    {
        BFile file(path);
        StOpenForRead open(file);
        BVector<char> bytes(uint8_t(1));
        EXPECT_EQ(file.ReadAll(bytes), 0);
        BVectorStream stream;
        stream.SetData(bytes);
        return stream;
    }
    static CChartSuiteDocRec ReadSuite(const fs::path& path)
    {
        BFile file(path);
        CChartSuiteDocRec doc;
        doc.ReadFile(file);
        return doc;
    }
    static uint32_t CodeOf(const std::shared_ptr<CIndicator>& indicator)
    {
        return uint32_t(indicator->GetSpec()->identity.typeCode);
    }
};

TEST_F(UpgradeChartTest, ChartsTemplatesAndSuitesLandInTheirFolders)
{
    std::vector<uint8_t> bars(80, 0);
    bars[21] = 2;                            // bar style 2
    const ClassicBytes saved = OldChartRecord("acme", {{0, 6000}, {6000, 10000}},
                                              {{1, 1, bars}, {2, 187, std::vector<uint8_t>(78, 0)}}, true);
    WriteBytes(SavedCharts() / "Deep" / "ACME chart", saved.b);
    WriteBytes(Prefs() / "Templates" / "Plain",
               OldChartRecord("", {{0, 10000}}, {{1, 10, std::vector<uint8_t>(42, 0)}}, false).b);
    const ClassicBytes one = OldChartRecord("BETA", {{0, 10000}}, {{1, 10, std::vector<uint8_t>(42, 0)}}, false);
    WriteBytes(SavedCharts() / "Pair", OldSuite({one, one}).b);
    WriteBytes(SavedCharts() / "Empty", OldSuite({}).b);
    std::vector<ClassicBytes> row;
    for (int16_t i = 0; i < 5; ++i)
        row.push_back(OldChartRecord("R" + std::to_string(i), {{0, 10000}}, {{1, 10, std::vector<uint8_t>(42, 0)}},
                                     false, {0, int16_t(100 * i), 100, int16_t(100 * i + 100)}));
    WriteBytes(SavedCharts() / "Row", OldSuite(row).b);

    Run(1, ~uint32_t(kUpgradeSavedCharts | kUpgradeChartTemplates | kUpgradeChartSuites));
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{4, 0, 1}));
    const CDataFoldersRec& folders = GetDataFolders();

    // The saved chart: a window document of one chart.
    const CChartSuiteDocRec doc = ReadSuite(folders.charts / "Deep" / "ACME chart");
    EXPECT_EQ(doc.navigatorVisible, 0);
    EXPECT_EQ(doc.navigatorMode, 3);
    EXPECT_EQ(doc.navigatorSecType, 1);
    EXPECT_EQ(doc.layoutCode, FourCharCode("CL11"));
    ASSERT_EQ(doc.contents.GetCount(), 1);
    EXPECT_EQ(doc.contents[0].ticker.GetTicker().ToUTF8(), "ACME");
    ASSERT_EQ(doc.fileRecs.GetCount(), 1);
    const CChartWindowFileRec& rec = doc.fileRecs[0];
    EXPECT_EQ(rec.contentId, doc.contents[0].id);
    EXPECT_EQ(std::tuple(rec.hasImage, rec.hasDrawings, rec.hasXAxis), std::tuple(1, 1, 1));
    const Rect& window = doc.navigatorRec.windowBounds;
    EXPECT_EQ(window.left, 20);
    EXPECT_EQ(window.bottom - window.top, 212);
    EXPECT_EQ(window.right - window.left, 617);
    EXPECT_EQ(doc.navigatorRec.splitterLeft, -4886);
    EXPECT_EQ(doc.navigatorRec.viewContentIds.items, std::vector<int32_t>{doc.contents[0].id});
    EXPECT_GT(doc.syncTemplateStream.GetLength(), 0);

    CChartFile chart;
    rec.image->SetPosition(0);
    chart.StreamIn(*rec.image, kChartFileType, nullptr, false);
    ASSERT_EQ(chart.panes.GetCount(), 2);
    const CChartYAxisRec& price = *chart.panes[0]->axes[0];
    ASSERT_EQ(price.indicators.GetCount(), 1);
    EXPECT_EQ(CodeOf(price.indicators[0]), FourCharCode("Bars"));
    EXPECT_EQ(price.indicators[0]->GetSpec()->calcParams.longs[2], 1);
    ASSERT_EQ(price.lineStudies.GetCount(), 1);
    EXPECT_EQ(price.lineStudies[0]->typeCode, int32_t(FourCharCode("TrdL")));
    EXPECT_EQ(price.lineStudies[0]->prices[1], 13.0);
    ASSERT_EQ(chart.panes[1]->axes.GetCount(), 1);
    EXPECT_EQ(CodeOf(chart.panes[1]->axes[0]->indicators[0]), FourCharCode("RSIn"));

    // The template: its image and no selected item.
    BVectorStream templateStream = FileStream(folders.templates / "Plain");
    CChartFile plain;
    plain.StreamIn(templateStream, kChartTemplateFileType, nullptr, false);
    ASSERT_EQ(plain.panes.GetCount(), 1);
    EXPECT_EQ(CodeOf(plain.panes[0]->axes[0]->indicators[0]), FourCharCode("Clos"));
    EXPECT_EQ(templateStream.ReadLong(), 0);
    EXPECT_EQ(templateStream.ReadLong(), 0);

    // The suite of two identical windows: one cell, the second chart waits in the navigator.
    const CChartSuiteDocRec pair = ReadSuite(folders.charts / "Pair");
    EXPECT_EQ(pair.layoutCode, FourCharCode("CL11"));
    EXPECT_EQ(pair.navigatorVisible, 1);
    EXPECT_EQ(pair.navigatorSecType, 0);
    EXPECT_EQ(pair.contents.GetCount(), 2);
    EXPECT_EQ(pair.fileRecs.GetCount(), 2);
    EXPECT_EQ(pair.fileRecs[0].hasXAxis, 0);
    EXPECT_EQ(pair.navigatorRec.splitterLeft, 114);
    EXPECT_EQ(pair.navigatorRec.viewContentIds.items, std::vector<int32_t>{pair.contents[0].id});
    EXPECT_EQ(pair.syncTemplateStream.GetLength(), 0);

    // Five windows side by side: five of six cells filled, every content in view.
    const CChartSuiteDocRec five = ReadSuite(folders.charts / "Row");
    EXPECT_TRUE(five.layoutCode == FourCharCode("CL23") || five.layoutCode == FourCharCode("CL32"));
    EXPECT_EQ(five.navigatorVisible, 0);
    EXPECT_EQ(five.navigatorRec.splitterLeft, -4886);
    EXPECT_EQ(five.navigatorRec.viewContentIds.GetCount(), 5);
    EXPECT_EQ(five.navigatorRec.windowBounds.right - five.navigatorRec.windowBounds.left, 617);

    // A suite without charts is an error and leaves nothing behind.
    EXPECT_FALSE(fs::exists(folders.charts / "Empty"));
}

TEST_F(UpgradeChartTest, DamagedChartWritesNothingAndKeptDocumentsStay)
{
    ClassicBytes damaged = OldChartRecord("ACME", {{0, 10000}}, {{1, 10, std::vector<uint8_t>(42, 0)}}, false);
    damaged.b.resize(damaged.b.size() - 10);   // the plot data cut short
    WriteBytes(SavedCharts() / "Cut", damaged.b);
    WriteBytes(SavedCharts() / "Whole",
               OldChartRecord("ACME", {{0, 10000}}, {{1, 10, std::vector<uint8_t>(42, 0)}}, false).b);
    const uint32_t charts = ~uint32_t(kUpgradeSavedCharts);
    Run(1, charts);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{1, 0, 1}));
    EXPECT_FALSE(fs::exists(GetDataFolders().charts / "Cut"));
    const uint64_t fingerprint = ReadSuite(GetDataFolders().charts / "Whole").fingerprint;

    // Keeping current documents skips the chart; replacing keeps its fingerprint.
    Run(0, charts);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{0, 1, 1}));
    Run(1, charts);
    EXPECT_EQ(mCounts, (std::array<int32_t, 3>{1, 0, 1}));
    EXPECT_EQ(ReadSuite(GetDataFolders().charts / "Whole").fingerprint, fingerprint);
}

} // namespace
} // namespace vexil::test
