// Page Setup and Print from the File menu of the window in front, to a PDF file, read
// back as a reader of the file sees it: the page size from the file, and pictures
// of the pages drawn by poppler (pdftoppm).
#include "app/ApplicationParts.h"
#include "bench/QuoteTreeGenerator.h"
#include "charts/CChartSuiteDocRec.h"
#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowOpeners.h"
#include "charts/ui/CChartWindow.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "indicators/CSystemTestItemRec.h"
#include "portfolio/PortfolioPrintLayout.h"
#include "portfolio/ui/CPortfolioWindow.h"
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/SystemTestChartOpener.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/OffscreenScreenTestSupport.h"
#include "tests/ui/PdfPages.h"
#include "ui/BPageSetupSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 72;   // a pixel of the pictures is a point of the page

class PrintingTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
    }

    // The File menu item of the window, opened as a user opens it, enabled, chosen.
    static void Choose(BWindowController& window, const char* item)
    {
        QWidget* widget = window.GetWindowRef();
        widget->raise();
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        auto* bar = widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* action = OpenMenuAndFind(*bar, "File", item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        BarMenu(*bar, "File")->hide();
        action->trigger();
        QCoreApplication::processEvents();
    }

    static BPageSetupSheet* ShownSheet()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* sheet = dynamic_cast<BPageSetupSheet*>(w); sheet != nullptr && sheet->isVisible())
                return sheet;
        return nullptr;
    }

    static void Retype(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    // Page Setup: landscape, with half-inch margins all round.
    static void SetUpLandscape(BWindowController& window)
    {
        ASSERT_NO_FATAL_FAILURE(Choose(window, "Page Setup..."));
        BPageSetupSheet* sheet = ShownSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
        for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            Retype(sheet->findChild<QDoubleSpinBox*>(QLatin1String(side)), QStringLiteral("12.7"));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        FlushDeferredDeletes();
        EXPECT_EQ(ShownSheet(), nullptr);
    }

    // The print item chosen, the file named in the print dialog, Print pressed.
    QString PrintTo(BWindowController& window, const char* item, const std::string& name)
    {
        const QString file = QString::fromStdString(Environment().ArtefactFile(name).string());
        QFile::remove(file);
        Choose(window, item);
        QPrintDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d != nullptr && d->isVisible())
                dialog = d;
        EXPECT_NE(dialog, nullptr) << item;
        if (dialog == nullptr)
            return file;
        Retype(dialog->findChild<QLineEdit*>(QStringLiteral("filename")), file);
        QTest::keyClick(dialog, Qt::Key_Return);
        FlushDeferredDeletes();
        return file;
    }

    // Each page of the file drawn, kept beside it as a picture, and its ink lying
    // within the page format's margins, as far from the left edge as from the right.
    void ExpectWithinMargins(const QString& file, int pages, const QMarginsF& margins, const char* what)
    {
        ASSERT_EQ(int(PdfPageSizes(file).size()), pages) << what;
        for (int page = 1; page <= pages; ++page) {
            const QImage picture = RenderPdfPage(file, page, kDpi);
            ASSERT_FALSE(picture.isNull()) << what << ": pdftoppm drew nothing (scripts/deps installs poppler-utils)";
            picture.save(file.left(file.size() - 4) + QStringLiteral("-%1.png").arg(page));
            const QRect ink = InkBounds(picture);
            ASSERT_FALSE(ink.isEmpty()) << what;
            const int right = picture.width() - 1 - ink.right();
            const int bottom = picture.height() - 1 - ink.bottom();
            SCOPED_TRACE(testing::Message() << what << " page " << page << ": ink " << ink.left() << ", "
                                            << ink.top() << " to " << ink.right() << ", " << ink.bottom() << " on "
                                            << picture.width() << " x " << picture.height());
            EXPECT_NEAR(ink.left(), margins.left(), 2);
            EXPECT_NEAR(ink.top(), margins.top(), 2);
            EXPECT_NEAR(right, margins.right(), 2);
            EXPECT_NEAR(bottom, margins.bottom(), 2);
        }
    }

    static CTickerID ListedStock(const char* name)
    {
        const CTickerID ticker = MakeTickerIDFromText(BCFString(name), 1);
        bench::AddListedQuoteFile(bench::MakeQuoteFile(ticker, 1, uint32_t(name[0])));
        return ticker;
    }

    static CChartWindow* OnlyChartWindow()
    {
        const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
        return windows.size() == 1u ? static_cast<CChartWindow*>(windows.front()) : nullptr;
    }
};

TEST_F(PrintingTest, ALandscapeChartAndItsSuitePrintWithinEqualMargins)
{
    const CTickerID first = ListedStock("AAAA");
    ListedStock("BBBB");
    GetChartWindowPrefs().navigatorMode = 1;
    GetChartWindowPrefs().navigatorSecType = 1;
    ASSERT_TRUE(OpenChartForTicker(first, -1));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetSuite().doc.contents.items.size(), 2u);

    ASSERT_NO_FATAL_FAILURE(SetUpLandscape(*window));
    const PMPageFormat format = window->GetPageFormat();
    ASSERT_EQ(format.layout.orientation(), QPageLayout::Landscape);
    const QMarginsF margins = format.layout.margins(QPageLayout::Point);
    EXPECT_NEAR(margins.left(), 36, 0.1);

    const QString chart = PrintTo(*window, "Print Chart...", "printed-chart.pdf");
    const std::vector<QSizeF> pages = PdfPageSizes(chart);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height()) << "the page lies on its side";
    EXPECT_EQ(pages[0], format.layout.fullRectPoints().size());
    ExpectWithinMargins(chart, 1, margins, "the chart");

    const QString suite = PrintTo(*window, "Print Suite", "printed-chart-suite.pdf");
    ExpectWithinMargins(suite, 2, margins, "the suite");
    window->SetModified(false);
}

TEST_F(PrintingTest, ASystemTestResultChartPrintsWithinEqualMargins)
{
    ListedStock("CCCC");
    const fs::path system = Environment().Root() / "Dip Buyer";
    std::ofstream(system) << "system";
    CSystemTestSpecRec spec;
    spec.Scope.Ticker = MakeTickerIDFromText(BCFString("CCCC"), 1);
    spec.TradingSystemFileRef = StHandle(NewAliasRecordHandle(system), false);
    ASSERT_TRUE(OpenSystemTestChart(MakeSystemTestChartRequest(spec, CSystemTestItemRec())));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    // The page format a new window prints on, as it comes.
    const QMarginsF margins = window->GetPageFormat().layout.margins(QPageLayout::Point);
    const QString file = PrintTo(*window, "Print Chart...", "printed-system-test-chart.pdf");
    ExpectWithinMargins(file, 1, margins, "the system test's chart");
    window->SetModified(false);
}

TEST_F(PrintingTest, ALandscapePortfolioPrintsItsColumnsApart)
{
    CPortfolioWindow* window =
        CPortfolioWindow::NewWithTickers({KnownPortfolioTicker("SAA"), KnownPortfolioTicker("BBB")});
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpLandscape(*window));
    const QString file = PrintTo(*window, "Print...", "printed-portfolio.pdf");
    const std::vector<QSizeF> pages = PdfPageSizes(file);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height()) << "the page lies on its side";

    const QImage picture = RenderPdfPage(file, 1, kDpi);
    ASSERT_FALSE(picture.isNull()) << "pdftoppm drew nothing (scripts/deps installs poppler-utils)";
    picture.save(file.left(file.size() - 4) + QStringLiteral("-1.png"));
    // No text ink within two points of a border between columns, titles and rows; a
    // rule across the page (dark on both sides of the border) is not text.
    const QMarginsF margins = window->GetPageFormat().layout.margins(QPageLayout::Point);
    TVectorBrowser<CPortfolioWindowRowRec>& list = window->GetBrowser();
    const int top = int(margins.top()) + 40;
    const int bottom = top + (window->GetSheet().GetRowCount() + 1) * list.GetRowHeight();
    int border = int(margins.left());
    for (int32_t column = 0; column + 1 < int32_t(list.GetColumnCount()); ++column) {
        border += list.GetColumnWidth(column);
        for (int y = top; y < bottom; ++y) {
            const bool rule = qGray(picture.pixel(border - 6, y)) < 200 && qGray(picture.pixel(border + 6, y)) < 200;
            for (int x = border - 2; x <= border + 1 && !rule; ++x)
                EXPECT_GE(qGray(picture.pixel(x, y)), 128) << "text on the border after column " << column;
        }
    }
    window->SetModified(false);
}

// A chart's page setup is kept with its suite: Letter, landscape and 50 % come back
// when the suite is opened again, and its print is a landscape Letter page. A suite
// stored without a page format opens with the default one.
TEST_F(PrintingTest, AChartSuiteKeepsItsPageSetup)
{
    ASSERT_TRUE(OpenChartForTicker(ListedStock("AAAA"), -1));
    CChartWindow* window = OnlyChartWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(*window, "Page Setup..."));
    BPageSetupSheet* sheet = ShownSheet();
    ASSERT_NE(sheet, nullptr);
    auto* paper = sheet->findChild<QComboBox*>(QStringLiteral("paperSize"));
    paper->setFocus();
    QTest::keyClicks(paper, "Letter");
    ASSERT_EQ(paper->currentText(), QPageSize(QPageSize::Letter).name());
    QTest::mouseClick(sheet->findChild<QRadioButton*>(QStringLiteral("landscape")), Qt::LeftButton);
    Retype(sheet->findChild<QSpinBox*>(QStringLiteral("scale")), QStringLiteral("50"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    FlushDeferredDeletes();
    const fs::path folder = Environment().Root();
    ASSERT_TRUE(window->SaveSuiteAs(BCFString("Kept"), folder));
    window->GetWindowRef()->close();
    FlushDeferredDeletes();
    ASSERT_EQ(OnlyChartWindow(), nullptr);

    // The same suite with the page format an older suite holds: none (the count -1).
    {
        BFile kept(folder / "Kept");
        CChartSuiteDocRec doc;
        doc.ReadFile(kept);
        EXPECT_FALSE(doc.pageFormat.IsNull());
        doc.pageFormat = StHandle();
        BFile older(folder, BCFString("Older"));
        doc.WriteFile(older);
    }
    struct Case
    {
        const char* suite;
        QPageSize paper;
        bool landscape;
        int scale;
        const char* printed;   // pdfinfo's page size
    } cases[] = {
        {"Kept", QPageSize(QPageSize::Letter), true, 50, "792 x 612 pts (letter)"},
        {"Older", QPrinter().pageLayout().pageSize(), false, 100, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.suite);
        CChartWindow* reopened = CChartWindow::OpenFile(folder / c.suite);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NO_FATAL_FAILURE(Choose(*reopened, "Page Setup..."));
        sheet = ShownSheet();
        ASSERT_NE(sheet, nullptr);
        SaveWidgetPicture(sheet, Environment().ArtefactFile(std::string("page-setup-") + c.suite + ".png"));
        EXPECT_EQ(sheet->findChild<QComboBox*>(QStringLiteral("paperSize"))->currentText(), c.paper.name());
        EXPECT_EQ(sheet->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked(), c.landscape);
        EXPECT_EQ(sheet->findChild<QSpinBox*>(QStringLiteral("scale"))->value(), c.scale);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        FlushDeferredDeletes();
        if (c.printed != nullptr)
        {
            const QString file = PrintTo(*reopened, "Print Chart...", "printed-kept-suite.pdf");
            EXPECT_EQ(PdfInfoPageSize(file), QLatin1String(c.printed));
        }
        reopened->SetModified(false);
        reopened->GetWindowRef()->close();
        FlushDeferredDeletes();
    }
}

// The size a word of the pinned font was printed at, read from its height on paper.
double PrintedSize(const PdfWord& word)
{
    QFont font;
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    return word.box.height() * 1000 / (metrics.ascent() + metrics.descent());
}

// Printed text has its point size on paper whatever the screen's resolution: a
// portfolio's rows at 11 pt and its page numbers at 9 pt, as many rows a page as
// fit, and a chart's text at its own sizes (heading 12, scales 11, periodicity 10).
// Here on a screen of 96 dpi, and again in a process whose screen has 144 dpi.
class PrintedTypeTest : public PrintingTest, public testing::WithParamInterface<OffscreenScreen>
{
};

TEST_P(PrintedTypeTest, TextHasItsPointSizesOnPaper)
{
    if (!RunHereOrOnScreen(GetParam()))
        return;
    std::vector<CTickerID> tickers;
    for (int i = 0; i < 64; ++i)
        tickers.push_back(KnownPortfolioTicker((std::string("P") + char('A' + i / 26) + char('A' + i % 26)).c_str()));
    CPortfolioWindow* portfolio = CPortfolioWindow::NewWithTickers(tickers);
    ASSERT_NE(portfolio, nullptr);
    const QString file = PrintTo(*portfolio, "Print...", "printed-type-sizes-portfolio.pdf");
    const QRectF page = portfolio->GetPageFormat().layout.paintRectPoints();
    const int32_t rows = CountPortfolioPrintRows(int32_t(page.height()), portfolio->GetBrowser().GetRowHeight());
    ASSERT_LT(rows, 64);
    std::set<QString> firstPageTickers;
    int pageNumbers = 0;
    static const QRegularExpression ticker(QStringLiteral("^P[A-C][A-Z]$"));
    for (const PdfWord& word : PdfWords(file))
    {
        if (ticker.match(word.text).hasMatch())
        {
            EXPECT_NEAR(PrintedSize(word), 11, 0.2) << word.text.toStdString();
            if (word.page == 1)
                firstPageTickers.insert(word.text);
        }
        if (word.text == QLatin1String("Page"))
        {
            EXPECT_NEAR(PrintedSize(word), 9, 0.2) << "page " << word.page;
            ++pageNumbers;
        }
    }
    EXPECT_EQ(int32_t(firstPageTickers.size()), rows);
    EXPECT_GE(pageNumbers, 2);
    portfolio->SetModified(false);

    ASSERT_TRUE(OpenChartForTicker(ListedStock("AAAA"), -1));
    CChartWindow* chart = OnlyChartWindow();
    ASSERT_NE(chart, nullptr);
    const std::vector<PdfWord> chartWords = PdfWords(PrintTo(*chart, "Print Chart...", "printed-type-sizes-chart.pdf"));
    std::set<int> sizes;   // in tenths of a point
    for (const PdfWord& word : chartWords)
        sizes.insert(int(std::lround(PrintedSize(word) * 10)));
    EXPECT_EQ(sizes, (std::set<int>{100, 110, 120})) << chartWords.size() << " words";
    chart->SetModified(false);
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintedTypeTest,
                         testing::Values(OffscreenScreen{800, 800}, OffscreenScreen{800, 800, 144}),
                         [](const testing::TestParamInfo<OffscreenScreen>& info) {
                             return info.param.dpi == 96 ? std::string("Dpi96") : std::string("Dpi144");
                         });

} // namespace
} // namespace vexil::test
