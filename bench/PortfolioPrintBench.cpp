// Printing a 5,000-row, 12-column portfolio (offscreen) into a PDF through the
// page loop, beside a plain loop that draws the same number of cell texts at
// fixed places on the same pages. Counter "ms_per_page" gives the time per page.
#include "bench/OffscreenBench.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioPrintLayout.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "ui/BNibRegistry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace vexil;

constexpr int32_t kRows = 5000;
constexpr int32_t kColumns = 12;

// The members are declared in the order they depend on each other: pdf is built from data.home, so
// data has to come first. The destructor's body runs before any member is destroyed, so the
// windows are closed while the data home is still there.
struct BenchEnvironment
{
    bench::OffscreenDataHome data{"portfolioprintbench"};
    CPortfolioWindow* window = nullptr;
    std::string pdf = (data.home / "out.pdf").string();

    BenchEnvironment()
    {
        RegisterFrameworkNibs();
        CPortfolioWindow::Register();
        window = new CPortfolioWindow(nullptr, true);
        std::vector<CTickerID> tickers;
        // The symbols run from T0 to T4999, all different.
        for (int32_t i = 0; i < kRows; ++i) {
            CTickerID id;
            id.Set(MakeTickerSymbol(BCFString::FromUTF8("T" + std::to_string(i))), 1);
            tickers.push_back(id);
        }
        window->AddRowsToWindow(tickers);
        const int32_t kinds[] = {kPortfolioKindRank, kPortfolioKindSecurityName, kPortfolioKindFileDates,
                                 kPortfolioKindChange, kPortfolioKindRange, kPortfolioKindVolume,
                                 kPortfolioKindAudit};
        // The loop stops at twelve columns. With seven kinds it makes at most seven calls, so the
        // new window must already show five columns or more for the count to reach twelve.
        for (int32_t kind : kinds) {
            if (window->GetBrowser().GetColumnCount() >= kColumns)
                break;
            int32_t slot = -1;
            window->AddColumnToWindow(CPortfolioColRec(kind, BCFString::FromUTF8("Column")), slot, nullptr, true);
        }
    }
    ~BenchEnvironment()
    {
        // Closing can leave objects waiting for a deferred delete, which Qt carries out only when
        // that event is delivered. No event loop runs here, so the next line delivers those events
        // by hand, for all receivers.
        BWindowController::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void SetUp(QPrinter& printer)
    {
        // Format and file name must be set before a painter begins on the printer, as Qt refuses
        // to change them while it is printing.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
    }
};

// Counters: the page count and the wall time per page in milliseconds.
void ReportPerPage(benchmark::State& state, std::chrono::steady_clock::time_point start, int32_t pages)
{
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["pages"] = pages;
    // Divides by iterations times pages: 600 ms over 3 iterations of 100 pages gives 2 ms. Both
    // factors are raised to at least 1, so a run without iterations or pages does not divide by
    // zero.
    state.counters["ms_per_page"] = elapsed / double(std::max<int64_t>(state.iterations(), 1) * std::max(pages, 1));
}

void BM_PrintPortfolioToPdf(benchmark::State& state)
{
    BenchEnvironment environment;
    QPrinter printer(QPrinter::ScreenResolution);
    environment.SetUp(printer);
    const PMPageFormat format{printer.pageLayout(), 100.0};
    // Counted before the clock starts, so this call is not in the time per page. The result also
    // sets the last page to print below.
    const int32_t pages = environment.window->GetPageCount(format);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        PMPrintSettings settings;
        settings.lastPage = pages;
        benchmark::DoNotOptimize(environment.window->PrintPages(printer, format, settings));
    }
    ReportPerPage(state, start, pages);
}
BENCHMARK(BM_PrintPortfolioToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells as fixed texts in a grid, no layout and no cell reading.
void BM_PlainGridToPdf(benchmark::State& state)
{
    BenchEnvironment environment;
    QPrinter printer(QPrinter::ScreenResolution);
    environment.SetUp(printer);
    const QRectF page = printer.pageLayout().paintRectPoints();
    const int32_t rowHeight = environment.window->GetBrowser().GetRowHeight();
    const int32_t rowsPerPage = CountPortfolioPrintRows(int32_t(page.height()), rowHeight);
    // With 5,000 rows and 12 columns this makes 60,000 texts a pass.
    const int32_t cells = environment.window->GetSheet().GetRowCount() * environment.window->GetBrowser().GetColumnCount();
    const double cellWidth = page.width() / 4;
    int32_t pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A painter begun on the printer starts a new document with its first page open. Each
        // iteration therefore writes the whole PDF again, and the page count restarts at 1.
        QPainter painter(&printer);
        pages = 1;
        for (int32_t cell = 0, row = 0, column = 0; cell < cells; ++cell) {
            painter.drawText(QRectF(column * cellWidth, 40 + row * rowHeight, cellWidth, rowHeight), "1,234.56");
            // Texts run four across, then one row down, below a 40-unit strip left free at the
            // top. The page turns as soon as its last row is full: with 40 rows a page, right
            // after the 160th text.
            if (++column == 4) {
                column = 0;
                if (++row == rowsPerPage) {
                    row = 0;
                    printer.newPage();
                    ++pages;
                }
            }
        }
        // Ended inside the loop, so that finishing the PDF counts in the measured time.
        painter.end();
    }
    ReportPerPage(state, start, pages);
}
BENCHMARK(BM_PlainGridToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
