// Printing a chart window to PDF: one page for the current chart, one per content
// for the suite, and how a chart is fitted to the printable area.
#include "charts/ChartPrintGeometry.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>

namespace vexil::test {
namespace {

// Pages of a PDF file: its "/Type /Page" objects (not "/Pages").
int32_t CountPdfPages(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = pdf.readAll();
    int32_t pages = 0;
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1))
        if (bytes.mid(at + 11, 1) != "s")
            ++pages;
    return pages;
}

class ChartWindowPrintingTest : public ChartWindowTest
{
protected:
    ~ChartWindowPrintingTest() override { GetChartWindowPrefs() = CChartWindowPrefs(); }

    int32_t PrintToPdf(OSType mode, const std::string& name)
    {
        mWindow->SetPrintMode(mode);
        const QString file = QString::fromStdString(mEnvironment.ArtefactFile(name).string());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        PMPageFormat format;
        format.layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                                    QPageLayout::Point);
        PMPrintSettings settings;
        settings.lastPage = 9999;
        EXPECT_EQ(mWindow->PrintPages(printer, format, settings), 0);
        return CountPdfPages(file);
    }
};

TEST(ChartPrintGeometryTest, PlacementsOnThePrintableArea)
{
    // Kept as laid out: 400 x 300 on 500 x 700 is drawn 500 x 375.
    const ChartPrintPlacement kept = PlaceChartForPrinting(2, 500, 700, 1, 400, 300);
    EXPECT_FALSE(kept.relayout);
    EXPECT_DOUBLE_EQ(400 * kept.scaleX, 500);
    EXPECT_DOUBLE_EQ(300 * kept.scaleY, 375);
    // Taller than the area's proportions: full height, narrower.
    const ChartPrintPlacement tall = PlaceChartForPrinting(2, 500, 700, 1, 300, 600);
    EXPECT_DOUBLE_EQ(300 * tall.scaleX, 350);
    EXPECT_DOUBLE_EQ(600 * tall.scaleY, 700);
    // Laid out anew at a page scale of 50 %: twice the area, drawn at half.
    const ChartPrintPlacement anew = PlaceChartForPrinting(1, 500, 700, 2, 400, 300);
    EXPECT_TRUE(anew.relayout);
    EXPECT_EQ(anew.width, 1001);
    EXPECT_EQ(anew.height, 1401);
    EXPECT_DOUBLE_EQ(anew.scaleX, 0.5);
    // A chart without a size is not scaled.
    EXPECT_DOUBLE_EQ(PlaceChartForPrinting(2, 500, 700, 1, 0, 300).scaleX, 1);
}

TEST_F(ChartWindowPrintingTest, OnePageForTheChartOnePerContentForTheSuite)
{
    for (const char* name : {"EEEE", "FFFF", "GGGG"})
        bench::AddListedQuoteFile(bench::MakeQuoteFile(MakeTickerIDFromText(BCFString(name), 1), 2, uint32_t(name[0])));
    CChartWindow& window = OpenTwoByTwo(12);
    ASSERT_EQ(window.GetSuite().doc.contents.items.size(), 7u);
    EXPECT_EQ(window.GetPrintJobName(), BCFString("Dizaz Evidu: AAAA"));
    EXPECT_EQ(PrintToPdf(FourCharCode("prnt"), "chart.pdf"), 1);
    EXPECT_EQ(window.GetLastPrintFlags(), 3);   // white backgrounds in black and white

    // Seven contents in four cells: the three others through temporary charts that
    // are gone afterwards.
    std::vector<int32_t> shown;
    for (const CChartWindowChartViewRec& cell : window.GetSuite().chartViews)
        shown.push_back(cell.contentId);
    EXPECT_EQ(PrintToPdf(FourCharCode("PrSt"), "chart-suite.pdf"), 7);
    EXPECT_EQ(window.GetPrintJobName(), BCFString("Dizaz Evidu"));
    std::vector<int32_t> after;
    for (const CChartWindowChartViewRec& cell : window.GetSuite().chartViews)
        after.push_back(cell.contentId);
    EXPECT_EQ(after, shown);

    // Without white backgrounds the black-and-white preference does nothing.
    GetChartWindowPrefs().printAllBackgroundsWhite = false;
    PrintToPdf(FourCharCode("prnt"), "chart.pdf");
    EXPECT_EQ(window.GetLastPrintFlags(), 1);
}

} // namespace
} // namespace vexil::test
