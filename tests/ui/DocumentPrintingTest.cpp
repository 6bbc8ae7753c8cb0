/*
 * Runs a recording document through the page loop into a PDF file and checks which pages were
 * drawn, at what scale factor and where on the paper. The first test walks a table of page ranges
 * and scales. The second has a page throw in the middle of the job and checks that its code comes
 * back as the status, with no painter state left saved. In both, the finishing call must arrive
 * exactly once and the document must no longer count as printing.
 */
#include "ui/BPrintableDocument.h"

#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <filesystem>
#include <vector>

namespace vexil::test {

namespace fs = std::filesystem;

namespace {

// A document of a fixed page count that records what it was asked to draw.
class PagesDocument : public BPrintableDocument
{
public:
    int32_t GetPageCount(const PMPageFormat&) override { return pageCount; }
    // The page number and factor are recorded before the throw, so a failing page still shows up
    // in drawn, while origin, below and pageRect keep their earlier values.
    OSStatus DrawPage(QPainter& context, const QRectF& page, double scaleFactor, int32_t pageNumber) override
    {
        drawn.push_back(pageNumber);
        factors.push_back(scaleFactor);
        if (pageNumber == throwOnPage)
            BException::Throw(kThrownCode);
        // The origin is the printable area's top left, in points, y downwards.
        origin = context.transform().map(QPointF(0, 0));
        // A second point 10 units down shows the direction and size of the y axis: with the origin
        // at (36, 24) it must map to (36, 34).
        below = context.transform().map(QPointF(0, 10));
        pageRect = page;
        return 0;
    }
    void PrintingFinished() override { ++done; }

    static constexpr OSStatus kThrownCode = -108;
    int32_t pageCount = 0;
    int32_t throwOnPage = 0;
    std::vector<int32_t> drawn;
    std::vector<double> factors;
    QPointF origin;
    QPointF below;
    QRectF pageRect;
    int32_t done = 0;
};

class DocumentPrintingTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
    }
};

TEST_F(DocumentPrintingTest, PageLoopToPdf)
{
    struct Case
    {
        int32_t count, first, last;
        double scale;
        std::vector<int32_t> drawn;
        int32_t lastAfter;
        double factor;
    };
    // Scale is a percentage and the expected factor its inverse: 50 gives 100 / 50 = 2.0. A last
    // page of 5 in a 3-page document comes back in the settings as 3.
    const Case cases[] = {
        {3, 1, 5, 100, {1, 2, 3}, 3, 1.0},   // the range is cut to the page count
        {3, 2, 2, 100, {2}, 2, 1.0},
        {3, 5, 9, 100, {}, 3, 0},            // a first page beyond the count draws nothing
        {1, 1, 1, 0, {1}, 1, 1.0},           // no scale prints at 1.0
        {1, 1, 1, 50, {1}, 1, 2.0},
    };
    const fs::path pdf = fs::path(std::getenv("XDG_DATA_HOME")) / "out.pdf";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.first << "-" << c.last << " " << c.scale);
        // Removed first, so that finding the file afterwards proves this case wrote it.
        fs::remove(pdf);
        PagesDocument document;
        document.pageCount = c.count;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        // At 72 dots per inch a device unit is a point, so the mapped origin can be compared
        // directly with the page margins.
        printer.setResolution(72);
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 24, 36, 24));
        PMPrintSettings settings{c.first, c.last, BCFString("job")};
        EXPECT_EQ(document.PrintPages(printer, PMPageFormat{layout, c.scale}, settings), 0);
        EXPECT_EQ(document.drawn, c.drawn);
        EXPECT_EQ(settings.lastPage, c.lastAfter);
        for (double factor : document.factors)
            EXPECT_DOUBLE_EQ(factor, c.factor);
        // The document was begun and ended even when no page was drawn.
        EXPECT_TRUE(fs::exists(pdf));
        EXPECT_EQ(document.done, 1);
        EXPECT_FALSE(document.IsPrinting());
        if (!c.drawn.empty())
        {
            EXPECT_EQ(document.origin, QPointF(36, 24));
            EXPECT_EQ(document.below, QPointF(36, 34));
            EXPECT_EQ(document.pageRect, layout.paintRectPoints());
        }
    }
}

// Qt warns when a painter ends with saved states left over.
std::vector<QString> g_Warnings;

void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_Warnings.push_back(message);
}

TEST_F(DocumentPrintingTest, ThrowingPageLeavesNoSavedState)
{
    const fs::path pdf = fs::path(std::getenv("XDG_DATA_HOME")) / "throw.pdf";
    PagesDocument document;
    document.pageCount = 3;
    document.throwOnPage = 2;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    PMPrintSettings settings{1, 3, BCFString("job")};
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    g_Warnings.clear();
    // The handler is process-wide, so it is swapped in just around the print call and the previous
    // one is put back before the checks.
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    const OSStatus status = document.PrintPages(printer, PMPageFormat{layout, 100}, settings);
    qInstallMessageHandler(previous);
    EXPECT_EQ(status, PagesDocument::kThrownCode);
    // Page 2 is recorded and then throws, and page 3 is never started.
    EXPECT_EQ(document.drawn, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(document.done, 1);
    EXPECT_FALSE(document.IsPrinting());
    for (const QString& warning : g_Warnings)
        EXPECT_FALSE(warning.contains(QLatin1String("saved states"))) << warning.toStdString();
}

} // namespace
} // namespace vexil::test
